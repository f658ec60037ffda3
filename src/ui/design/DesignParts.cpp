/*
 * Builds two small parts for the design views: a symbol mark that lets the mouse through, and a
 * text capsule that measures itself from its font and padding, then paints the fill first and the
 * text on top.
 */
#include "DesignParts.h"

#include "kit/SymbolLibrary.h"
#include "ui/kit/SymbolMark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace qv {

SymbolMark* symbolBox(const QString& symbol, const QBrush& brush, int side, QWidget* parent)
{
    auto* mark = new SymbolMark(symbol, brush, side, parent);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

TextCapsule::TextCapsule(QString text, QFont font, QColor textColor, Fill fill, QMarginsF padding, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_font(std::move(font))
    , m_textColor(textColor)
    , m_fill(std::move(fill))
    , m_padding(padding)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextCapsule::sizeHint() const
{
    const QFontMetricsF m(m_font);
    // Rounded up so that the text is not cut at the edge: an advance of 40.2 with 8 of padding on
    // both sides gives a width of 57.
    return QSize(int(std::ceil(m.horizontalAdvance(m_text) + m_padding.left() + m_padding.right())),
                 int(std::ceil(m.height() + m_padding.top() + m_padding.bottom())));
}

void TextCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    // An empty fill function leaves the brush empty, so only the text shows.
    p.setBrush(m_fill ? m_fill(r) : QBrush());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(m_textColor);
    p.setFont(m_font);
    p.drawText(r, Qt::AlignCenter, m_text);
}

} // namespace qv
