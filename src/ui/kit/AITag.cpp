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

QFont tagFont(qreal points)
{
    QFont f = UI::font(points, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return f;
}

void capsule(QPainter& p, const QRectF& r, const QBrush& brush)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(kit::continuousRoundedRect(r, r.height() / 2));
}

} // namespace

AITag::AITag(bool onAccent, QWidget* parent)
    : QWidget(parent)
    , m_onAccent(onAccent)
    , m_text(L(QStringLiteral("ai.tag"), QStringLiteral("AI")))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AITag::sizeHint() const
{
    const QFontMetricsF m(tagFont(8));
    const qreal symbol = 7 * SymbolLibrary::kBoxPerPoint;
    return QSize(int(std::ceil(4.5 + symbol + 2 + m.horizontalAdvance(m_text) + 4.5)),
                 int(std::ceil(std::max(m.height(), symbol) + 3)));
}

void AITag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect());
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, violet());
    g.setColorAt(1, pink());
    capsule(p, r, m_onAccent ? QBrush(QColor::fromRgbF(0, 0, 0, 0.18f)) : QBrush(g));
    const qreal symbol = 7 * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, QStringLiteral("sparkles"),
                                   QRectF(4.5, (r.height() - symbol) / 2, symbol, symbol), Qt::white);
    p.setFont(tagFont(8));
    p.setPen(Qt::white);
    p.drawText(r.adjusted(4.5 + symbol + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

BetaTag::BetaTag(bool onAccent, QWidget* parent)
    : QWidget(parent)
    , m_onAccent(onAccent)
    , m_text(L(QStringLiteral("beta.tag"), QStringLiteral("BETA")))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BetaTag::sizeHint() const
{
    const QFontMetricsF m(tagFont(7.5));
    return QSize(int(std::ceil(m.horizontalAdvance(m_text) + 8)), int(std::ceil(m.height() + 3)));
}

void BetaTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor::fromRgbF(0.29f, 0.34f, 0.73f));
    g.setColorAt(1, QColor::fromRgbF(0.42f, 0.25f, 0.69f));
    capsule(p, r, m_onAccent ? QBrush(QColor::fromRgbF(0, 0, 0, 0.15f)) : QBrush(g));
    p.setFont(tagFont(7.5));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, m_text);
}

} // namespace qv
