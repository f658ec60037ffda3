/*
 * Supplies the settings kit's fonts, labels, colour arithmetic, palettes and shadows as free
 * functions that keep no state of their own. Colours start from a theme, pass through the opacity
 * and blending helpers, and end up in a label, a painter or a whole palette. Labels made from an
 * Ink and widgets given a chrome also register a callback, which applies the new colours when the
 * chrome changes.
 */
#include "ui/kit/UIStyle.h"

#include "ui/kit/ChromeFollow.h"

#include "kit/Drawing.h"
#include "platform/MotionPreference.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace qv::UI {

QFont font(qreal points, QFont::Weight weight)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen && screen->logicalDotsPerInch() > 0 ? screen->logicalDotsPerInch() : 96.0;
    // Qt turns points into pixels by dpi / 72, so this factor cancels it: 15 at 96 dpi becomes
    // 11.25 Qt points, which is 15 pixels again. Sizes below 1 are raised to 1, as Qt rejects a
    // size of zero or less.
    f.setPointSizeF(std::max<qreal>(points, 1) * 72.0 / dpi);
    f.setWeight(weight);
    return f;
}

QFont roundedFont(qreal points) { return font(points, QFont::Bold); }

namespace Text {
QFont pageTitle() { return roundedFont(25); }
QFont section() { return font(14, QFont::DemiBold); }
QFont row() { return font(15); }
QFont hint() { return font(13); }
QFont value() { return font(14, QFont::Medium); }
} // namespace Text

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent, bool wrap)
{
    auto* l = new QLabel(text, parent);
    // Keeps markup in the text literal; QLabel would otherwise detect and render it.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Its own ink, also inside a button (whose children would take the
    // button's text role, which the window's palette may not set).
    l->setForegroundRole(QPalette::WindowText);
    return l;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QLabel* label(const QString& text, const QFont& font, const Ink& ink, QWidget* parent, bool wrap)
{
    QLabel* l = label(text, font, ink.color(), parent, wrap);
    // The first label() call sets the present colour; this callback recolours the label later.
    followInk(l, ink, [l](const QColor& color) { setLabelColor(l, color); });
    return l;
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // Red 0.2 toward 0.6 with t = 0.25 gives 0.3. t is not clamped, so callers keep it within
    // 0...1.
    auto at = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(at(a.redF(), b.redF()), at(a.greenF(), b.greenF()), at(a.blueF(), b.blueF()),
                            at(a.alphaF(), b.alphaF()));
}

QColor color(const ThemeColor& c, qreal opacity)
{
    return withAlpha(c.toQColor(), opacity);
}

QColor over(const QColor& under, const QColor& layer)
{
    // Both colours are made opaque first, and the layer's alpha serves purely as the blend amount:
    // white at 0.25 over black becomes an opaque grey of 0.25.
    QColor top = layer;
    top.setAlphaF(1);
    QColor bottom = under;
    bottom.setAlphaF(1);
    return mix(bottom, top, layer.alphaF());
}

QColor accentInk(const Theme& chrome, const QColor& ground)
{
    return readableInk(color(chrome.accent), chrome, ground);
}

QColor readableInk(const QColor& ink, const Theme& chrome, const QColor& ground)
{
    // Contrast is measured between opaque colours, so the ground is flattened onto black and the
    // ink onto the ground before they are compared.
    const ThemeColor behind = ThemeColor::fromQColor(over(QColor(Qt::black), ground));
    const ThemeColor accent = ThemeColor::fromQColor(over(ground, ink));
    // A little over 4.5 so that it still holds once drawn in 8-bit colour.
    const double target = 4.6;
    if (accent.contrast(behind) >= target)
        return accent.toQColor();
    if (behind.luminance() < 0.18)
        return accent.brightened(target, behind).toQColor();
    const ThemeColor primary = chrome.textPrimary.normalizedOpaque();
    // Moves in tenths and takes the first blend that passes, which keeps as much of the ink's hue
    // as the steps allow. Step 10 is the primary colour itself, also returned below when no blend
    // reaches the target.
    for (int step = 1; step <= 10; ++step) {
        const ThemeColor moved = accent.mixed(primary, step / 10.0);
        if (moved.contrast(behind) >= target)
            return moved.toQColor();
    }
    return primary.toQColor();
}

QPalette palette(const Theme& chrome)
{
    QPalette p;
    const QColor surface = color(chrome.surface);
    const QColor raised = color(chrome.surfaceElevated);
    const QColor text = color(chrome.textPrimary);
    const QColor secondary = color(chrome.textSecondary);
    // The three groups differ in their text inks alone: disabled text takes the secondary colour.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, surface);
        p.setColor(g, QPalette::Base, raised);
        p.setColor(g, QPalette::AlternateBase, surface);
        p.setColor(g, QPalette::Button, raised);
        p.setColor(g, QPalette::Highlight, color(chrome.accent));
        p.setColor(g, QPalette::HighlightedText, chrome.prominentLabel().toQColor());
        p.setColor(g, QPalette::Link, color(chrome.accent));
        p.setColor(g, QPalette::Mid, color(chrome.separator));
        p.setColor(g, QPalette::PlaceholderText, secondary);
        p.setColor(g, QPalette::ToolTipBase, raised);
        p.setColor(g, QPalette::ToolTipText, text);
        const QColor ink = g == QPalette::Disabled ? secondary : text;
        p.setColor(g, QPalette::WindowText, ink);
        p.setColor(g, QPalette::Text, ink);
        p.setColor(g, QPalette::ButtonText, ink);
    }
    return p;
}

void applyChrome(QWidget* widget, const Theme& chrome, bool fillSurface)
{
    widget->setPalette(palette(chrome));
    widget->setAutoFillBackground(fillSurface);
    followChrome(widget, [widget, shown = chrome](const ChromeChangeEvent& change) mutable {
        // The callback remembers the theme this widget shows. A change that starts from a
        // different theme isn't meant for it and leaves the palette alone; without updating
        // `shown`, the second change would be ignored too.
        if (shown != change.from())
            return;
        shown = change.to();
        widget->setPalette(palette(shown));
    });
}

void shadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius, QPointF offset)
{
    const QPointF origin = path.boundingRect().topLeft();
    size_t key = qHash(quint64(0x5e771395));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Points are taken relative to the shape's top left corner and rounded to eighths of a
        // pixel, so a shape keeps its key when it moves: the toggle's knob has the same one at x =
        // 2 and x = 14. The final `| 1` keeps the key from being zero.
        key = qHashMulti(key, qRound((e.x - origin.x()) * 8), qRound((e.y - origin.y()) * 8), int(e.type));
    }
    kit::drawShapeShadow(painter, path, color, radius, offset, quint64(key) | 1);
}

bool animates() { return !platform::MotionPreference::current().reduceMotion(); }

bool behindSheet(const QWidget* widget)
{
    // True for a widget in the window that owns the active window-modal dialog. It is false for a
    // null widget, for widgets inside the dialog itself, and under an application-modal dialog.
    const QWidget* modal = QApplication::activeModalWidget();
    return widget && modal && modal != widget->window() && modal->windowModality() == Qt::WindowModal
        && modal->parentWidget() && modal->parentWidget()->window() == widget->window();
}

} // namespace qv::UI
