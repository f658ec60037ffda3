#include "widgets/clock/ClockWidgetView.h"

#include "kit/Font.h"
#include "look/Theme.h"
#include "parts/SecondHandView.h"
#include "scene/Layer.h"
#include "support/MinutePaints.h"
#include "support/PaintCounter.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"
#include "time/Cadence.h"
#include "time/LocalCalendar.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/WidgetHostView.h"
#include "widgets/WidgetViews.h"
#include "parts/ClockDial.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QPaintEvent>
#include <QBackingStore>
#include <QPainter>
#include <QVariantAnimation>
#include <memory>

using namespace qv;

namespace {

QString pictureDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/clock");
    QDir().mkpath(dir);
    return dir;
}

// A large analogue tile hosted as on the desktop, its content and the content's shadow.
struct LiveAnalogue {
    static WidgetInstance instance()
    {
        registerBuiltInWidgetViews();
        WidgetInstance i;
        i.id = QUuid::createUuid();
        i.kind = QStringLiteral("clock");
        i.size = WidgetSize::large;
        i.settings = WidgetSettings{{QStringLiteral("style"), QStringLiteral("analog")}};
        return i;
    }
    explicit LiveAnalogue(const ViewEnvironment& env)
        : host(instance(), false, env)
    {
        host.resize(host.sizeHint());
        clock = qobject_cast<ClockWidgetView*>(host.contentView());
        shadow = clock ? qobject_cast<TileContentShadow*>(clock->graphicsEffect()) : nullptr;
    }
    WidgetHostView host;
    ClockWidgetView* clock = nullptr;
    TileContentShadow* shadow = nullptr;
};

// Tiles drawn at a pinned evening time, as a capture would draw them.
class ClockTile : public ::testing::Test {
protected:
    void SetUp() override
    {
        SnapshotClock::setPinned(QDateTime(QDate(2026, 3, 16), QTime(19, 5, 9)));
        // The process's minute clock stands on the wall clock's minute, later than the pin:
        // minute tiles would show it (an AM time in the morning) in place of the pinned evening.
        emit Cadence::shared().minutes(SnapshotClock::now());
        // A zone an earlier test left is no change of zone at this tile's ticks.
        LocalCalendar::refreshZone();
        ticker = std::make_unique<TickCoordinator>();
    }
    void TearDown() override { SnapshotClock::setPinned(std::nullopt); }

    ViewEnvironment env(const WidgetSettings& settings, bool snapshot = true) const
    {
        ViewEnvironment e;
        e.snapshotMode = snapshot;
        WidgetInstance i;
        i.kind = QStringLiteral("clock");
        i.settings = settings;
        e.widgetInstance = i;
        e.tickerReference = ticker.get();
        e.pinnedTime = SnapshotClock::pinned();
        return e;
    }

