#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace qv {

// The Simple Clock's fifteen text styles, in the order the settings grid shows them.
enum class SimpleClockStyle {
    classic,
    bold,
    outline,
    rounded,
    serif,
    thin,
    mono,
    tall,
    wide,
    stacked,
    elegant,
    retro,
    typewriter,
    neon,
    gradient,
};

namespace SimpleClockStyles {

const QList<SimpleClockStyle>& all();
// The stored id ("outline").
QString id(SimpleClockStyle style);
// The style of an id; anything that is not exactly an id is outline.
SimpleClockStyle fromId(const QString& id);
// The visible title in the interface language.
QString title(SimpleClockStyle style);
// The style's typeface at `pixelSize` (at least 1). Missing named faces fall
// back to the plain face at the same weight; weights past bold take bold,
// which is the heaviest DejaVu has.
QFont font(SimpleClockStyle style, double pixelSize);

} // namespace SimpleClockStyles

} // namespace qv
