#pragma once

#include "platform/TrashFolder.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// What is known of the Trash.
struct TrashState {
    enum class Kind {
        ready,       // read: `items`, and `bytes` when they could be added up in time
        unknown,     // nothing read yet
        needsAccess, // never produced here: the Trash is read directly (its view stays for pictures)
        failed,      // the Trash could not be read
    };
    Kind kind = Kind::unknown;
    qint64 items = 0;
    std::optional<qint64> bytes;

    static TrashState ready(qint64 items, std::optional<qint64> bytes) { return {Kind::ready, items, bytes}; }
    static TrashState of(Kind kind) { return {kind, 0, std::nullopt}; }
    friend bool operator==(const TrashState&, const TrashState&) = default;
};

// How many items lie in the user's Trash and how much room they take, and
// the one way the program empties it. Readings and emptying run on a pool
// thread; results come back to the main thread, where everything here
// lives. One reading runs at a time: a second one asked for meanwhile is
// dropped, except a forced one, which runs when the first ends (the
// reading after an emptying never gets lost).
class TrashService : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<platform::TrashFolder::Reading(const QString& trash, std::optional<qint64> previousModified)>;
    using Emptier = std::function<bool(const QString& trash)>;

    explicit TrashService(QString trash = platform::TrashFolder::homeTrash(), Reader reader = {}, Emptier emptier = {},
                          QObject* parent = nullptr);

    // The home Trash's, made on first use.
    static TrashService& shared();

    const TrashState& state() const { return m_state; }
    bool isEmptying() const { return m_emptying; }
    bool isRefreshing() const { return m_refreshing; }
    const QString& trash() const { return m_trash; }

    // Reads the Trash unless a reading runs; without `force` a Trash whose
    // files folder did not change since the last reading is not counted again.
    void refresh(bool force);
    // Empties the Trash unless an emptying runs, then reads it again.
    void empty();

signals:
    void stateChanged();
    void emptyingChanged();

private:
    void finishReading(const platform::TrashFolder::Reading& reading);

    QString m_trash;
    Reader m_reader;
    Emptier m_emptier;
    TrashState m_state;
    bool m_emptying = false;
    bool m_refreshing = false;
    bool m_forcedWaiting = false;
    std::optional<qint64> m_lastModified;
};

} // namespace qv