    static QImage draw(ClockWidgetView& view, double scale = 2)
    {
        QImage img((QSizeF(view.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        img.fill(QColor(0x16, 0x1a, 0x2e));
        view.render(&img);
        return img;
    }

    std::unique_ptr<TickCoordinator> ticker;
};

} // namespace

TEST_F(ClockTile, EverySizeAndStyleDrawsItsLayout)
{
    const QList<WidgetSize> sizes = {WidgetSize::small, WidgetSize::wide,  WidgetSize::large, WidgetSize::banner,
                                     WidgetSize::wideTall, WidgetSize::huge, WidgetSize::grand};
    for (const WidgetSize size : sizes) {
        for (const char* style : {"analog", "digital"}) {
            for (const char* format : {"24h", "12h"}) {
                const WidgetSettings s{{QStringLiteral("style"), QString::fromLatin1(style)},
                                       {QStringLiteral("format"), QString::fromLatin1(format)}};
                ClockWidgetView view(size, env(s));
                EXPECT_EQ(view.size(), nominalPoints(size).toSize());
                const QImage img = draw(view);
                const QString name = QStringLiteral("clock-%1-%2-%3.png").arg(rawValue(size), style, format);
                EXPECT_TRUE(img.save(pictureDir() + u'/' + name));

                const bool analog = QByteArray(style) == "analog";
                const bool h24 = QByteArray(format) == "24h";
                const QStringList time = view.bodyLayout().textLines(QStringLiteral("time"));
                EXPECT_EQ(view.bodyLayout().frame(QStringLiteral("dial")).has_value(), analog);
                if (analog && size == WidgetSize::small) {
                    EXPECT_TRUE(time.isEmpty()); // the dial alone
                    continue;
                }
                ASSERT_FALSE(time.isEmpty()) << name.toStdString();
                // Seconds appear in text only in digital layouts past small, and in the grand dial layout.
                const bool withSeconds = analog ? size == WidgetSize::grand : size != WidgetSize::small;
                QString expected = h24 ? QStringLiteral("19:05") : QStringLiteral("7:05");
                if (withSeconds)
                    expected += QStringLiteral(":09");
                if (size == WidgetSize::banner && !analog)
                    EXPECT_EQ(time.first(), h24 ? QStringLiteral("19") : QStringLiteral("7")) << name.toStdString();
                else
                    EXPECT_EQ(time.first(), expected) << name.toStdString();
            }
        }
    }
}

TEST_F(ClockTile, BannerDateAndDialWindowFollowTheDateSwitch)
{
    for (const bool date : {true, false}) {
        const WidgetSettings s{{QStringLiteral("style"), QStringLiteral("digital")},
                               {QStringLiteral("date"), date ? QStringLiteral("show") : QStringLiteral("hide")}};
        ClockWidgetView banner(WidgetSize::banner, env(s));
        EXPECT_EQ(banner.bodyLayout().frame(QStringLiteral("divider")).has_value(), date);
        EXPECT_EQ(banner.bodyLayout().frame(QStringLiteral("dateColumn")).has_value(), date);
        // 19:05:09 is an odd second: the colon is dimmed at once in a picture.
        EXPECT_TRUE(banner.bodyLayout().frame(QStringLiteral("colon1")).has_value());
        EXPECT_EQ(banner.colonOpacity(), 0.35);
    }
    ClockWidgetView large(WidgetSize::large, env({{QStringLiteral("date"), QStringLiteral("hide")}}));
    const auto dial = large.bodyLayout().frame(QStringLiteral("dial"));
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->width(), 170.0);
    EXPECT_TRUE(draw(large).save(pictureDir() + QStringLiteral("/clock-large-analog-nodate.png")));
}

TEST_F(ClockTile, TimeSourceAndSecondHandFollowTheSurface)
{
    // A live desktop tile: ten-second steps, the second hand sweeps by itself.
    SnapshotClock::setPinned(std::nullopt);
    ViewEnvironment live = env({}, false);
    live.isLiveSurface = true;
    ClockWidgetView view(WidgetSize::large, live);
    EXPECT_EQ(view.timeSourceKind(), ClockTimeSource::stepped);
    EXPECT_EQ(view.handMode(), ClockHandMode::renderServer);
    ASSERT_TRUE(view.secondHand());
    EXPECT_TRUE(view.secondHand()->isSweeping());
    const auto dial = view.bodyLayout().frame(QStringLiteral("dial"));
    ASSERT_TRUE(dial);
    EXPECT_EQ(QRectF(view.secondHand()->geometry()), dial->toAlignedRect());

    // Reduce motion stands the hand still; it shows the second it is handed.
    live.reduceMotion = true;
    view.setEnvironment(live);
    ASSERT_TRUE(view.secondHand());
    EXPECT_FALSE(view.secondHand()->isSweeping());
    // A still hand jumps to every tick of the clock, not only to the tile's
    // ten-second steps, shown straight over the dial kept below it: neither
    // the hand nor the face repaints.
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.secondHand()->isOnScreen(); }, 2000));
    test::waitUntil([] { return false; }, 20);
    // A minute turning inside the window moves the other hands by right:
    // such a window is measured again.
    int handPaints = 0, facePaints = 0, zones = 0, minutes = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        test::PaintCounter tick, face;
        view.secondHand()->installEventFilter(&tick);
        view.installEventFilter(&face);
        zones = minutes = 0;
        const auto zoneWatch = QObject::connect(&LocalZone::shared(), &LocalZone::changed, [&] { ++zones; });
        const auto minuteWatch = QObject::connect(&Cadence::shared(), &Cadence::minutes, [&] { ++minutes; });
        ticker->fire();
        EXPECT_NEAR(view.secondHand()->hand()->model.rotation, SecondHandView::angle(ticker->now()), 1e-12);
        test::waitUntil([] { return false; }, 20);
        QObject::disconnect(zoneWatch);
        QObject::disconnect(minuteWatch);
        view.secondHand()->removeEventFilter(&tick);
        view.removeEventFilter(&face);
        handPaints = tick.paints;
        facePaints = face.paints;
        if (zones == 0 && minutes == 0)
            break;
    }
    EXPECT_EQ(handPaints, 0) << "zone changes " << zones << ", minutes " << minutes;
    EXPECT_EQ(facePaints, 0);
    view.hide();

    // The desktop's resting pace (balanced, pointer away) ticks the hand too.
    live.reduceMotion = false;
    live.animationPace = AnimationPace::paused();
    view.setEnvironment(live);
    ASSERT_TRUE(view.secondHand());
    EXPECT_FALSE(view.secondHand()->isSweeping());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.secondHand()->isOnScreen(); }, 2000));
    test::waitUntil([] { return false; }, 20);
    ticker->fire();
    EXPECT_NEAR(view.secondHand()->hand()->model.rotation, SecondHandView::angle(ticker->now()), 1e-12);
    view.hide();
    live.animationPace = AnimationPace::smooth();

    // A grand tile shows seconds in text: every tick.
    live.reduceMotion = false;
    ClockWidgetView grand(WidgetSize::grand, live);
    EXPECT_EQ(grand.timeSourceKind(), ClockTimeSource::second);

    // Seconds hidden: once a minute, whatever the style.
    live.widgetInstance->settings = WidgetSettings{{QStringLiteral("seconds"), QStringLiteral("hide")}};
    view.setEnvironment(live);
    EXPECT_EQ(view.timeSourceKind(), ClockTimeSource::minute);
    EXPECT_EQ(view.secondHand(), nullptr);

    // A picture never runs anything by itself.
    ClockWidgetView still(WidgetSize::large, env({}, true));
    EXPECT_EQ(still.timeSourceKind(), ClockTimeSource::second);
    EXPECT_EQ(still.secondHand(), nullptr);
    EXPECT_EQ(still.pacedTimeline(), nullptr);
}

