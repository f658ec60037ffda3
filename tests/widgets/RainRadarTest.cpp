/*
 * Checks the rain radar tile in layers: the arithmetic for labels, sizes and the picture to show,
 * the drawn demo pictures and their cache, then the view with sample, demo and fetched content,
 * and last the settings panel. Most view tests read texts and frames from the body layout instead
 * of comparing pixels. Time comes from a fixed moment, either pinned in the environment or passed
 * to tick(). The live test points the weather hosts at a local server through the preferences,
 * which must happen before a view is made and is undone at the end. Some caches last for the whole
 * process, so tests that depend on them use new keys on each run.
 */
#include "widgets/rainradar/RainRadarSettings.h"
#include "widgets/rainradar/RainRadarView.h"
#include "widgets/rainradar/RainRadarWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "services/ApplicationTileServices.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include "time/SnapshotClock.h"
#include "widgets/common/TileFigureArea.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QTimeZone>
#include <QUrlQuery>
#include <cmath>

using namespace qv;

namespace {

// Four seconds before a full minute; the tick test further down needs the minute to change exactly
// there.
const QDateTime kRadarNow(QDate(2026, 7, 1), QTime(12, 34, 56), QTimeZone::utc());

// Snapshot mode with a pinned time gives fixed sample content, so the texts can be compared word
// for word.
ViewEnvironment radarCapture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = kRadarNow;
    env.widgetInstance = test::tileInstance(QStringLiteral("rainradar"), size, settings);
    return env;
}

QString radarShown(const RainRadarView& view, const char* id)
{
    // Joins wrapped lines with a blank, so an expected text does not depend on where the tile
    // breaks it.
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

} // namespace

TEST(RainRadarWidget, LabelsBucketsAndSeeds)
{
    // Rounds to the nearest minute with halves going away from zero: 30 s is already one minute,
    // 29.9 s is still "Now". Past times carry the true minus sign U+2212, not a hyphen.
    const struct {
        double seconds;
        const char* label;
    } labels[] = {{29.9, "Now"}, {30, "+1 min"}, {-30, "\u22121 min"}, {-5400, "\u221290 min"}, {1200, "+20 min"}};
    for (const auto& l : labels)
        EXPECT_EQ(RainRadarWidget::label(kRadarNow.addMSecs(qint64(l.seconds * 1000)), kRadarNow), QString::fromUtf8(l.label))
            << l.seconds;

    // The values fit two pixels per point, rounded up to a multiple of 64 and kept within 128 and
    // 1280: 100 gives 200 and then 256, while 609 gives 1218 and then 1280. A size that is not a
    // number gets the smallest bucket.
    const struct {
        double points;
        int bucket;
    } buckets[] = {{0, 128}, {64, 128}, {100, 256}, {608, 1216}, {609, 1280}, {2000, 1280}, {std::nan(""), 128}};
    for (const auto& b : buckets)
        EXPECT_EQ(RainRadarWidget::bucket(b.points), b.bucket) << b.points;

    // Whole numbers are clamped to 0 to 12, so "-3" gives 0 and "20" gives 12. Text that is no
    // whole number, or one too large to read, gives the middle step 6, the picture labelled "Now".
    const struct {
        const char* text;
        int step;
    } steps[] = {{"+3", 3}, {"-3", 0}, {"20", 12}, {"3.5", 6}, {"abc", 6}, {"", 6}, {"99999999999999999999", 6}};
    for (const auto& s : steps) {
        const auto i = test::tileInstance(QStringLiteral("rainradar"), WidgetSize::large, {{"_step", s.text}});
        EXPECT_EQ(RainRadarWidget::step(&i), s.step) << s.text;
    }
    // "City" with a capital is unknown and falls back to region. A switch is off only for its
    // exact off value, so "no" leaves the loop on.
    const auto city = test::tileInstance(QStringLiteral("rainradar"), WidgetSize::large, {{"zoom", "City"}, {"loop", "no"}});
    EXPECT_EQ(RainRadarWidget::zoom(&city), RainRadarWidget::Zoom::region);
    EXPECT_TRUE(RainRadarWidget::isOn(&city, QStringLiteral("loop")));
    EXPECT_EQ(RainRadarWidget::zoom(nullptr), RainRadarWidget::Zoom::region);
    // The mark lies behind the given time: 12:34:56 goes back to 12:30, although 12:35 is nearer.
    EXPECT_EQ(RainRadarWidget::mark(kRadarNow), QDateTime(QDate(2026, 7, 1), QTime(12, 30), QTimeZone::utc()));
}

