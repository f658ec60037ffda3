#include "widgets/common/LaidOutTileView.h"

#include "kit/Kit.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A laid-out tile whose body is a soft-shadowed chart: it notes the thread
// that painted its canvas.
class ChartTile : public LaidOutTileView {
public:
    ChartTile(const ViewEnvironment& environment, bool inPool)
        : LaidOutTileView(WidgetSize::large, environment)
    {
        setPaintsInPool(inPool);
        resize(300, 300);
        const auto canvas = kit::Canvas([this](QPainter& p, const QRectF& r) {
            painter = QThread::currentThread();
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath line;
            for (int i = 0; i <= 60; ++i) {
                const QPointF at(r.left() + r.width() * i / 60, r.bottom() - r.height() * (0.5 + 0.4 * std::sin(i * 0.7)));
                i == 0 ? line.moveTo(at) : line.lineTo(at);
            }
            p.setPen(QPen(QColor(90, 200, 255), 1.8, Qt::DashLine));
            p.drawPath(line);
            p.fillRect(QRectF(r.left() + 10.5, r.top() + 20.25, 200, 120), QColor(255, 255, 255, 90));
        });
        const kit::View body =
            kit::VStack({kit::Text("42 MB/s").font(kit::Font::system(20)).foreground(QColor(Qt::white)), canvas.frame(270, 220)})
                .shadow(QColor(0, 0, 0, 120), 2, 0, 1);
        m_layout.run(body.frame(300, 300), size());
    }

    void setEnvironment(const ViewEnvironment& environment) override { m_env = environment; }

    std::atomic<QThread*> painter = nullptr;
};

QImage rendered(QWidget& view, const QRegion& region)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), region, QWidget::RenderFlags());
    return image;
}

} // namespace

TEST(LaidOutTileView, APlacedTileThatAsksPaintsEachRepaintAsOnePictureInThePool)
{
    ViewEnvironment live;
    live.isLiveSurface = true;
    ChartTile inPool(live, true), inPlace(live, false);
    // A whole repaint and a new second's part of it: the same pixels either way.
    for (const QRegion& region : {QRegion(0, 0, 300, 300), QRegion(12, 40, 230, 200)}) {
        const QImage pooled = rendered(inPool, region);
        EXPECT_NE(inPool.painter.load(), QThread::currentThread());
        EXPECT_EQ(pooled, rendered(inPlace, region));
        EXPECT_EQ(inPlace.painter.load(), QThread::currentThread());
    }
    // Pictures and previews paint in place.
    ViewEnvironment still = live;
    still.snapshotMode = true;
    ChartTile picture(still, true);
    rendered(picture, QRegion(0, 0, 300, 300));
    EXPECT_EQ(picture.painter.load(), QThread::currentThread());
    ViewEnvironment preview;
    ChartTile shown(preview, true);
    rendered(shown, QRegion(0, 0, 300, 300));
    EXPECT_EQ(shown.painter.load(), QThread::currentThread());
}
