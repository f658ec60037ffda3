#include "DesktopFixture.h"

#include "desktop/DesktopPanel.h"
#include "desktop/PanelBackdrop.h"
#include "desktop/PanelRest.h"
#include "desktop/PanelState.h"
#include "desktop/WidgetDesktopRoot.h"
#include "host/TileContentShadow.h"
#include "host/TileShapeClip.h"
#include "host/TileView.h"
#include "host/WidgetHostView.h"
#include "model/WidgetRegistry.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/FreedPages.h"
#include "platform/RootPicture.h"
#include "support/PaintCounter.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

namespace {

// No compositor: the window draws the root picture behind its tile, opaque
// everywhere (the offscreen store has no alpha and is not cleared).
class RestRootSystem : public platform::DesktopWindowSystem {
public:
    bool hasCompositor() const override { return false; }
    bool windowsHideDesktop() const override { return true; }
};

// A root picture whose every pixel tells where it lies.
class RestRootPicture : public platform::RootPicture {
public:
    Read read(const QRect& rect) override
    {
        Read out;
        out.rect = rect;
        out.image = QImage(rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                out.image.setPixel(x, y, qRgb((rect.x() + x) % 256, (rect.y() + y) % 256, 128));
        return out;
    }
};

// One real tile in its desktop window (offscreen: grabbing the window reads its backing store).
struct RestingTile {
    RestRootSystem system;
    RestRootPicture picture;
    DesktopFixture f;
    PanelState state;
    PanelWindowPtr window;
    DesktopPanel* panel = nullptr;
    WidgetDesktopRoot* root = nullptr;
    test::PaintCounter rootPaints;

    explicit RestingTile(const QString& kind)
    {
        const WidgetInstance a = DesktopFixture::at(kind, WidgetSize::small, 40, 860);
        f.arrange({a});
        f.flush();
        state.present(*f.stored(a.id), {});
        platform::DesktopWindowSystem::setCurrent(&system);
        platform::RootPicture::setShared(&picture);
        window = WidgetDesktopRoot::makePanel(*f.controller, state);
        panel = dynamic_cast<DesktopPanel*>(window.get());
        panel->resize(184, 184);
        panel->orderFront();
        test::waitUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); });
        test::waitUntil([&] { return panel->backdrop().source() == PanelBackdrop::Source::root; }, 3000);
        root = panel->findChild<WidgetDesktopRoot*>();
        root->installEventFilter(&rootPaints);
        test::waitUntil([] { return false; }, 300);
    }

    ~RestingTile()
    {
        window.reset();
        platform::RootPicture::setShared(nullptr);
        platform::DesktopWindowSystem::setCurrent(nullptr);
    }

    // What the window shows inside its shape (Qt paints nothing outside it).
    QImage grab() const
    {
        QImage shown = panel->screen()->grabWindow(panel->winId()).toImage();
        if (shown.isNull() || panel->shape().isEmpty())
            return shown;
        QPainter p(&shown);
        p.setClipRegion(QRegion(shown.rect()) - panel->shape());
        p.fillRect(shown.rect(), Qt::black);
        return shown;
    }

    // What the window shows after `repaint`, once Qt has painted for it.
    QImage after(const std::function<void()>& repaint)
    {
        const int before = rootPaints.paints;
        repaint();
        EXPECT_TRUE(test::waitUntil([&] { return rootPaints.paints > before; }, 2000));
        test::waitUntil([] { return false; }, 150);
        return grab();
    }
};

// A full-bleed kind's content: rings of colour, cut to the tile's shape.
class RingsView : public TileView {
public:
    void setEnvironment(const ViewEnvironment&) override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRadialGradient rings(rect().center(), width() / 5.0);
        rings.setSpread(QGradient::RepeatSpread);
        rings.setColorAt(0, QColor(200, 40, 60));
        rings.setColorAt(1, QColor(40, 90, 220));
        p.fillRect(rect(), rings);
    }
};

} // namespace

