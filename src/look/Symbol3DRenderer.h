#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::Symbol3DRenderer {

// The glyph of one symbol, traced as one colour and extruded without a
// plate, `pixels` square and transparent around it; the glyph's em is 0.62
// of the side. Null for a name the symbol table does not map.
QImage render(const QString& name, int pixels);

// The same traced in the symbol's own colours, its coloured parts extruded
// in their colours; null for a symbol without coloured parts.
QImage renderInColour(const QString& name, int pixels);

// Whether a name may become a picture's file name: mapped by the symbol
// table, with no path separator and no leading dot.
bool isRenderable(const QString& name);

// Draws every renderable name once, in sorted order, into `folder` as
// "<name>.png", and as "<name>~mc.png" in colour when it has coloured parts;
// unknown names are skipped. `say` gets "rendered N symbols (M in colour) to
// <folder>". True when at least one plain picture was rendered.
bool renderAll(QStringList names, const QString& folder, int pixels, const std::function<void(const QString&)>& say);

// The names of a list file: lines trimmed of spaces and tabs, empty ones
// dropped; an unreadable file gives none, and a huge one is read in part.
QStringList readNames(const QString& path);

} // namespace qv::Symbol3DRenderer
