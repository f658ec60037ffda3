#pragma once

#include "kit/View.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <optional>

namespace qv {

// The paper colours of a sticky note, in the order the settings page offers them.
enum class StickyPaper { yellow, pink, blue, green, graphite };
// The font designs a note is written in.
enum class StickyFont { system, rounded, serif, monospaced };

namespace StickyPapers {
const QList<StickyPaper>& all();
QString rawValue(StickyPaper paper);
std::optional<StickyPaper> fromRaw(const QString& raw);
QString displayName(StickyPaper paper);
// The two ends of the paper's gradient and the ink written on it.
QColor top(StickyPaper paper);
QColor bottom(StickyPaper paper);
QColor ink(StickyPaper paper);
} // namespace StickyPapers

namespace StickyFonts {
// A raw value, or one of the aliases "default" (system) and "mono" (monospaced).
std::optional<StickyFont> fromRaw(const QString& raw);
// The face of a design: Quicksand for rounded where it is installed, else
// the system face; serif and monospaced through fontconfig.
QFont font(StickyFont design, double size, QFont::Weight weight);
} // namespace StickyFonts

// The "stickynote" kind: up to six plain-text notes behind tabs, on paper,
// frosted glass or bare on the wallpaper, typed into on the desktop tile.
struct StickyNoteWidget {
    StickyNoteWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Look { paper, frosted, clear };
    static Look look(const std::optional<WidgetSettings>& settings);
    static QString rawValue(Look look);
    static QString title(Look look);
    static StickyPaper paper(const std::optional<WidgetSettings>& settings);
    static StickyFont font(const std::optional<WidgetSettings>& settings);

    // What each size draws: the note's font size, its line limit, its insets
    // on paper, whether tabs may show and the tape's size (empty: none).
    struct SizeValues {
        double fontSize = 12.5;
        int lineLimit = 8;
        kit::EdgeInsets insets;
        bool tabs = true;
        QSizeF tape;
    };
    static SizeValues values(WidgetSize size);
    // The insets for a look: on frosted and clear 10 less, at least 3.
    static kit::EdgeInsets insets(WidgetSize size, Look look);
};

} // namespace qv