// At rest a window keeps no pixels and its tile no glass (nor a tile cut to
// its shape its coverage). Whatever brings it back (a repaint of a part, an
// expose of the window) draws all of it again, the same picture as before it
// rested.
TEST(PanelRest, ATileThatRestedDrawsAsOneThatNeverRested)
{
    WidgetRegistry::installViews("photos", [](WidgetSize, const ViewEnvironment&) -> TileView* { return new RingsView; });
    for (const char* kind : {"battery", "photos"}) {
        SCOPED_TRACE(kind);
        RestingTile t(QString::fromLatin1(kind));
        ASSERT_TRUE(t.panel && t.root);
        ASSERT_EQ(t.panel->backdrop().source(), PanelBackdrop::Source::root);
        const QImage shown = t.grab();
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(shown.size(), t.panel->size() * t.panel->devicePixelRatio());
        WidgetHostView* host = t.root->host();
        auto* clip = qobject_cast<TileShapeClip*>(host->contentView()->graphicsEffect());
        ASSERT_EQ(clip != nullptr, std::strcmp(kind, "photos") == 0);
        const auto cases = std::vector<std::pair<const char*, std::function<void()>>>{
            {"a part of the content repainted", [&] { host->contentView()->update(QRect(4, 4, 10, 10)); }},
            {"the window exposed",
             [&] {
                 QExposeEvent expose{QRegion(t.panel->rect())};
                 QCoreApplication::sendEvent(t.panel->windowHandle(), &expose);
             }},
        };
        for (const auto& [what, repaint] : cases) {
            SCOPED_TRACE(what);
            t.panel->rest().rest();
            test::waitUntil([] { return false; }, 100);
            ASSERT_TRUE(t.panel->rest().resting()) << "letting go repaints nothing";
            EXPECT_EQ(t.panel->backingStore()->size(), QSize(0, 0));
            EXPECT_TRUE(t.grab().isNull()) << "the store's pixels are given back";
            EXPECT_EQ(host->keptGlassBytes(), 0);
            const QImage drawn = t.after(repaint);
            EXPECT_FALSE(t.panel->rest().resting());
            EXPECT_EQ(t.panel->backingStore()->size(), t.panel->size());
            EXPECT_EQ(drawn, shown);
            if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty()) {
                shown.save(dir + QStringLiteral("/panel-rest-%1-shown.png").arg(QString::fromLatin1(kind)));
                drawn.save(dir + QStringLiteral("/panel-rest-%1-%2.png")
                                     .arg(QString::fromLatin1(kind), QString::fromLatin1(what).section(' ', 1, 1)));
            }
        }
    }
    WidgetRegistry::installViews("photos", {});
}

// At rest the tile's content lets go of its kept pixels and its shadow too: a
// content that changed while the window rested, or shows again as it was, is
// drawn with its shadow as the same change draws it on a window that never
// rested, the shadow made again once. An update that woke it lets go of the
// content's copy again once sent.
TEST(PanelRest, ATileChangedAtRestDrawsAsOneChangedWithoutResting)
{
    RestingTile t("battery");
    ASSERT_TRUE(t.panel && t.root);
    WidgetHostView* host = t.root->host();
    QWidget* content = host->contentView();
    auto* shadow = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    ASSERT_TRUE(shadow);
    // A mark over the content's corner changes its shape, and so its shadow.
    auto* mark = new QWidget(content);
    mark->setAutoFillBackground(true);
    QPalette red = mark->palette();
    red.setColor(QPalette::Window, Qt::red);
    mark->setPalette(red);
    mark->setGeometry(QRect(QPoint(0, 0), content->size() / 3));
    mark->hide();
    const QImage plain = t.after([&] { content->update(); });
    const QImage marked = t.after([&] { mark->show(); });
    ASSERT_NE(marked, plain);
    ASSERT_EQ(t.after([&] { mark->hide(); }), plain);
    const auto expose = [&] {
        QExposeEvent event{QRegion(t.panel->rect())};
        QCoreApplication::sendEvent(t.panel->windowHandle(), &event);
    };
    // What brings the window back and the picture expected.
    const auto cases = std::vector<std::tuple<const char*, std::function<void()>, const QImage*>>{
        {"changed", [&] { mark->show(); }, &marked},
        {"exposed as changed", expose, &marked},
        {"changed back", [&] { mark->hide(); }, &plain},
        {"exposed", expose, &plain},
        {"repainted in part", [&] { content->update(QRect(4, 4, 10, 10)); }, &plain},
    };
    for (const auto& [what, repaint, expected] : cases) {
        SCOPED_TRACE(what);
        t.panel->rest().rest();
        test::waitUntil([] { return false; }, 100);
        ASSERT_TRUE(t.panel->rest().resting()) << "letting go repaints nothing";
        EXPECT_TRUE(shadow->keptContent().isNull());
        const int blurs = shadow->blurs();
        const QImage drawn = t.after(repaint);
        EXPECT_EQ(drawn, *expected);
        EXPECT_EQ(shadow->blurs(), blurs + 1) << "its shadow let go at rest is made again, once";
        // An expose repaints within Qt's own handling of it, not at an update.
        if (!QByteArray(what).startsWith("exposed"))
            EXPECT_TRUE(shadow->keptContent().isNull()) << "the copy goes once the waking repaint is sent";
    }
}