TEST_F(ClockTile, PacedHandsOnlyAtTheSmoothPace)
{
    SnapshotClock::setPinned(std::nullopt);
    ViewEnvironment preview = env({}, false);
    ClockWidgetView view(WidgetSize::wide, preview);
    EXPECT_EQ(view.handMode(), ClockHandMode::paced);
    ASSERT_TRUE(view.pacedTimeline());
    EXPECT_NEAR(view.pacedTimeline()->interval(), 0.05, 1e-9);
    preview.animationPace = AnimationPace::efficient();
    view.setEnvironment(preview);
    EXPECT_EQ(view.handMode(), ClockHandMode::plain);
    EXPECT_EQ(view.pacedTimeline(), nullptr);
}

TEST_F(ClockTile, HiddenTileRunsNoFrames)
{
    SnapshotClock::setPinned(std::nullopt);
    ViewEnvironment live = env({}, false);
    live.isLiveSurface = true;
    ClockWidgetView view(WidgetSize::wide, live);
    view.show();
    ASSERT_TRUE(view.secondHand());
    EXPECT_TRUE(test::waitUntil([&] { return view.secondHand()->isDriving(); }, 2000));
    view.hide();
    EXPECT_FALSE(view.secondHand()->isDriving());
}

TEST_F(ClockTile, HiddenTileDefersItsLayoutUntilShown)
{
    SnapshotClock::setPinned(std::nullopt);
    ClockWidgetView view(WidgetSize::large, env({{QStringLiteral("style"), QStringLiteral("digital")}}, false));
    const int passes = view.layoutPasses();
    for (int i = 0; i < 5; ++i)
        ticker->fire();
    EXPECT_EQ(view.layoutPasses(), passes);
    view.show();
    EXPECT_EQ(view.layoutPasses(), passes + 1);
    EXPECT_EQ(view.shownTime(), ticker->now());
}

