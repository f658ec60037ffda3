#pragma once

#include "look/Theme.h"
#include "services/textdiff/TextDiff.h"
#include "widgets/textdiff/TextDiffList.h"

#include <QColor>
#include <QList>
#include <optional>

class QPainter;

namespace qv {


// The change colours of a theme: green and red tuned for light or dark
// text, and their strengths. They stay green and red with uniform colours
// on: as shades of one accent, added and removed lines would look alike.
struct TextDiffTones {
    QColor added;
    QColor removed;
    double rowOpacity = 0.13;
    double markOpacity = 0.3;

    static TextDiffTones of(const Theme& theme);
    // The tint of a line's row: none for an unchanged line.
    std::optional<QColor> tint(const TextDiff::Line& line) const;
};

// How one row of the result list is drawn and spoken.
namespace TextDiffRows {

// One styled run of a line's text.
struct Run {
    QString text;
    QColor ink;
    std::optional<QColor> background; // a marked word
    bool bold = false;
};
// A changed line's pieces, condensed, with the marked ones bold on the tint;
// any other line its text (a space when empty), in the secondary ink when unchanged.
QList<Run> lettering(const TextDiff::Line& line, const std::optional<QColor>& tint, const TextDiffTones& tones,
                     const Theme& theme);
// What a screen reader says for a line's row: its whole text, with "Removed:" or "Added:".
QString spoken(const TextDiff::Line& line);
// "1 unchanged line", "%d unchanged lines".
QString gapText(int count);

// Paints `row` from `origin` across `width` (none: measures only) and gives its height.
double paint(QPainter* painter, const TextDiff::Row& row, const QPointF& origin, double width, const TextDiffTones& tones,
             const Theme& theme, const TextDiffList& list);

} // namespace TextDiffRows
} // namespace qv