// A window rests only after a whole period without drawing: drawing within
// it (Qt's paints, or pixels written into its store) keeps what it has. One
// that draws again soon after resting waits the longer period from then on.
TEST(PanelRest, OnlyAWindowThatDrewNothingForAPeriodRests)
{
    RestingTile t("battery");
    ASSERT_TRUE(t.panel && t.root);
    PanelRest& rest = t.panel->rest();
    // Quiet at a look after drawing, long before its rest: what the drawing
    // let go of goes back to the system.
    rest.setPeriod(1500);
    t.after([&] { t.root->update(); });
    const int handedBackAwake = platform::FreedPages::handedBack();
    EXPECT_TRUE(test::waitUntil([&] { return platform::FreedPages::handedBack() > handedBackAwake; }, 1400));
    EXPECT_EQ(rest.rests(), 0);
    rest.setPeriod(200);
    t.after([&] { t.root->update(); });
    // Pixels written straight into the store, as a second hand's frames are.
    for (int i = 0; i < 4; ++i) {
        test::waitUntil([] { return false; }, 120);
        QPainter p(t.panel->backingStore()->paintDevice());
        p.fillRect(QRect(0, 0, 1, 1), Qt::transparent);
    }
    EXPECT_EQ(rest.rests(), 0);
    const int handedBack = platform::FreedPages::handedBack();
    EXPECT_TRUE(test::waitUntil([&] { return rest.resting(); }, 2000));
    EXPECT_EQ(rest.rests(), 1);
    EXPECT_EQ(t.panel->backingStore()->size(), QSize(0, 0));
    // What the rest let go of goes back to the system on the next turn.
    EXPECT_TRUE(test::waitUntil([&] { return platform::FreedPages::handedBack() > handedBack; }, 500));
    t.after([&] { t.root->update(); });
    EXPECT_EQ(rest.periodMs(), PanelRest::eachMinuteMs);
    test::waitUntil([] { return false; }, 600);
    EXPECT_FALSE(rest.resting());
}

