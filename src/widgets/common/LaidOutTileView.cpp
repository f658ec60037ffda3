#include "widgets/common/LaidOutTileView.h"

#include "kit/Drawing.h"
#include "parts/DialFamilyLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPicture>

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

void LaidOutTileView::updateIfChanged()
{
    // Only a placed tile repaints on its own often enough to gain; pictures
    // paint once, and text shaped for a recording at another scale can
    // leave Qt's glyphs for the picture's scale other than they were.
    if (!m_env.isLiveSurface || m_env.snapshotMode) {
        m_lastDrawn.clear();
        update();
        return;
    }
    // The painting recorded, not rasterized: the same commands in the same
    // states paint the same pixels.
    QPicture picture;
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    }
    QByteArray drawn(picture.data(), qsizetype(picture.size()));
    if (!drawn.isEmpty() && drawn == m_lastDrawn)
        return;
    m_lastDrawn = std::move(drawn);
    ++m_changedUpdates;
    update();
}

void LaidOutTileView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_paintsInPool && m_env.isLiveSurface && !m_env.snapshotMode) {
        // Every repaint, small ones too: the pool thread then keeps the
        // drawings that stay (a ring between rolls of its number) itself.
        kit::paintAsOnePicture(p, QRectF(event->rect()), [this](QPainter& q) { m_layout.paint(q); });
        return;
    }
    m_layout.paint(p);
}

} // namespace qv
