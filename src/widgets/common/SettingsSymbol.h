#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qv {

// A symbol of the symbol library in one colour, `side` points square, drawn
// at twice the density: the small glyphs of widget settings views.
QIcon settingsSymbolIcon(const QString& name, const QColor& color, int side);

// The symbol at `points` as the kit's 3D glyph (its relief from 12 points,
// else the flat glyph `points` square), centred in a `side` square.
QPixmap settingsSymbol3DPixmap(const QString& name, const QColor& color, qreal points, int side);
QIcon settingsSymbol3DIcon(const QString& name, const QColor& color, qreal points, int side);
// The square that holds the relief at `points` whole.
int settingsSymbol3DSide(qreal points);

} // namespace qv