TEST_F(ClockTile, DialsAtTheirExtremes)
{
    const Theme& theme = Theme::defaultTheme();
    const ClockDialColors colors{theme.textSecondary.toQColor(), theme.textPrimary.toQColor(),
                                 theme.accent.toQColor()};
    const QDateTime t(QDate(2026, 3, 16), QTime(10, 8, 42));
    const struct {
        double d;
        bool detailed, window;
        const char* name;
    } dials[] = {{46, false, false, "dial-46-plain.png"}, {300, true, true, "dial-300-detailed.png"},
                 {300, false, false, "dial-300-plain.png"}};
    for (const auto& c : dials) {
        ClockDialSpec spec{c.d, c.detailed, true, c.window, t, t, true, colors};
        QImage img(QSize(int(c.d + 8) * 3, int(c.d + 8) * 3), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(3);
        img.fill(QColor(0x16, 0x1a, 0x2e));
        QPainter p(&img);
        ClockDial::paint(p, QRectF(0, 0, c.d + 8, c.d + 8), spec);
        p.end();
        EXPECT_TRUE(img.save(pictureDir() + u'/' + QString::fromLatin1(c.name)));
    }
}

TEST_F(ClockTile, PicturesThroughTheTileHost)
{
    registerBuiltInWidgetViews();
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::banner,
                                  WidgetSize::wideTall, WidgetSize::huge, WidgetSize::grand}) {
        for (const char* style : {"analog", "digital"}) {
            WidgetInstance instance;
            instance.id = QUuid::createUuid();
            instance.kind = QStringLiteral("clock");
            instance.size = size;
            instance.settings = WidgetSettings{{QStringLiteral("style"), QString::fromLatin1(style)}};
            WidgetHostView host(instance, false, env({}));
            host.resize(host.sizeHint());
            auto* clock = qobject_cast<ClockWidgetView*>(host.contentView());
            ASSERT_TRUE(clock) << rawValue(size).toStdString();
            QImage img(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(2);
            img.fill(QColor(0x3a, 0x4a, 0x6e));
            host.render(&img);
            EXPECT_TRUE(img.save(pictureDir() + QStringLiteral("/host-%1-%2.png").arg(rawValue(size), style)));
        }
    }
}

TEST_F(ClockTile, BannerColonFadesOnlyWhereMotionIsAllowed)
{
    SnapshotClock::setPinned(std::nullopt);
    QDateTime wall(QDate(2026, 3, 16), QTime(19, 5, 10));
    SnapshotClock::setSystemSource([&] { return wall; });
    ViewEnvironment e = env({{QStringLiteral("style"), QStringLiteral("digital")}}, false);
    ClockWidgetView view(WidgetSize::banner, e);
    view.show();
    // Runs a fade to its end at once instead of waiting for it.
    const auto finishFade = [&] {
        for (QVariantAnimation* fade : view.findChildren<QVariantAnimation*>())
            if (fade->state() == QAbstractAnimation::Running)
                fade->setCurrentTime(fade->duration());
    };
    ticker->fire();
    finishFade();
    EXPECT_EQ(view.colonOpacity(), 1.0);
    wall = wall.addSecs(1);
    ticker->fire();
    EXPECT_GT(view.colonOpacity(), 0.35); // fading, not cut
    finishFade();
    EXPECT_EQ(view.colonOpacity(), 0.35);

    e.reduceMotion = true;
    view.setEnvironment(e);
    wall = wall.addSecs(1);
    ticker->fire();
    EXPECT_EQ(view.colonOpacity(), 1.0); // steady under reduce motion
    SnapshotClock::setSystemSource({});
}

TEST_F(ClockTile, JunkSettingsDrawWithoutHarm)
{
    const QString huge(100000, u'9');
    const WidgetSettings junk[] = {
        {{QStringLiteral("style"), huge}, {QStringLiteral("format"), QStringLiteral("nan")}},
        {{QStringLiteral("seconds"), QStringLiteral("inf")}, {QStringLiteral("date"), QString(u'\0')}},
        {{QStringLiteral("style"), QStringLiteral("analog")}, {QStringLiteral("date"), QStringLiteral("-1e308")},
         {huge, huge}},
    };
    for (const WidgetSize size : WidgetSizes::allCases()) {
        for (const auto& s : junk) {
            ClockWidgetView view(size, env(s));
            const QImage img = draw(view, 1);
            EXPECT_FALSE(img.isNull());
        }
    }
}

TEST_F(ClockTile, LiveTilePictureWithItsOwnSecondHand)
{
    SnapshotClock::setPinned(std::nullopt);
    SnapshotClock::setSystemSource([] { return QDateTime(QDate(2026, 3, 16), QTime(10, 8, 42)); });
    ViewEnvironment live = env({}, false);
    live.isLiveSurface = true;
    live.reduceMotion = true; // the hand shows the second it is handed
    ticker->fire();
    ClockWidgetView view(WidgetSize::large, live);
    ASSERT_TRUE(view.secondHand());
    EXPECT_TRUE(draw(view).save(pictureDir() + QStringLiteral("/clock-large-live.png")));
    SnapshotClock::setSystemSource({});
}

