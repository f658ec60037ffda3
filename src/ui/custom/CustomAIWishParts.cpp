/*
 * Draws the wish bar's rounded, focusable chip button and supplies the colour fading and font it
 * is built from. A chip's look and text drive both its size hint and its painting, and the setters
 * store them, then ask for a new layout and a repaint. Size hint and painting work out symbol and
 * gap widths by the same formulas, so a change to one belongs in the other too, or the content no
 * longer fits its chip.
 */
#include "CustomAIWishParts.h"

#include "kit/SymbolLibrary.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

QColor CustomAIWishParts::faded(const QColor& color, qreal opacity)
{
    QColor c = color;
    // Scales the alpha the colour already has: 0.5 faded by 0.5 gives 0.25.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QColor CustomAIWishParts::faded(const ThemeColor& color, qreal opacity)
{
    return faded(color.toQColor(), opacity);
}

QFont CustomAIWishParts::wishFont(qreal points, QFont::Weight weight)
{
    QFont f;
    // The size is set in pixels, and at least 1 because Qt rejects a pixel size of zero or less.
    f.setPixelSize(qMax(1, qRound(points)));
    f.setWeight(weight);
    return f;
}

WishChip::WishChip(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLook(std::move(look));
}

// Replaces the whole look, including a symbol set earlier through setLabel; the text stays.
void WishChip::setLook(const Look& look)
{
    m_look = look;
    setFont(CustomAIWishParts::wishFont(look.points, look.weight));
    updateGeometry();
    update();
}

void WishChip::setLabel(const QString& symbol, const QString& text)
{
    if (symbol == m_look.symbol && text == this->text())
        return;
    m_look.symbol = symbol;
    setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize WishChip::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Without a positive symbolPoints the symbol follows the font: a height of 20 gives 17.
    const qreal symbol = m_look.symbol.isEmpty() ? 0 : (m_look.symbolPoints > 0 ? m_look.symbolPoints : fm.height() * 0.85);
    const qreal gap = (!m_look.symbol.isEmpty() && !text().isEmpty()) ? 5 : 0;
    const qreal w = fm.horizontalAdvance(text()) + symbol + gap + 2 * m_look.padX;
    const qreal h = std::max(fm.height(), symbol) + 2 * m_look.padY;
    // Rounded up so that a fractional text width is not cut: 61.2 becomes 62.
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void WishChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF r = QRectF(rect());
    // With no radius given, half the height makes round ends: 14 for a height of 28.
    const qreal radius = m_look.radius.value_or(r.height() / 2);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    if (m_look.fill.style() != Qt::NoBrush) {
        // Gradients come in the button's own unit square (QGradient::ObjectMode).
        p.fillPath(path, m_look.fill);
    }
    if (isDown())
        p.fillPath(path, QColor(255, 255, 255, 28));
    if (m_look.border.alpha() > 0 && m_look.borderWidth > 0) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // border inside the widget.
        const qreal half = m_look.borderWidth / 2;
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half),
                             std::max<qreal>(0, radius - half));
        p.strokePath(inner, QPen(m_look.border, m_look.borderWidth));
    }
    if (hasFocus())
        p.strokePath(path, QPen(CustomAIWishParts::faded(m_look.ink, 0.5), 1));
    // Multiplied, so a disabled chip with label opacity 0.8 draws its label at 0.4; fill, border
    // and focus ring are already painted.
    p.setOpacity(p.opacity() * m_look.labelOpacity);
    const QFontMetricsF fm(font());
    const qreal symbol = m_look.symbol.isEmpty() ? 0 : (m_look.symbolPoints > 0 ? m_look.symbolPoints : fm.height() * 0.85);
    const qreal gap = (!m_look.symbol.isEmpty() && !text().isEmpty()) ? 5 : 0;
    const qreal content = fm.horizontalAdvance(text()) + symbol + gap;
    qreal x = (r.width() - content) / 2;
    if (symbol > 0) {
        SymbolLibrary::instance().draw(p, m_look.symbol, QRectF(x, (r.height() - symbol) / 2, symbol, symbol), m_look.ink);
        x += symbol + gap;
    }
    if (!text().isEmpty()) {
        p.setPen(m_look.ink);
        p.setFont(font());
        p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}

} // namespace qv
