/*
 * Paints one named library symbol with a brush, centred in a widget of fixed size. The
 * constructors settle the size, and the setters swap name or ink and ask for a repaint, never a
 * resize.
 */
#include "ui/kit/SymbolMark.h"

#include "kit/SymbolLibrary.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

SymbolMark::SymbolMark(QString name, QBrush ink, int side, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_ink(std::move(ink))
{
    setFixedSize(side, side);
}

SymbolMark::SymbolMark(QString name, QBrush ink, QSize box, qreal points, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_ink(std::move(ink))
    , m_points(points)
{
    setFixedSize(box);
}

int SymbolMark::sideFor(qreal points) { return int(std::ceil(points * SymbolLibrary::kBoxPerPoint)); }

SymbolMark* SymbolMark::atPoints(QString name, QBrush ink, qreal points, QWidget* parent)
{
    // Leaves m_points at 0, so the symbol fills the rounded-up square: an exact side of 19.2 is
    // drawn at 20.
    return new SymbolMark(std::move(name), std::move(ink), sideFor(points), parent);
}

void SymbolMark::setInk(const QBrush& ink)
{
    m_ink = ink;
    update();
}

void SymbolMark::setName(const QString& name)
{
    m_name = name;
    update();
}

void SymbolMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box;
    if (m_points > 0) {
        const qreal side = m_points * SymbolLibrary::kBoxPerPoint;
        // The origin turns negative when the symbol is larger than the box: side 24 in a width of
        // 20 starts at −2, overhanging both edges equally.
        box = QRectF(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    } else {
        const qreal side = std::min(width(), height());
        box = QRectF((width() - side) / 2, (height() - side) / 2, side, side);
    }
    SymbolLibrary::instance().draw(p, m_name, box, m_ink);
}

} // namespace qv