// A window that drew nothing for a while repaints whole, whatever part was
// marked (Qt sends a whole window straight, a part through a buffer its store
// keeps), and lets go of its content's copy once it is sent; a window that
// drew a moment ago repaints only the part. Either way it shows what it showed.
TEST(PanelRest, AWindowQuietForAWhileRepaintsWhole)
{
    RestingTile t("battery");
    ASSERT_TRUE(t.panel && t.root);
    PanelRest& rest = t.panel->rest();
    rest.setPeriod(60000);
    rest.setWholeAfter(400);
    WidgetHostView* host = t.root->host();
    QWidget* content = host->contentView();
    auto* shadow = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    ASSERT_TRUE(shadow);
    test::PaintCounter panelPaints;
    t.panel->installEventFilter(&panelPaints);
    const int whole = t.panel->width() * t.panel->height();
    const QImage shown = t.after([&] { t.root->update(); });
    const QRect part(4, 4, 10, 10);
    panelPaints.largest = 0;
    EXPECT_EQ(t.after([&] { content->update(part); }), shown);
    EXPECT_LT(panelPaints.largest, whole) << "drawn a moment ago: the part alone";
    EXPECT_FALSE(shadow->keptContent().isNull());
    test::waitUntil([] { return false; }, 600);
    panelPaints.largest = 0;
    EXPECT_EQ(t.after([&] { content->update(part); }), shown);
    EXPECT_EQ(panelPaints.largest, whole) << "quiet for a while: whole";
    EXPECT_TRUE(shadow->keptContent().isNull()) << "the content's copy goes once the whole tile is sent";
    EXPECT_FALSE(rest.resting());
    EXPECT_EQ(t.after([&] { content->update(part); }), shown) << "a part drawn without the copy";
    // Frames written straight into the store (a second hand's) are drawing too.
    test::waitUntil([] { return false; }, 600);
    {
        QPainter p(t.panel->backingStore()->paintDevice());
        p.fillRect(QRect(0, 0, 1, 1), Qt::transparent);
    }
    panelPaints.largest = 0;
    t.after([&] { content->update(part); });
    EXPECT_LT(panelPaints.largest, whole) << "frames put straight since Qt last drew";
}

// A hidden window (a stack's card turned away) rests at the clock's next
// look, long before its period, and draws as before when shown again: a
// rest that came with a hide does not lengthen its period.
TEST(PanelRest, AHiddenWindowRestsAtTheNextLook)
{
    RestingTile t("battery");
    ASSERT_TRUE(t.panel && t.root);
    PanelRest& rest = t.panel->rest();
    rest.setPeriod(6000);
    const QImage shown = t.after([&] { t.root->update(); });
    ASSERT_FALSE(shown.isNull());
    QElapsedTimer since;
    since.start();
    t.panel->orderOut();
    ASSERT_TRUE(test::waitUntil([&] { return rest.resting(); }, 4000));
    EXPECT_LT(since.elapsed(), 5000);
    EXPECT_EQ(t.panel->backingStore()->size(), QSize(0, 0));
    const int before = t.rootPaints.paints;
    t.panel->orderFront();
    ASSERT_TRUE(test::waitUntil([&] { return t.rootPaints.paints > before; }, 2000));
    test::waitUntil([] { return false; }, 150);
    EXPECT_FALSE(rest.resting());
    EXPECT_EQ(t.grab(), shown);
    EXPECT_EQ(rest.periodMs(), 6000);
}

// A store's pixels handed back read clear, whole pages alone: the bytes that
// share a page with what lies around the pixels stay, and pixels another
// image shares are left alone.
TEST(PanelRest, PixelsHandedBackReadClearAndNothingAroundThemChanges)
{
    const auto page = size_t(::sysconf(_SC_PAGESIZE));
    constexpr size_t lead = 64, line = 1024;
    std::unique_ptr<uchar[], void (*)(void*)> buffer(static_cast<uchar*>(std::aligned_alloc(page, 5 * page)), std::free);
    ASSERT_TRUE(buffer);
    std::memset(buffer.get(), 0xab, 5 * page);
    const int lines = int(3 * page / line);
    {
        QImage pixels(buffer.get() + lead, int(line / 4), lines, qsizetype(line), QImage::Format_RGB32);
        const QImage shared = pixels;
        EXPECT_FALSE(platform::FreedPages::dropPixels(pixels));
        EXPECT_EQ(buffer[2 * page], 0xab);
    }
    QImage pixels(buffer.get() + lead, int(line / 4), lines, qsizetype(line), QImage::Format_RGB32);
    ASSERT_TRUE(platform::FreedPages::dropPixels(pixels));
    const auto allAre = [&](size_t from, size_t to, uchar value) {
        return std::all_of(buffer.get() + from, buffer.get() + to, [&](uchar b) { return b == value; });
    };
    EXPECT_TRUE(allAre(0, page, 0xab));
    EXPECT_TRUE(allAre(page, 3 * page, 0));
    EXPECT_TRUE(allAre(3 * page, 5 * page, 0xab));
}