TEST_F(ClockTile, DigitsRollOnlyWhereMotionIsAllowed)
{
    SnapshotClock::setPinned(std::nullopt);
    QDateTime wall;
    SnapshotClock::setSystemSource([&] { return wall; });
    const WidgetSettings digital{{QStringLiteral("style"), QStringLiteral("digital")}};
    for (const AnimationPace pace : {AnimationPace::smooth(), AnimationPace::efficient()}) {
        wall = QDateTime(QDate(2026, 3, 16), QTime(19, 5, 9));
        ViewEnvironment e = env(digital, false);
        e.animationPace = pace;
        ClockWidgetView view(WidgetSize::wide, e);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.show();
        ticker->fire();
        wall = wall.addSecs(1);
        ticker->fire();
        const bool smooth = pace.kind() == AnimationPace::Kind::smooth;
        EXPECT_EQ(view.motion().isMoving(), smooth);
        EXPECT_EQ(view.bodyLayout().textLines(QStringLiteral("digits")), QStringList{QStringLiteral("19:05:10")});
        if (smooth) {
            t = 0.08; // mid-roll: only the last digit moves
            EXPECT_TRUE(draw(view, 4).save(pictureDir() + QStringLiteral("/clock-wide-rolling.png")));
            t = 0.3;
            EXPECT_FALSE(view.motion().isMoving()); // 0.28 s and done
        }
        view.hide();
    }
    SnapshotClock::setSystemSource({});
}

TEST_F(ClockTile, BigTwelveHourTimeKeepsItsMeridiemInside)
{
    for (const WidgetSize size : {WidgetSize::huge, WidgetSize::grand}) {
        for (const bool seconds : {true, false}) {
            SCOPED_TRACE(rawValue(size).toStdString() + (seconds ? " with seconds" : ""));
            ClockWidgetView view(size, env({{QStringLiteral("style"), QStringLiteral("digital")},
                                            {QStringLiteral("format"), QStringLiteral("12h")},
                                            {QStringLiteral("seconds"), seconds ? "show" : "hide"}}));
            // The room a glass tile leaves inside its 10-point padding.
            const QSizeF room = nominalPoints(size) - QSizeF(20, 20);
            view.resize(room.toSize());
            view.show(); // a hidden view is told its new size when shown
            const auto line = view.bodyLayout().frame(QStringLiteral("time"));
            const auto digits = view.bodyLayout().frame(QStringLiteral("digits"));
            ASSERT_TRUE(line && digits);
            EXPECT_GE(line->left(), 6 - 0.5);
            EXPECT_LE(line->right(), room.width() - 6 + 0.5);
            // The digits keep the size the rule chose: nothing had to shrink to fit.
            const double F = ClockBody::digitalBigFontSize(room.width(), room.height(), seconds, QStringLiteral("PM"));
            const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(F, kit::Weight::Semibold));
            EXPECT_NEAR(digits->height(), rf.ascent + rf.descent, 0.01);
            view.hide();
        }
    }
}

TEST_F(ClockTile, BannerTimeIsOneGradientAcrossItsRuns)
{
    ClockWidgetView view(WidgetSize::banner, env({{QStringLiteral("style"), QStringLiteral("digital")}}));
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    view.render(&img);
    // The mean ink colour near the start of a run: with a gradient per run every run starts alike.
    auto startInk = [&](const QString& id) {
        const QRectF r = *view.bodyLayout().frame(id);
        double red = 0, blue = 0;
        int n = 0;
        for (int y = int(r.top() * 2); y < int(r.bottom() * 2); ++y) {
            for (int x = int(r.left() * 2); x < int((r.left() + r.width() * 0.3) * 2); ++x) {
                const QColor c = QColor::fromRgba(img.pixel(x, y));
                if (c.alpha() < 250)
                    continue;
                red += c.red();
                blue += c.blue();
                ++n;
            }
        }
        return n ? red / n - blue / n : 0.0;
    };
    // The theme's text colour (left) shades into its accent ink (right) once across "19:05:09".
    EXPECT_GT(startInk(QStringLiteral("run0")) - startInk(QStringLiteral("run2")), 30);
}

