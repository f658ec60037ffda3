#pragma once

#include "model/WidgetInstance.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// Every lap of every run of one stopwatch, with the names the user gave them,
// kept as compact JSON under "swLapBook". An unreadable book is shown rebuilt
// from the engine's "swDropped" and "swLaps" (names are lost then), and an
// edit moves it aside before it stores anew. The book keeps the newest
// `maximumLaps` laps; older ones are dropped, oldest first.
struct StopwatchLapBook {
    struct Lap {
        struct ID {
            qint64 run = 1;
            qint64 number = 1;
            friend bool operator==(const ID&, const ID&) = default;
        };
        ID id;
        double split = 0;
        double elapsed = 0;
        QString name;
        friend bool operator==(const Lap&, const Lap&) = default;
    };
    enum class EditError { changed, missing };

    static constexpr int maximumLaps = 10000;
    static constexpr int maximumNameLength = 120; // user-perceived characters
    // One limit for writing and reading: a longer text is not read, and no
    // stored book is longer. Each of the `maximumLaps` laps fits its share:
    // its numbers at their longest plus a name of at most `maximumNameBytes`
    // bytes as stored (escapes included).
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maximumNameBytes = 256;
    static const QString key;
    // Where an edit moves a stored book it cannot read: "swLapBookUnreadable".
    static const QString unreadableKey;

    qint64 run = 1;
    QList<Lap> laps;

    StopwatchLapBook() = default;
    explicit StopwatchLapBook(const std::optional<WidgetSettings>& settings);

    // The decoded JSON text; none when it is not a well-formed book.
    static std::optional<StopwatchLapBook> decode(const QByteArray& json);
    // Compact JSON of the newest `maximumLaps` laps, names cut to their
    // limits; none when a value is not finite (nothing is stored then).
    std::optional<QByteArray> encode() const;
    void store(WidgetSettings& settings) const;
    // The book an edit of `settings` starts from. A stored book that cannot be
    // read is first moved to `unreadableKey`, so storing the edit never
    // replaces it; none when that place is taken (nothing may be stored then).
    static std::optional<StopwatchLapBook> forEdit(WidgetSettings& settings);

    // Appends lap `number` of the current run unless a value is not finite or
    // it is already the last lap.
    void addLap(qint64 number, double total, double previous);
    // A reset: a new run number only when the current run has a lap.
    void startNewRun();
    // Renames the first lap with `id` when its name still reads `from`.
    std::optional<EditError> rename(const Lap::ID& id, const QString& from, const QString& to);

    // The export: every cell quoted, CRLF lines, POSIX numbers, no BOM.
    QByteArray csv(const QStringList& headers) const;

    friend bool operator==(const StopwatchLapBook&, const StopwatchLapBook&) = default;

private:
    void keepNewest();
};

} // namespace qv
