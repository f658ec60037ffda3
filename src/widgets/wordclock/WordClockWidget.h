#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetTraits.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace qv {

// The "wordclock" kind: the time spelled in five-minute steps on a wall of
// 10 x 11 letters, in English or German.
struct WordClockWidget {
    WordClockWidget() = delete;

    // Cells (row, start) to (row, start + length - 1); columns count characters.
    struct Word {
        int row = 0;
        int start = 0;
        int length = 0;
        friend bool operator==(const Word&, const Word&) = default;
    };

    enum class Language { german, english };

    static constexpr int columns = 11;
    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QStringList& rows(Language language);
    static QString name(Language language);
    static QString title(Language language);
    // A stored "german" or "english", else German for a German interface, else English.
    static Language resolve(const std::optional<QString>& stored);
    static Language language(const WidgetInstance* instance);

    // The sentence's words for the wall-clock time `time`.
    static QList<Word> words(const QTime& time, Language language);
    // Their cells as row x 11 + column.
    static QSet<int> litCells(const QTime& time, Language language);
    // The sentence's letters, row by row, for reading.
    static QString sentence(const QTime& time, Language language);

    // The unlit letters' opacity from "rest": 0...0.4, 0.22 when it is no number.
    static double restOpacity(const WidgetInstance* instance);
    // The unlit letters' opacity as drawn: brighter on a white plate.
    static double unlitOpacity(double rest, bool whitePlate);
};

} // namespace qv
