#include "widgets/common/LaidOutTileView.h"

#include "host/TileContentShadow.h"
#include "kit/Kit.h"

#include <QBackingStore>
#include <QCoreApplication>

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
    ChartTile(const ViewEnvironment& environment, bool inPool, int fromLines = 64)
        : LaidOutTileView(WidgetSize::large, environment)
    {
        setPaintsInPool(inPool, fromLines);
        resize(300, 300);
        lay(0);
    }
    // The chart moved on by `phase`; the caller repaints.
    void lay(double phase)
    {
        const auto canvas = kit::Canvas([this, phase](QPainter& p, const QRectF& r) {
            painter = QThread::currentThread();
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath line;
            for (int i = 0; i <= 60; ++i) {
                const QPointF at(r.left() + r.width() * i / 60,
                                 r.bottom() - r.height() * (0.5 + 0.4 * std::sin(i * 0.7 + phase)));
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

TEST(LaidOutTileView, APooledTileOnAWindowShowsWhatATilePaintedInPlaceShows)
{
    // Under its content shadow a tile's repaint lands on pixels Qt cleared
    // for it, where its pool picture is painted straight onto them (or, a
    // repaint in bands, copied). Whole, in part and in bands far apart, the
    // window shows what the same tile painted in place shows.
    ViewEnvironment live;
    live.isLiveSurface = true;
    const auto place = [&](QWidget& host, bool inPool) {
        host.resize(340, 340);
        auto* tile = new ChartTile(live, inPool);
        tile->setParent(&host);
        tile->setGeometry(20, 20, 300, 300);
        auto* shadow = new TileContentShadow;
        shadow->setColor(QColor(0, 0, 0, 160));
        shadow->setBlurRadius(6);
        shadow->setOffset(0, 2);
        shadow->setContentWidget(tile);
        tile->setGraphicsEffect(shadow);
        host.show();
        return tile;
    };
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    const auto shown = [](QWidget& host) { return static_cast<QImage*>(host.backingStore()->paintDevice())->copy(); };
    QWidget pooledHost, inPlaceHost;
    ChartTile* pooled = place(pooledHost, true);
    ChartTile* inPlace = place(inPlaceHost, false);
    settle();
    ASSERT_NE(pooledHost.backingStore(), nullptr);
    ASSERT_NE(inPlaceHost.backingStore(), nullptr);
    EXPECT_EQ(shown(pooledHost), shown(inPlaceHost));
    double phase = 0;
    for (const QRegion& region :
         {QRegion(0, 0, 300, 300), QRegion(12, 40, 230, 200), QRegion(0, 0, 300, 60) + QRegion(0, 200, 300, 80)}) {
        SCOPED_TRACE(region.boundingRect().height());
        phase += 0.5;
        for (ChartTile* tile : {pooled, inPlace}) {
            tile->lay(phase);
            tile->update(region);
        }
        pooled->painter = nullptr;
        settle();
        const QThread* by = pooled->painter.load();
        EXPECT_TRUE(by && by != QThread::currentThread());
        EXPECT_EQ(shown(pooledHost), shown(inPlaceHost));
    }
}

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
    // A repaint of a line of text paints in place: waking the pool costs more.
    const QImage line = rendered(inPool, QRegion(12, 40, 230, 30));
    EXPECT_EQ(inPool.painter.load(), QThread::currentThread());
    EXPECT_EQ(line, rendered(inPlace, QRegion(12, 40, 230, 30)));
    // A tile whose short repaints hold parts that would each go to the pool
    // hands a repaint of 40 lines off once; one of 30 still paints here.
    ChartTile fromShorter(live, true, 32);
    for (const auto& [lines, pooled] : {std::pair{40, true}, std::pair{30, false}}) {
        const QRegion part(12, 40, 230, lines);
        const QImage image = rendered(fromShorter, part);
        EXPECT_EQ(fromShorter.painter.load() != QThread::currentThread(), pooled) << lines;
        EXPECT_EQ(image, rendered(inPlace, part)) << lines;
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
    // A state view's body: it paints nothing (the notice is a widget over it).
    void showNothing()
    {
        m_layout.run(kit::View(), size());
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

TEST(LaidOutTileView, ABodyThatStaysEmptyRepaintsNothing)
{
    // A state view over an empty body, minute after minute; the body coming
    // and going repaints the tile whole.
    struct Step {
        const char* what;
        bool empty;
        bool repaints;
    };
    const Step steps[] = {
        {"the first state", true, true},   {"the next minute", true, false}, {"another minute", true, false},
        {"a reading", false, true},        {"the state again", true, true},  {"its next minute", true, false},
    };
    ReadingTile tile;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = tile.changedUpdates();
        step.empty ? tile.showNothing() : tile.show("42 W", Qt::white, 0.3);
        EXPECT_EQ(tile.changedUpdates() - before, step.repaints ? 1 : 0);
        if (step.repaints) {
            EXPECT_EQ(tile.lastChangedRegion(), QRegion(tile.rect()));
        }
    }
}

namespace {

// A tile of a title, a number and a bar whose readings change one part at a time.
class PartsTile : public LaidOutTileView {
public:
    PartsTile()
        : LaidOutTileView(WidgetSize::large, ReadingTile::placed())
    {
        resize(200, 200);
    }
    void show(const QString& number, double bar, int rows)
    {
        kit::Views column{kit::Text("CPU").font(kit::Font::system(14)).foreground(QColor(Qt::white)).id("title"),
                          kit::Text(number).font(kit::Font::system(22)).foreground(QColor(Qt::white)).id("number"),
                          kit::Canvas([bar](QPainter& p, const QRectF& r) {
                              // Made afresh on each paint, the same pixels for the same bar.
                              QImage well(r.size().toSize(), QImage::Format_ARGB32_Premultiplied);
                              well.fill(QColor(30, 60, 120, 150));
                              p.drawImage(r.topLeft(), well);
                              p.fillRect(QRectF(r.left(), r.top(), r.width() * bar, r.height()), QColor(250, 180, 60));
                          }).frame(180, 20).id("bar")};
        for (int i = 0; i < rows; ++i)
            column.push_back(kit::Text(QStringLiteral("row %1").arg(i)).font(kit::Font::system(11)).foreground(QColor(Qt::white)));
        m_layout.run(kit::VStack(column).frame(200, 200, kit::Alignment::Top), size());
        updateIfChanged();
    }
    void setEnvironment(const ViewEnvironment& environment) override { m_env = environment; }
    void repaintPart(const QRect& part) { updatePart(part); }
};

} // namespace

TEST(LaidOutTileView, AReadingRepaintsOnlyThePartsItChanged)
{
    PartsTile tile;
    tile.show("42", 0.3, 1);
    const QRect title = tile.bodyLayout().frame("title")->toAlignedRect();
    const QRect number = tile.bodyLayout().frame("number")->toAlignedRect();
    const QRect bar = tile.bodyLayout().frame("bar")->toAlignedRect();
    // What the screen shows: each repaint clears and paints only its region.
    QImage screen = rendered(tile, QRegion(tile.rect()));
    struct Step {
        const char* what;
        QString number;
        double bar;
        int rows;
        bool repaints, whole, numberRepainted, barRepainted;
    };
    const Step steps[] = {
        {"the same reading", "42", 0.3, 1, false, false, false, false},
        {"a new number", "43", 0.3, 1, true, false, true, false},
        {"a new bar", "43", 0.6, 1, true, false, false, true},
        {"both", "7", 0.1, 1, true, false, true, true},
        {"a row more", "7", 0.1, 2, true, true, true, true},
        {"the same again", "7", 0.1, 2, false, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = tile.changedUpdates();
        tile.show(step.number, step.bar, step.rows);
        ASSERT_EQ(tile.changedUpdates() - before, step.repaints ? 1 : 0);
        if (!step.repaints)
            continue;
        const QRegion region = tile.lastChangedRegion();
        EXPECT_EQ(region == QRegion(tile.rect()), step.whole);
        EXPECT_EQ(region.intersects(number), step.numberRepainted);
        EXPECT_EQ(region.intersects(bar), step.barRepainted);
        if (!step.whole) {
            EXPECT_FALSE(region.intersects(title));
        }
        QPainter clear(&screen);
        clear.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const QRect& r : region)
            clear.fillRect(r, Qt::transparent);
        clear.end();
        tile.render(&screen, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
        // Nothing that changed lay outside the region.
        PartsTile fresh;
        fresh.show(step.number, step.bar, step.rows);
        EXPECT_EQ(screen, rendered(fresh, QRegion(fresh.rect())));
    }
    // A part painted between readings is repainted by the next one, even one that changes nothing.
    tile.repaintPart(bar.adjusted(0, 0, -100, 0));
    tile.show("7", 0.1, 2);
    EXPECT_TRUE(tile.lastChangedRegion().intersects(bar));
    EXPECT_FALSE(tile.lastChangedRegion().intersects(number));
}