TEST(RainRadarWidget, FrameIndex)
{
    using Pick = RainRadarWidget::Pick;
    // 12:34:56 is 1782909296 s; mod 16 = 0.
    const qint64 base = kRadarNow.toSecsSinceEpoch() - kRadarNow.toSecsSinceEpoch() % 16;
    // Base is a multiple of 16, so s is also the place within the 16-second loop.
    const auto at = [&](int s) { return QDateTime::fromSecsSinceEpoch(base + s, QTimeZone::utc()); };
    // With no picture or a single one the index is 0, even though the index passed for now is 6.
    EXPECT_EQ(RainRadarWidget::frameIndex(0, 6, {}, at(3), true), 0);
    EXPECT_EQ(RainRadarWidget::frameIndex(1, 6, {}, at(3), true), 0);
    // The loop shows one picture a second, so second 3 shows picture 3. After the 13 pictures,
    // seconds 13 to 15 rest on the picture for now, which fills the round to 16. Without looping
    // the tile stays on that picture.
    EXPECT_EQ(RainRadarWidget::frameIndex(13, 6, {}, at(3), true), 3);
    for (const int s : {13, 14, 15})
        EXPECT_EQ(RainRadarWidget::frameIndex(13, 6, {}, at(s), true), 6) << s;
    EXPECT_EQ(RainRadarWidget::frameIndex(13, 6, {}, at(3), false), 6);
    // Picked +5 from the picture at 10 holds 20 s, and stops at the last picture.
    const Pick pick{5, at(20)};
    EXPECT_EQ(RainRadarWidget::frameIndex(13, 7, pick, at(3), true), 12);
    EXPECT_EQ(RainRadarWidget::frameIndex(13, 2, pick, at(3), true), 7);
    EXPECT_EQ(RainRadarWidget::frameIndex(13, 6, pick, at(20), false), 6);
}

TEST(RainRadarDemoField, PictureSizesAndCache)
{
    const QImage picture = RainRadarDemoField::image(6, 0.5);
    // Pictures are 180 wide, and the second argument is height over width. The size is asserted
    // because the loop below and the share worked out from it depend on it.
    ASSERT_EQ(picture.size(), QSize(180, 90));
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += qAlpha(picture.pixel(x, y)) == 255;
    // Fully opaque pixels stand for rain. A range is checked, not an exact number, so small
    // changes to the field don't break the test while an empty or a filled picture does.
    const double share = coloured / double(180 * 90);
    EXPECT_GT(share, 0.2);
    EXPECT_LT(share, 0.45);
    // Copies of one QImage share their cache key, so equal keys show that the second call returned
    // the kept picture and did not draw a new one.
    EXPECT_EQ(RainRadarDemoField::image(6, 0.5).cacheKey(), picture.cacheKey());
    // The height is kept within 40 and 1440: a ratio of 0.1 would give 18 and is raised to 40. A
    // ratio that is not a number counts as 1 and gives a square.
    EXPECT_EQ(RainRadarDemoField::image(1, 0.1).size(), QSize(180, 40));
    EXPECT_EQ(RainRadarDemoField::image(1, std::nan("")).size(), QSize(180, 180));
    EXPECT_EQ(RainRadarDemoField::image(1, 1e9).size(), QSize(180, 1440));
    // One point inside the rain and one outside it; dry places lie below zero.
    EXPECT_GT(RainRadarDemoField::rain(0.39, 0.30, 0), 5);
    EXPECT_LT(RainRadarDemoField::rain(0.95, 0.05, 0), 0);

    // Past 64 pictures the next new one empties the cache first.
    for (int i = 0; RainRadarDemoField::cacheSize() <= 64; ++i)
        RainRadarDemoField::image(100 + i, 0.3);
    // A picture new to this run (the last run's one is still kept).
    static int runs = 0;
    RainRadarDemoField::image(999 + runs++, 0.3);
    // The 65 old pictures go before the new one is stored, which leaves 1, not 0 or 66.
    EXPECT_EQ(RainRadarDemoField::cacheSize(), 1);
}

