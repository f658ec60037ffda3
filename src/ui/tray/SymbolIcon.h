#pragma once

#include <QIcon>
#include <QString>

namespace qv {

// A symbol of the symbol library as an icon: a light glyph with a dark
// outline, readable on light and dark panels alike. Null when the symbol
// cannot be drawn.
class SymbolIcon {
public:
    static QIcon make(const QString& name);
};

} // namespace qv