TEST_F(ClockTile, AnalogueHugeAndWideTallKeepTheirLayoutNumbers)
{
    // The longest English full date, in the room a glass tile leaves inside its padding.
    SnapshotClock::setPinned(QDateTime(QDate(2026, 9, 30), QTime(10, 9, 0)));
    ticker = std::make_unique<TickCoordinator>(); // starts from the pinned time
    const auto lineHeight = [](double size, kit::Weight weight) {
        const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(size, weight));
        return rf.ascent + rf.descent;
    };
    struct Case {
        WidgetSize size;
        double dial, time, date;
    };
    // huge: min(h - 48, w) - 2 over a 17-point time and a 10.5-point date;
    // wideTall: min(0.52 w, h) - 2 beside a 31-point time and a 12.5-point date.
    for (const Case c : {Case{WidgetSize::huge, 242, 17, 10.5}, Case{WidgetSize::wideTall, 0.52 * 292 - 2, 31, 12.5}}) {
        SCOPED_TRACE(rawValue(c.size).toStdString());
        ClockWidgetView view(c.size, env({}));
        ASSERT_EQ(view.shownTime().toLocalTime().date(), QDate(2026, 9, 30));
        const QSizeF room = nominalPoints(c.size) - QSizeF(20, 20);
        view.resize(room.toSize());
        view.show();
        const kit::Layout& layout = view.bodyLayout();
        EXPECT_NEAR(layout.frame(QStringLiteral("dial"))->width(), c.dial, 1e-9);
        EXPECT_NEAR(layout.frame(QStringLiteral("digits"))->height(), lineHeight(c.time, kit::Weight::Semibold), 0.01);
        const QRectF date = *layout.frame(QStringLiteral("date"));
        // A long date shrinks (to 0.7 or 0.6 at most) to stay inside the room; it is never cut.
        EXPECT_LE(date.height(), lineHeight(c.date, kit::Weight::Medium) + 0.01);
        EXPECT_GE(date.left(), 0);
        EXPECT_LE(date.right(), room.width() + 0.01);
        EXPECT_FALSE(layout.textLines(QStringLiteral("date")).join(QString()).contains(QChar(0x2026)));
        EXPECT_TRUE(draw(view).save(pictureDir() + QStringLiteral("/clock-%1-analog-longdate.png").arg(rawValue(c.size))));
        view.hide();
    }
}

TEST_F(ClockTile, ANewTimeLaysOutOnlyWhenATextChangesAndRepaintsOnlyTheHands)
{
    SnapshotClock::setPinned(std::nullopt);
    ViewEnvironment plain = env({}, false);
    plain.animationPace = AnimationPace::efficient(); // hands drawn at the time handed in
    ClockWidgetView view(WidgetSize::large, plain);
    ASSERT_EQ(view.handMode(), ClockHandMode::plain);
    view.show();
    const QRectF dial = view.bodyLayout().frame(QStringLiteral("dial")).value_or(QRectF());
    ASSERT_FALSE(dial.isEmpty());
    // Instants in UTC, as the application clock hands them: a local time of the
    // same instant would read as another zone's offset and lay out again.
    const auto at = [](int minute, int second) { return QDateTime(QDate(2026, 3, 16), QTime(19, minute, second)).toUTC(); };
    emit ticker->nowChanged(at(5, 9));
    int passes = view.layoutPasses();
    const QImage before = draw(view);

    // Seconds later in the same minute: the analogue texts show minutes, so
    // only the hands move, and only the dial is repainted.
    emit ticker->nowChanged(at(5, 40));
    EXPECT_EQ(view.layoutPasses(), passes);
    EXPECT_FALSE(view.tickRegion().isEmpty());
    EXPECT_TRUE(dial.toAlignedRect().adjusted(-2, -2, 2, 2).contains(view.tickRegion().boundingRect()));
    QImage shown = draw(view);
    EXPECT_NE(shown, before); // the second hand went on
    // The next minute changes the written time: laid out again, and only the
    // hands and the time are repainted; what that gives is the whole tile drawn anew.
    for (const auto& [minute, hour] : {std::pair{6, 19}, std::pair{0, 20}}) {
        emit ticker->nowChanged(QDateTime(QDate(2026, 3, 16), QTime(hour, minute, 0)).toUTC());
        EXPECT_EQ(view.layoutPasses(), ++passes) << hour << ":" << minute;
        const QRect repainted = view.tickRegion().boundingRect();
        EXPECT_LT(repainted.width() * repainted.height(), view.width() * view.height() * 3 / 4);
        QPainter p(&shown);
        for (const QRect& r : view.tickRegion())
            p.fillRect(r, QColor(0x16, 0x1a, 0x2e));
        p.end();
        view.render(&shown, repainted.topLeft(), view.tickRegion());
        EXPECT_EQ(shown, draw(view)) << hour << ":" << minute;
    }
    // A new day changes the date beneath: the whole tile is repainted.
    emit ticker->nowChanged(QDateTime(QDate(2026, 3, 17), QTime(0, 0, 0)).toUTC());
    EXPECT_EQ(view.tickRegion(), QRegion(view.rect()));
}

