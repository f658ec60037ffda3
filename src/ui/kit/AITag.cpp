/*
 * Measures and paints a capsule of white text with an optional symbol ahead of it. The base class
 * takes its size and its painting from the same font helper and symbol constants, so what it draws
 * fits the size it reports. Subclasses pass in the text and measurements and choose the background
 * through fill(), which is called on each paint, so switching the accent state needs a repaint but
 * no new layout.
 */
#include "ui/kit/AITag.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/UIStyle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace qv {

namespace {

QFont capsuleTagFont(qreal points)
{
    QFont f = UI::font(points, QFont::Black);
    // The extra spacing widens the text's advance, so measuring with a font that lacks it would
    // give too narrow a capsule.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return f;
}

constexpr qreal kTagSymbolPoints = 7;
constexpr qreal kTagSymbolGap = 2;

} // namespace

CapsuleTag::CapsuleTag(const QString& text, qreal points, qreal padding, const QString& symbol, bool onAccent,
                       QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_points(points)
    , m_padding(padding)
    , m_symbol(symbol)
    , m_onAccent(onAccent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleTag::sizeHint() const
{
    const QFontMetricsF m(capsuleTagFont(m_points));
    const qreal symbol = m_symbol.isEmpty() ? 0 : kTagSymbolPoints * SymbolLibrary::kBoxPerPoint + kTagSymbolGap;
    // Rounded up, so a fractional advance doesn't clip the last letter.
    return QSize(int(std::ceil(2 * m_padding + symbol + m.horizontalAdvance(m_text))), int(std::ceil(m.height() + 3)));
}

void CapsuleTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(fill(r));
    // Half the height as radius turns both ends into full caps.
    p.drawPath(kit::continuousRoundedRect(r, r.height() / 2));
    qreal x = m_padding;
    if (!m_symbol.isEmpty()) {
        const qreal box = kTagSymbolPoints * SymbolLibrary::kBoxPerPoint;
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, (r.height() - box) / 2, box, box), Qt::white);
        x += box + kTagSymbolGap;
    }
    p.setFont(capsuleTagFont(m_points));
    p.setPen(Qt::white);
    // Only the left edge moves in; the right padding is what sizeHint() left over after the text.
    p.drawText(r.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

AITag::AITag(bool onAccent, QWidget* parent)
    : CapsuleTag(L(QStringLiteral("ai.tag"), QStringLiteral("AI")), 8, 4.5, QStringLiteral("sparkles"), onAccent,
                 parent)
{
}

QBrush AITag::fill(const QRectF& r) const
{
    // Translucent black darkens whatever accent lies behind instead of replacing it.
    if (onAccent())
        return QColor::fromRgbF(0, 0, 0, 0.18f);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, violet());
    g.setColorAt(1, pink());
    return g;
}

BetaTag::BetaTag(bool onAccent, QWidget* parent)
    : CapsuleTag(L(QStringLiteral("beta.tag"), QStringLiteral("BETA")), 7.5, 4, QString(), onAccent, parent)
{
}

QBrush BetaTag::fill(const QRectF& r) const
{
    if (onAccent())
        return QColor::fromRgbF(0, 0, 0, 0.15f);
    // Anchored to the capsule's own corners, so the full colour range shows at any height.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor::fromRgbF(0.29f, 0.34f, 0.73f));
    g.setColorAt(1, QColor::fromRgbF(0.42f, 0.25f, 0.69f));
    return g;
}

} // namespace qv
