#include "LiveWidgetRoot.h"

#include "host/WidgetHostView.h"
#include "model/GridStore.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace qv {

LiveWidgetRoot::LiveWidgetRoot(GridStore& grid, const QUuid& id, const ViewEnvironment& environment, double liveScale,
                               QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_id(id)
    , m_environment(environment)
    , m_liveScale(liveScale)
{
    if (scaled()) {
        m_holder = std::make_unique<QWidget>();
        m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        m_holder->show();
    }
    connect(&grid, &GridStore::layoutChanged, this, &LiveWidgetRoot::refresh);
    refresh();
}

LiveWidgetRoot::~LiveWidgetRoot() = default;

bool LiveWidgetRoot::scaled() const
{
    return std::abs(m_liveScale - 1) > 1e-9;
}

void LiveWidgetRoot::refresh()
{
    const GridLayout& layout = m_grid.layout();
    const int index = layout.indexOf(m_id);
    if (index < 0) {
        // The instance left the arrangement: the root is empty.
        delete m_host;
        update();
        return;
    }
    const WidgetInstance& instance = layout.instances[index];
    if (!m_host) {
        m_host = new WidgetHostView(instance, false, m_environment, scaled() ? m_holder.get() : this);
        m_host->show();
    } else if (!(m_host->instance() == instance)) {
        m_host->setInstance(instance);
    }
    const QSizeF tile = m_host->tileSize();
    m_host->setGeometry(0, 0, int(std::ceil(tile.width())), int(std::ceil(tile.height())));
    update();
}

void LiveWidgetRoot::paintEvent(QPaintEvent*)
{
    if (!scaled() || !m_host)
        return;
    // Scaled about its centre inside a frame as much larger, whose corner is
    // ours: the tile's top-left lands on the root's. Drawn at the enlarged
    // resolution, so the tile stays sharp.
    const QSize tile = m_host->size();
    const QImage picture = m_host->picture(devicePixelRatioF() * m_liveScale);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(tile) * m_liveScale), picture);
}

} // namespace qv