TEST(RainRadarView, SampleContentTexts)
{
    RainRadarView large(WidgetSize::large, radarCapture(WidgetSize::large));
    large.resize(252, 252);
    EXPECT_EQ(radarShown(large, "place"), QStringLiteral("Hamburg"));
    EXPECT_EQ(radarShown(large, "label"), QStringLiteral("Now"));
    EXPECT_EQ(radarShown(large, "note"), QStringLiteral("Rain in 20 min"));
    EXPECT_EQ(radarShown(large, "credit"), QStringLiteral("DWD"));
    EXPECT_FALSE(large.bodyLayout().frame(QStringLiteral("warningChip")));

    // Steps are ten minutes apart around step 6: step 0 is (0 - 6) * 10 = -60 and step 12 is +60.
    RainRadarView first(WidgetSize::large, radarCapture(WidgetSize::large, {{"_step", "0"}}));
    first.resize(252, 252);
    EXPECT_EQ(radarShown(first, "label"), QStringLiteral("\u221260 min"));
    RainRadarView last(WidgetSize::large, radarCapture(WidgetSize::large, {{"_step", "12"}}));
    last.resize(252, 252);
    EXPECT_EQ(radarShown(last, "label"), QStringLiteral("+60 min"));

    RainRadarView warned(WidgetSize::large, radarCapture(WidgetSize::large, {{"_warning", "1"}}));
    warned.resize(252, 252);
    EXPECT_EQ(radarShown(warned, "warning"), QStringLiteral("Thunderstorm"));
    // Only the start is compared, which leaves the form of the time behind it open.
    EXPECT_TRUE(radarShown(warned, "until").startsWith(QStringLiteral("until ")));
    EXPECT_EQ(radarShown(warned, "more"), QStringLiteral("+1"));
    // The wide tile marks a warning with a triangle alone, where the large one has a chip with
    // text.
    RainRadarView wide(WidgetSize::wide, radarCapture(WidgetSize::wide, {{"_warning", "1"}}));
    wide.resize(252, 120);
    EXPECT_TRUE(wide.bodyLayout().frame(QStringLiteral("warningTriangle")));
    EXPECT_FALSE(wide.bodyLayout().frame(QStringLiteral("warningChip")));

    // Far more steps than there are pictures; the pick has to stop at 12 instead of counting on,
    // or scrolling back would first have to undo the surplus.
    for (int i = 0; i < 30; ++i)
        large.scroll(1);
    EXPECT_EQ(large.pick().picked, 12);

    // A picture pinned ahead of the wall clock (a pin names a time tomorrow)
    // keeps a picked step as one pinned in the past does.
    ViewEnvironment ahead = radarCapture(WidgetSize::large);
    ahead.pinnedTime = SnapshotClock::systemNow().addDays(1);
    RainRadarView tomorrow(WidgetSize::large, ahead);
    tomorrow.resize(252, 252);
    // Two steps on from the picture for now, at ten minutes each.
    tomorrow.scroll(2);
    EXPECT_EQ(radarShown(tomorrow, "label"), QStringLiteral("+20 min"));

    // The timeline names itself and tells how to move it.
    large.show();
    auto* timeline = large.findChild<TileFigureArea*>(QStringLiteral("timelineArea"));
    ASSERT_TRUE(timeline);
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_EQ(timeline->geometry(), large.bodyLayout().frame(QStringLiteral("timeline"))->toAlignedRect());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(timeline);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Scroll over the map to move through time"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("+60 min"));
    // The help event goes to the view and not to the area, so its position is in the view's
    // coordinates.
    QHelpEvent help(QEvent::ToolTip, timeline->geometry().center(), large.mapToGlobal(timeline->geometry().center()));
    QCoreApplication::sendEvent(&large, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Scroll over the map to move through time"));
}

// The tick and the place use the options read when the settings change.
TEST(RainRadarView, SettingsChangesReachTheTickAndThePlace)
{
    // Demo content with no pinned time, so the time shown moves only with the ticks the test
    // sends.
    const auto tile = [](const char* loop, const char* city, const char* lat, const char* lon) {
        ViewEnvironment env;
        env.showsDemoContent = true;
        env.widgetInstance = test::tileInstance(QStringLiteral("rainradar"), WidgetSize::large,
                                                {{"loop", QString::fromLatin1(loop)},
                                                 {"loc", QStringLiteral("custom")},
                                                 {"locName", QString::fromLatin1(city)},
                                                 {"locLat", QString::fromLatin1(lat)},
                                                 {"locLon", QString::fromLatin1(lon)}});
        return env;
    };
    RainRadarView view(WidgetSize::large, tile("on", "Berlin", "52.52", "13.405"));
    view.resize(252, 252);
    // Latitude is x and longitude is y here, the reverse of the usual order on a map.
    EXPECT_EQ(view.coordinate(), QPointF(52.52, 13.405));
    view.tick(kRadarNow);
    view.tick(kRadarNow.addSecs(1));
    EXPECT_EQ(view.shownTime(), kRadarNow.addSecs(1)); // looping: every tick is shown

    // The new settings arrive through setEnvironment on the same view. The tick that follows falls
    // on 12:34:58, in the minute already shown, so a still tile skips it.
    view.setEnvironment(tile("off", "Munich", "48.137", "11.575"));
    view.tick(kRadarNow.addSecs(2));
    EXPECT_EQ(view.shownTime(), kRadarNow.addSecs(1)); // still: same minute, no loop
    EXPECT_EQ(view.coordinate(), QPointF(48.137, 11.575));
    // This is 12:35:00; without the loop the picture moves on only when the minute changes.
    view.tick(kRadarNow.addSecs(4));
    EXPECT_EQ(view.shownTime(), kRadarNow.addSecs(4)); // a new minute
}

// A live tile over Berlin asks the DWD map server for its area's 13 pictures
// and loops them; where every answer is a service exception it says so.
TEST(RainRadarView, LiveTileShowsTheFetchedLoopOrTheFailure)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    using Host = WeatherHosts::Host;
    // Sends every weather host to the local server. It has to come before the views, which start
    // asking as soon as they are live and have a size.
    for (Host host : WeatherHosts::all())
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
    QImage rain(8, 8, QImage::Format_ARGB32);
    rain.fill(QColor(0, 150, 255));
    test::LocalHttpServer::Answer picture;
    // The buffer writes straight into the answer's body, so the picture must be saved before the
    // answer is passed to serve().
    QBuffer buffer(&picture.body);
    buffer.open(QIODevice::WriteOnly);
    rain.save(&buffer, "PNG");
    picture.contentType = "image/png";
    server.serve(QStringLiteral("/geoserver/dwd/wms"), picture);
    // The street map's four tiles around Berlin at this size.
    const QStringList tiles{"/7/68/41.png", "/7/69/41.png", "/7/68/42.png", "/7/69/42.png"};
    test::LocalHttpServer::Answer tile = picture;
    for (const QString& path : tiles)
        server.serve(path, tile);

    // The shared service keeps an area's loop and map for the process: each run
    // asks for places it has not asked before, a thousandth of a degree east.
    static int run = 0;
    const double east = 0.001 * ++run;
    // Takes the eastward shift by value and adds it to both places, so Munich is new to the
    // service on each run as well.
    auto live = [east](double lat, double lon) {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.services = ApplicationTileServices::forPreviews();
        env.widgetInstance = test::tileInstance(QStringLiteral("rainradar"), WidgetSize::large,
                                                {{"loc", "custom"},
                                                 {"locName", "Here"},
                                                 {"locLat", QString::number(lat)},
                                                 {"locLon", QString::number(lon + east)}});
        return env;
    };
    RainRadarView berlin(WidgetSize::large, live(52.52, 13.405));
    berlin.resize(224, 224); // bucket 448
    // Waits for the state itself and not for a fixed time. The requests having arrived does not
    // mean the answers are drawn, so the timeline gets its own wait.
    ASSERT_TRUE(test::waitUntil([&] { return server.count(QStringLiteral("/geoserver/dwd/wms")) == 13; }));
    ASSERT_TRUE(test::waitUntil([&] { return berlin.bodyLayout().frame(QStringLiteral("timeline")).has_value(); }));
    EXPECT_TRUE(berlin.bodyLayout().frame(QStringLiteral("rain")));
    // The map tiles come to the same server, so their requests have to be filtered out first.
    const QStringList targets = server.targets().filter(QStringLiteral("/geoserver/dwd/wms"));
    // The box of the region around this run's place, 448 pixels square.
    RainRadarArea area;
    area.latitude = 52.52;
    // Rounds to three decimals to drop the floating-point remainder of the sum, so the box is
    // worked out from the same number as the tile's.
    area.longitude = std::round((13.405 + east) * 1000) / 1000;
    area.widthKm = RainRadarWidget::widthKm(RainRadarWidget::Zoom::region, false);
    area.pixelWidth = area.pixelHeight = 448;
    const QUrlQuery asked{QUrl(targets.front()).query()};
    // Builds the query the service would send and compares its box only: the live tile has no
    // pinned time, so parts that depend on the time may differ.
    const QUrlQuery own{RainRadarService::url(RainRadarProvider::dwd, area, kRadarNow, server.origin()).query()};
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("bbox")), own.queryItemValue(QStringLiteral("bbox")))
        << targets.front().toStdString();
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("width")), QStringLiteral("448"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("height")), QStringLiteral("448"));
    EXPECT_FALSE(berlin.bodyLayout().frame(QStringLiteral("loadingChip")));
    // The street map is fetched apart from the radar and may come later. Its credit joins the line
    // once the map is there.
    ASSERT_TRUE(test::waitUntil([&] { return berlin.bodyLayout().frame(QStringLiteral("baseMap")).has_value(); }));
    EXPECT_EQ(radarShown(berlin, "credit"), QStringLiteral("DWD \u00b7 \u00a9 OpenStreetMap contributors"));
    for (const QString& path : tiles)
        EXPECT_EQ(server.count(path), 1) << path.toStdString();

    test::LocalHttpServer::Answer exception;
    exception.body = "<ServiceExceptionReport/>";
    exception.contentType = "text/xml";
    // Replaces the picture at the same path. The answer differs in body and content type alone, so
    // the failure has to be recognised from what was sent back.
    server.serve(QStringLiteral("/geoserver/dwd/wms"), exception);
    RainRadarView munich(WidgetSize::large, live(48.137, 11.576));
    munich.resize(224, 224);
    // An empty text would end this wait too; the next line makes sure that the failure message is
    // what replaced the loading text.
    ASSERT_TRUE(test::waitUntil([&] { return !radarShown(munich, "loading").startsWith(QStringLiteral("Loading")); }));
    EXPECT_EQ(radarShown(munich, "loading"), QStringLiteral("The radar can\u2019t be reached right now."));
    EXPECT_FALSE(munich.bodyLayout().frame(QStringLiteral("rain")));
    // No tiles for Munich: the plain backdrop and the radar's own credit.
    EXPECT_FALSE(munich.bodyLayout().frame(QStringLiteral("baseMap")));
    EXPECT_EQ(radarShown(munich, "credit"), QStringLiteral("DWD"));
    // Takes the local server's address out of the shared preferences, so tests that run later in
    // this process do not ask a server that is gone.
    Preferences::resetStandard();
}

TEST(RainRadarSettings, SwitchesReadOnUnlessOff)
{
    WidgetInstance instance = test::tileInstance(QStringLiteral("rainradar"), WidgetSize::large, {{"loop", "no"}});
    // Reads and writes the local instance by reference, so a click in the panel can be checked in
    // it directly.
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    RainRadarSettings view(binding);
    EXPECT_EQ(view.zoom()->selectedValue(), QStringLiteral("region"));
    ASSERT_TRUE(view.toggle(QStringLiteral("loop")));
    // The panel follows isOn(): "no" is not the off value, so the switch shows on.
    EXPECT_TRUE(view.toggle(QStringLiteral("loop"))->isChecked());
    // Warnings were never set and therefore read as on, so one click stores "off".
    view.toggle(QStringLiteral("warnings"))->click();
    EXPECT_EQ(instance.settings->value(QStringLiteral("warnings")), QStringLiteral("off"));
}
