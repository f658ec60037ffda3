#include "widgets/common/LaidOutTileView.h"

#include "parts/DialFamilyLayout.h"

#include <QPainter>

namespace qv {

LaidOutTileView::LaidOutTileView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
}

QSize LaidOutTileView::sizeHint() const { return nominalPoints(m_size).toSize(); }

double LaidOutTileView::dialSide(const kit::View& column)
{
    double columnHeight = 0;
    if (m_size != WidgetSize::small && m_size != WidgetSize::wide) {
        m_measure.run(column, QSizeF(width(), 1e6));
        columnHeight = m_measure.rootRect().height();
    }
    return DialFamilyLayout::arrange(m_size, size(), {}, {}, columnHeight).side;
}

void LaidOutTileView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_layout.paint(p);
}

} // namespace qv