TEST_F(ClockTile, ANewLocalZoneIsWrittenAtTheNextTickWithinTheMinute)
{
    SnapshotClock::setPinned(std::nullopt);
    test::ScopedZone zone("UTC");
    ViewEnvironment plain = env({}, false);
    plain.animationPace = AnimationPace::efficient();
    ClockWidgetView view(WidgetSize::large, plain);
    view.show();
    const QDateTime at(QDate(2026, 3, 16), QTime(19, 5, 9), QTimeZone::utc());
    emit ticker->nowChanged(at);
    const int passes = view.layoutPasses();
    const QImage utc = draw(view);
    // The zone changes between two ticks of one minute (the clock's tick looks it up).
    test::ScopedZone::set("Asia/Kolkata");
    emit ticker->nowChanged(at.addSecs(10));
    EXPECT_EQ(view.layoutPasses(), passes + 1);
    EXPECT_EQ(view.tickRegion(), QRegion(view.rect()));
    const QImage kolkata = draw(view);
    EXPECT_NE(kolkata, utc);
    // What a tile made in that zone shows.
    ClockWidgetView fresh(WidgetSize::large, plain);
    fresh.show();
    emit ticker->nowChanged(at.addSecs(10));
    EXPECT_EQ(draw(fresh), kolkata);
}

TEST_F(ClockTile, SweepingHandRepaintsNeitherTheContentNorItsShadow)
{
    SnapshotClock::setPinned(std::nullopt);
    ViewEnvironment live = env({}, false);
    live.isLiveSurface = true;
    LiveAnalogue tile(live);
    WidgetHostView& host = tile.host;
    ClockWidgetView* clock = tile.clock;
    TileContentShadow* shadow = tile.shadow;
    ASSERT_TRUE(clock && shadow);
    SecondHandView* hand = clock->secondHand();
    ASSERT_TRUE(hand);
    ASSERT_TRUE(hand->isSweeping());

    // The hand and its hub sit on a layer above the content, in the host, and
    // cast the content's shadow themselves; the rim stays on top.
    TileOverlayLayer* layer = clock->existingOverlayLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(hand->parentWidget(), layer);
    EXPECT_EQ(layer->parentWidget(), &host);
    EXPECT_EQ(layer->geometry(), clock->geometry());
    EXPECT_TRUE(layer->shadow());
    const QObjectList stack = host.children();
    EXPECT_GT(stack.indexOf(layer), stack.indexOf(clock));

    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return hand->isDriving(); }, 2000));
    ASSERT_TRUE(test::waitUntil([&] { return !clock->motion().isMoving(); }, 2000));
    test::waitUntil([] { return false; }, 50);
    test::PaintCounter content, frames;
    clock->installEventFilter(&content);
    hand->installEventFilter(&frames);
    const int blurs = shadow->blurs();
    const int renders = shadow->renders();
    const auto shown = [&] { return static_cast<QImage*>(host.backingStore()->paintDevice())->copy(); };
    const QImage first = shown();
    test::waitUntil([] { return false; }, 500);
    // The hand's frames go straight to the window over the pixels kept below
    // it: Qt repaints neither the hand nor the content under it, and the
    // content's shadow is not blurred again.
    EXPECT_NE(shown(), first);
    EXPECT_EQ(frames.paints, 0);
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->renders(), renders);
    EXPECT_EQ(shadow->blurs(), blurs);

    // A change of the content itself is drawn, shadow and all.
    clock->update();
    ASSERT_TRUE(test::waitUntil([&] { return content.paints > 0; }, 2000));
    EXPECT_GT(shadow->renders(), renders);

    // Put back into the content (a host drawing the tile scaled), it covers it from inside.
    layer->lift(nullptr);
    EXPECT_EQ(layer->parentWidget(), clock);
    EXPECT_EQ(layer->geometry(), clock->rect());
}

namespace {
// The region of every paint a widget receives.
class PaintRegions : public QObject {
public:
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};
} // namespace

