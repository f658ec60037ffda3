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

namespace {

// A tile that shows a reading; each layout ends by repainting only what changed.
class ReadingTile : public LaidOutTileView {
public:
    explicit ReadingTile(const ViewEnvironment& environment = placed())
        : LaidOutTileView(WidgetSize::large, environment)
    {
        resize(200, 200);
    }
    void show(const QString& text, const QColor& ink, double ring)
    {
        const auto gauge = kit::Canvas([ring](QPainter& p, const QRectF& r) {
            p.fillRect(r, QColor(20, 40, 90, 140));
            kit::drawKept(p, QStringLiteral("ring|%1").arg(ring), r, [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                q.setPen(QPen(QColor(250, 180, 60, 200), 6));
                q.drawArc(r.adjusted(8, 8, -8, -8), 90 * 16, int(-ring * 360 * 16));
            });
        });
        m_layout.run(kit::VStack({kit::Text(text).font(kit::Font::system(18)).foreground(ink), gauge.frame(150, 150)})
                         .frame(200, 200),
                     size());
        updateIfChanged();
    }
    void setEnvironment(const ViewEnvironment& environment) override { m_env = environment; }
    static ViewEnvironment placed()
    {
        ViewEnvironment live;
        live.isLiveSurface = true;
        return live;
    }
};

} // namespace

TEST(LaidOutTileView, ALayoutThatPaintsTheSameRepaintsNothing)
{
    struct Step {
        QString text;
        QColor ink;
        double ring;
        bool repaints;
    };
    ReadingTile tile;
    const QColor white(Qt::white);
    int repaints = tile.changedUpdates();
    for (const Step& step : {Step{"42 W", white, 0.3, true}, Step{"42 W", white, 0.3, false}, Step{"43 W", white, 0.3, true},
                             Step{"43 W", QColor(255, 250, 250), 0.3, true}, Step{"43 W", QColor(255, 250, 250), 0.31, true},
                             Step{"43 W", QColor(255, 250, 250), 0.31, false}}) {
        SCOPED_TRACE(testing::Message() << step.text.toStdString() << " " << step.ring);
        tile.show(step.text, step.ink, step.ring);
        EXPECT_EQ(tile.changedUpdates() - repaints, step.repaints ? 1 : 0);
        repaints = tile.changedUpdates();
    }
    // What the comparison recorded leaves the real paint as it was: the same
    // pixels as a tile that never compared (the kept ring drawn on its second paint).
    ReadingTile fresh;
    fresh.show("43 W", QColor(255, 250, 250), 0.31);
    for (int paint = 0; paint < 2; ++paint)
        EXPECT_EQ(rendered(tile, QRegion(0, 0, 200, 200)), rendered(fresh, QRegion(0, 0, 200, 200)));
    // Pictures and previews paint once: each layout repaints, nothing is recorded.
    ViewEnvironment still = ReadingTile::placed();
    still.snapshotMode = true;
    for (const ViewEnvironment& environment : {still, ViewEnvironment()}) {
        ReadingTile picture(environment);
        picture.show("43 W", white, 0.3);
        picture.show("43 W", white, 0.3);
        EXPECT_EQ(picture.changedUpdates(), 0);
    }
}
