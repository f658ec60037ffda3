#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;
class QPainter;
class QPainterPath;
class QWidget;

namespace qv::UI {

// A font of the kit at a size in points (logical pixels), fractional sizes kept.
QFont font(qreal points, QFont::Weight weight = QFont::Normal);
// The rounded design: DejaVu Sans Bold.
QFont roundedFont(qreal points);

// The five text styles of the settings window.
namespace Text {
QFont pageTitle(); // 25, bold, rounded
QFont section();   // 14, semibold
QFont row();       // 15, regular
QFont hint();      // 13, regular
QFont value();     // 14, medium
} // namespace Text

// The colour `t` of the way from `a` to `b` (components and alpha).
QColor mix(const QColor& a, const QColor& b, qreal t);

struct Ink;

// Plain text (never rich text) in a font and colour, wrapping when asked.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr,
              bool wrap = false);
// The same in a colour of the chrome, which it keeps when the chrome changes.
QLabel* label(const QString& text, const QFont& font, const Ink& ink, QWidget* parent = nullptr, bool wrap = false);
// Sets the text colour of a label made by `label`.
void setLabelColor(QLabel* label, const QColor& color);

// A theme colour at an opacity: its own alpha times `opacity`.
QColor color(const ThemeColor& c, qreal opacity = 1);
// `ink` as text on `ground` (what lies behind it, opaque): as it is where it
// reads at 4.5:1, else brightened (dark ground) or moved toward the chrome's
// primary ink (light ground) until it does.
QColor readableInk(const QColor& ink, const Theme& chrome, const QColor& ground);
// The chrome's accent as such text.
QColor accentInk(const Theme& chrome, const QColor& ground);
// `layer` laid at its own opacity on the opaque `under`.
QColor over(const QColor& under, const QColor& layer);
inline QColor withAlpha(QColor c, qreal opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// The palette native widgets inside the kit get, made from the chrome theme
// (Qt cannot be told a colour scheme, so dark chrome needs it).
QPalette palette(const Theme& chrome);
// Sets the palette on `widget` and lets it fill its background with `surface`;
// a change of the window's chrome sets it again.
void applyChrome(QWidget* widget, const Theme& chrome, bool fillSurface = false);

// The soft shadow of a shape, cached by the shape's form and size.
void shadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius, QPointF offset);

// Whether the kit animates: off while the desktop asks for less motion.
bool animates();

// Whether a sheet of the widget's window (window-modal: the first-run guide,
// What's New) covers it: what moves there holds still meanwhile.
bool behindSheet(const QWidget* widget);

} // namespace qv::UI