TEST_F(ClockTile, RollingDigitsRepaintOnlyTheirPlace)
{
    // The pointer on the tile: the smooth pace, where a new minute's digits
    // roll. A frame of the roll repaints the digits' place alone.
    SnapshotClock::setPinned(std::nullopt);
    QDateTime wall(QDate(2026, 3, 16), QTime(19, 5, 59));
    SnapshotClock::setSystemSource([&] { return wall; });
    ViewEnvironment e = env({{QStringLiteral("style"), QStringLiteral("digital")}}, false);
    e.animationPace = AnimationPace::smooth();
    ClockWidgetView view(WidgetSize::large, e);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(view.sizeHint());
    view.show();
    ticker->fire();
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    t = 1;
    ASSERT_TRUE(test::waitUntil([&] { return !view.motion().isDriving(); }, 2000));
    settle();

    wall = wall.addSecs(1);
    t = 2;
    ticker->fire(); // 19:06: laid out anew and repainted whole once
    ASSERT_TRUE(view.motion().isMoving());
    settle();
    const QRectF digits = view.bodyLayout().frame(QStringLiteral("digits")).value_or(QRectF());
    ASSERT_FALSE(digits.isEmpty());
    PaintRegions frames;
    view.installEventFilter(&frames);
    for (double step = 0.016; step < 0.32; step += 0.016) {
        t = 2 + step;
        test::waitUntil([] { return false; }, 18); // a frame of the Motion
        settle();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !view.motion().isDriving(); }, 2000));
    settle();
    EXPECT_GT(frames.paints, 3);
    EXPECT_TRUE(digits.toAlignedRect().adjusted(-2, -2, 2, 2).contains(frames.painted.boundingRect()))
        << "repainted " << frames.painted.boundingRect().width() << "x" << frames.painted.boundingRect().height();
    view.hide();
    SnapshotClock::setSystemSource({});
}

TEST_F(ClockTile, HoveredMinuteRollsItsDigitsWithoutRenderingTheTileForItsShadow)
{
    // On the desktop, under the content's shadow: before, each frame of the
    // roll rendered the whole tile again for it, some twenty times a minute.
    SnapshotClock::setPinned(std::nullopt);
    QDateTime wall(QDate(2026, 3, 16), QTime(19, 5, 59));
    SnapshotClock::setSystemSource([&] { return wall; });
    ViewEnvironment live = env({}, false);
    live.isLiveSurface = true;
    live.animationPace = AnimationPace::smooth();
    LiveAnalogue tile(live);
    WidgetHostView& host = tile.host;
    ClockWidgetView* clock = tile.clock;
    TileContentShadow* shadow = tile.shadow;
    ASSERT_TRUE(clock && shadow);
    host.show();
    ticker->fire();
    ASSERT_TRUE(test::waitUntil([&] { return !clock->motion().isDriving(); }, 2000));
    wall = wall.addSecs(1);
    ticker->fire(); // 19:06
    ASSERT_TRUE(clock->motion().isMoving());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int renders = shadow->renders();
    ASSERT_TRUE(test::waitUntil([&] { return !clock->motion().isDriving(); }, 2000));
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(shadow->renders(), renders);
    SnapshotClock::setSystemSource({});
}

// A new zone moves every wall clock's hours at the tick that finds it, not at
// the next minute: a jump to a half-hour zone keeps the minute boundaries,
// so no new minute would come to redraw them.
TEST(TimeKinds, ShowANewZoneAtTheTickThatFindsIt)
{
    SnapshotClock::setPinned(std::nullopt);
    test::ScopedZone zone("UTC");
    for (const char* kind : {"clock", "simpleclock", "flipclock", "wordclock", "worldclock", "dayprogress"}) {
        test::ScopedZone::set("UTC");
        LocalCalendar::refreshZone();
        test::ShownTile shown(QString::fromLatin1(kind), WidgetSize::large);
        ASSERT_TRUE(shown.content) << kind;
        test::PaintCounter counter;
        shown.content->installEventFilter(&counter);
        test::ScopedZone::set("Asia/Kolkata");
        EXPECT_TRUE(LocalCalendar::refreshZone()) << kind;
        EXPECT_FALSE(LocalCalendar::refreshZone()) << kind << ": the change is seen once";
        test::waitUntil([&] { return counter.paints > 0; }, 1500);
        shown.content->removeEventFilter(&counter);
        EXPECT_GE(counter.paints, 1) << kind;
    }
}
