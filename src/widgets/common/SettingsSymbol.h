#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace qv {

// A symbol of the symbol library in one colour, `side` points square, drawn
// at twice the density: the small glyphs of widget settings views.
QIcon settingsSymbolIcon(const QString& name, const QColor& color, int side);

} // namespace qv
