#include "widgets/common/LaidOutTileView.h"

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

void LaidOutTileView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_layout.paint(p);
}

} // namespace qv
