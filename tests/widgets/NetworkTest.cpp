#include "widgets/network/NetworkSettingsView.h"
#include "widgets/network/NetworkView.h"
#include "widgets/network/NetworkWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Drawing.h"
#include "kit/Layout.h"
#include "parts/PlateMaterial.h"
#include "support/PixelDifference.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include "ui/kit/InlineMenu.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qv;

namespace {

using Pair = NetworkWidget::Pair;

ViewEnvironment netPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(NetworkWidget::kind, size, settings);
    return env;
}

QString netShown(const NetworkView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

NetSample netSample(qint64 ms, std::initializer_list<std::tuple<const char*, quint64, quint64>> counters)
{
    NetSample s;
    s.monotonicMs = ms;
    for (const auto& [name, rx, tx] : counters) {
        s.each.insert(QString::fromLatin1(name), {rx, tx});
        s.rx += rx;
        s.tx += tx;
    }
    return s;
}

} // namespace

TEST(NetworkWidget, FormatsRatesInBytesAndBits)
{
    const struct {
        double x;
        bool bits;
        const char* number;
        const char* unit;
    } cases[] = {
        {1000, false, "1,000", "B/s"},     {1024, false, "1", "KB/s"},         {1048576, false, "1.0", "MB/s"},
        {-5, false, "0", "B/s"},           {125000, true, "1.0", "Mbit/s"},    {124999, true, "1,000", "kbit/s"},
        {-5, true, "0", "bit/s"},          {100, true, "800", "bit/s"},        {125000000, true, "1.00", "Gbit/s"},
        {std::nan(""), true, "0", "bit/s"},
    };
    for (const auto& c : cases) {
        const auto [number, unit] = NetworkWidget::format(c.x, c.bits);
        EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.x << " bits " << c.bits;
        EXPECT_EQ(unit, QString::fromLatin1(c.unit)) << c.x;
    }
    // The demo minute's last pair and its peaks.
    const Pair last = NetworkWidget::exampleHistory().last();
    EXPECT_EQ(NetworkWidget::formatJoined(last.d, false), QStringLiteral("4.1 MB/s"));
    EXPECT_EQ(NetworkWidget::formatJoined(last.u, false), QStringLiteral("491 KB/s"));
    EXPECT_EQ(NetworkWidget::formatJoined(last.d, true), QStringLiteral("34.1 Mbit/s"));
    EXPECT_EQ(NetworkWidget::formatJoined(last.u, true), QStringLiteral("4.0 Mbit/s"));
    const Pair peak = NetworkWidget::peaks(NetworkWidget::exampleHistory());
    EXPECT_EQ(NetworkWidget::formatJoined(peak.d, false), QStringLiteral("5.4 MB/s"));
    EXPECT_EQ(NetworkWidget::formatJoined(peak.u, false), QStringLiteral("645 KB/s"));
}

TEST(NetworkWidget, RatesFromSuccessiveSamples)
{
    NetworkWidget::Rates r;
    EXPECT_FALSE(r.take(netSample(0, {{"eth0", 1000, 100}})));
    EXPECT_EQ(r.down, 0); // the baseline gives no rate
    // 2 s later: 4,000 bytes in, 1,000 out.
    EXPECT_TRUE(r.take(netSample(2000, {{"eth0", 9000, 2100}})));
    EXPECT_EQ(r.down, 4000);
    EXPECT_EQ(r.up, 1000);
    // 0.1 s or less: a new baseline, no entry, the rates stay.
    EXPECT_FALSE(r.take(netSample(2100, {{"eth0", 90000, 2100}})));
    EXPECT_EQ(r.history.size(), 1);
    EXPECT_EQ(r.last->monotonicMs, 2100);
    // An interface that joins (a VPN coming up with gigabytes on its counters)
    // adds nothing; one whose counters went back adds 0 while the others count.
    EXPECT_TRUE(r.take(netSample(3100, {{"eth0", 91000, 2100}, {"tun0", 8'000'000'000ull, 5'000'000'000ull}})));
    EXPECT_EQ(r.down, 1000);
    EXPECT_EQ(r.up, 0);
    EXPECT_TRUE(r.take(netSample(4100, {{"eth0", 500, 2600}, {"tun0", 8'000'002'000ull, 5'000'000'000ull}})));
    EXPECT_EQ(r.down, 2000);
    EXPECT_EQ(r.up, 500);

    // 61 ticks a second apart: the newest 60 pairs, oldest dropped first.
    r.reset();
    for (int i = 0; i <= 61; ++i)
        r.take(netSample(i * 1000, {{"eth0", quint64(i) * quint64(i) * 10, 0}}));
    ASSERT_EQ(r.history.size(), 60);
    EXPECT_EQ(r.history.first().d, (2 * 2 - 1 * 1) * 10);
    EXPECT_EQ(r.history.last().d, (61 * 61 - 60 * 60) * 10);
}

TEST(NetworkWidget, InterfaceSettingIsANameOrNothing)
{
    using K = NetworkWidget::Choice::Kind;
    const struct {
        std::optional<QString> stored;
        K kind;
    } cases[] = {
        {std::nullopt, K::all},
        {QString(), K::all},
        {QStringLiteral("all"), K::all},
        {QStringLiteral("wlp2s0"), K::one},
        {QStringLiteral("en0"), K::one},
        {QStringLiteral("../../etc"), K::refused},
        {QStringLiteral("eth0/../x"), K::refused},
        {QStringLiteral(".."), K::refused},
        {QString(40, u'e'), K::refused},
        {QStringLiteral("eth 0"), K::refused},
    };
    for (const auto& c : cases) {
        const auto choice = NetworkWidget::interfaceChoice(c.stored);
        EXPECT_EQ(choice.kind, c.kind) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(choice.readerArgument().has_value(), c.kind == K::one);
    }
}

TEST(NetworkWidget, ChartHoverAndReadoutPlaces)
{
    // A 200 pt chart of 60 pairs: the left inset is the oldest pair, the right the newest.
    EXPECT_EQ(NetworkWidget::agoAt(3, 200, 60), 59);
    EXPECT_EQ(NetworkWidget::agoAt(197, 200, 60), 0);
    EXPECT_EQ(NetworkWidget::agoAt(-40, 200, 60), 59);
    EXPECT_EQ(NetworkWidget::agoAt(std::nan(""), 200, 60), 59);
    EXPECT_EQ(NetworkWidget::agoAt(100, 200, 1), std::nullopt);
    EXPECT_DOUBLE_EQ(NetworkWidget::pointX(59, 60, 200), 197);
    EXPECT_DOUBLE_EQ(NetworkWidget::pointY(0, 1, 46), 43); // 3 pt above the bottom at 0
    // In a 78 pt chart the bubble stays at 62 wherever the pointer is.
    for (double x : {0.0, 40.0, 78.0})
        EXPECT_EQ(NetworkWidget::bubbleX(x, 78), 62);
    EXPECT_EQ(NetworkWidget::bubbleX(150, 400), 150);
    EXPECT_EQ(NetworkWidget::bubbleX(390, 400), 338);
    EXPECT_EQ(NetworkChart::readout({1024, 2048}, 0, false),
              (QStringList{QStringLiteral("\u2193 1 KB/s"), QStringLiteral("\u2191 2 KB/s"), QStringLiteral("now")}));
    EXPECT_EQ(NetworkChart::readout({1024, 2048}, 59, false).last(), QStringLiteral("59 s ago"));

    // The picture seed: only a whole number of steps within the history.
    const struct {
        const char* seed;
        std::optional<int> ago;
    } seeds[] = {{"12", 12}, {"0", 0}, {"59", 59}, {"60", std::nullopt}, {"-1", std::nullopt},
                 {"12abc", std::nullopt}, {"1e3", std::nullopt}, {"1234567890123456789012345", std::nullopt}};
    for (const auto& s : seeds) {
        NetworkView view(WidgetSize::wide, netPicture(WidgetSize::wide, {{"_hoverAgo", QString::fromLatin1(s.seed)}}));
        EXPECT_EQ(view.readoutAgo(), s.ago) << s.seed;
    }
    // A live pointer wins over the seed; leaving drops it.
    NetworkView view(WidgetSize::large, netPicture(WidgetSize::large, {{"_hoverAgo", QStringLiteral("12")}}));
    view.resize(329, 345);
    const QRectF chart = *view.bodyLayout().frame(QStringLiteral("chart"));
    view.hoverAt(chart.width() - 3);
    EXPECT_EQ(view.readoutAgo(), 0);
    view.hoverAt(std::nullopt);
    EXPECT_EQ(view.readoutAgo(), 12);
}

TEST(NetworkWidget, LayoutsShowRatesPeaksAndAddress)
{
    using S = WidgetSize;
    const struct {
        S size;
        bool peaks, address;
    } sizes[] = {{S::small, false, false}, {S::wide, false, false},   {S::banner, false, true}, {S::large, false, true},
                 {S::wideTall, true, true}, {S::panorama, true, true}, {S::huge, true, true},   {S::grand, true, true}};
    for (const auto& c : sizes) {
        NetworkView view(c.size, netPicture(c.size));
        const QString name = rawValue(c.size);
        EXPECT_EQ(netShown(view, QStringLiteral("down.number")), QStringLiteral("4.1")) << name.toStdString();
        EXPECT_EQ(netShown(view, QStringLiteral("up.number")) + u' ' + netShown(view, QStringLiteral("up.unit")),
                  QStringLiteral("491 KB/s"))
            << name.toStdString();
        EXPECT_EQ(netShown(view, QStringLiteral("peak.down")), c.peaks ? QStringLiteral("5.4 MB/s") : QString())
            << name.toStdString();
        EXPECT_EQ(netShown(view, QStringLiteral("ip")), c.address ? QStringLiteral("192.0.2.42") : QString())
            << name.toStdString();
        EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("chart"))) << name.toStdString();

        NetworkView hidden(c.size, netPicture(c.size, {{"ip", QStringLiteral("hide")}, {"unit", QStringLiteral("bits")}}));
        EXPECT_FALSE(hidden.bodyLayout().frame(QStringLiteral("ip"))) << name.toStdString();
        EXPECT_EQ(netShown(hidden, QStringLiteral("down.number")) + u' ' + netShown(hidden, QStringLiteral("down.unit")),
                  QStringLiteral("34.1 Mbit/s"));
    }
    // "Bits" is not "bits".
    NetworkView bytes(S::wide, netPicture(S::wide, {{"unit", QStringLiteral("Bits")}}));
    EXPECT_EQ(netShown(bytes, QStringLiteral("down.unit")), QStringLiteral("MB/s"));
}

// A live tile of `size` on `clock`'s ticks.
ViewEnvironment netLive(TickCoordinator& clock, WidgetSize size)
{
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.tickerReference = &clock;
    env.widgetInstance = test::tileInstance(NetworkWidget::kind, size);
    return env;
}

TEST(NetworkWidget, LiveTileSamplesOnTheClockOnly)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    ViewEnvironment env = netLive(clock, WidgetSize::wide);
    NetworkView view(WidgetSize::wide, env);
    EXPECT_TRUE(view.live());
    EXPECT_EQ(view.shownRates(), Pair{}); // the baseline only
    EXPECT_TRUE(view.shownHistory().isEmpty());
    const int before = view.samples();
    clock.fire();
    EXPECT_EQ(view.samples(), before + 1);

    // A refused interface reads nothing and stays at zero.
    env.widgetInstance = test::tileInstance(NetworkWidget::kind, WidgetSize::wide, {{"interface", QStringLiteral("../../etc")}});
    view.setEnvironment(env);
    clock.fire();
    EXPECT_EQ(view.samples(), before + 1);
    EXPECT_EQ(view.shownRates(), Pair{});
    EXPECT_TRUE(view.shownHistory().isEmpty());
    EXPECT_EQ(view.shownAddress(), std::nullopt);
}

// A tick repaints the parts whose texts or chart changed, never the header,
// and nothing at all while the minute stays quiet.
TEST(NetworkWidget, ATickRepaintsOnlyWhatChanged)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    NetworkView view(WidgetSize::large, netLive(clock, WidgetSize::large));
    view.resize(view.sizeHint());
    NetSample sample;
    sample.monotonicMs = NetworkReader::monotonicMs() + 1000;
    const auto second = [&](quint64 received) {
        sample.rx += received;
        sample.monotonicMs += 1000;
        sample.each[QStringLiteral("qvtest0")] = {sample.rx, sample.tx}; // shares no counter with the machine's
        view.tick(sample);
        return view.tickArea();
    };
    const QRect title = view.bodyLayout().frame(QStringLiteral("title"))->toAlignedRect();
    const QRect chart = view.bodyLayout().frame(QStringLiteral("chart"))->toAlignedRect();
    const QRect down = view.bodyLayout().frame(QStringLiteral("down"))->toAlignedRect();
    EXPECT_TRUE(second(0).isEmpty()); // one quiet pair (after the view's first sample) draws no chart
    EXPECT_TRUE(second(0).contains(chart)); // two do
    EXPECT_TRUE(second(0).isEmpty());
    EXPECT_TRUE(second(0).isEmpty());
    const QRect busy = second(200'000);
    EXPECT_TRUE(busy.contains(chart) && busy.contains(down));
    EXPECT_FALSE(busy.intersects(title));
    EXPECT_FALSE(second(200'000).isEmpty()); // the same rate, the chart moves on

    // After the traffic the rates and peaks stay while the chart moves on:
    // it is drawn from the new pairs without a layout, as a layout draws it.
    second(0);
    const auto picture = [&] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    const QImage before = picture();
    const int layouts = view.layouts();
    const QRect area = second(0);
    EXPECT_TRUE(area.contains(chart));
    EXPECT_FALSE(area.intersects(title));
    EXPECT_EQ(view.layouts(), layouts);
    const QImage moved = picture();
    EXPECT_NE(moved, before);
    view.setEnvironment(netLive(clock, WidgetSize::large)); // laid out again
    EXPECT_GT(view.layouts(), layouts);
    EXPECT_EQ(picture(), moved);
}

// Each tick repaints only the parts that changed or moved (never the
// header): a picture brought up to date tick by tick through those areas
// alone is the picture painted whole, as rates of other widths push the parts
// after them along.
TEST(NetworkWidget, TicksRepaintedWhereTheyAskDrawAsAWholePaint)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::large, WidgetSize::extraLarge}) {
        SCOPED_TRACE(int(size));
        NetworkView view(size, netLive(clock, size));
        view.resize(view.sizeHint());
        const auto whole = [&] {
            QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            view.render(&image, QPoint(), QRegion(), {});
            return image;
        };
        // Kept pictures (the icons' plates) are laid from the second paint on.
        whole();
        QImage kept = whole();
        NetSample sample;
        sample.monotonicMs = NetworkReader::monotonicMs() + 1000;
        // Bytes a second: a quiet start, rates of one digit to four, then down again.
        const quint64 rates[][2] = {{0, 0}, {0, 0}, {900, 20}, {9'000, 20}, {9'100, 300}, {1'500'000, 300},
                                    {1'500'000, 300}, {12'000, 70'000}, {0, 70'000}, {0, 0}, {5, 5}};
        for (const auto& r : rates) {
            sample.rx += r[0];
            sample.tx += r[1];
            sample.monotonicMs += 1000;
            sample.each[QStringLiteral("qvtest0")] = {sample.rx, sample.tx};
            view.tick(sample);
            const QRegion area = view.tickArea();
            if (const auto title = view.bodyLayout().frame(QStringLiteral("title"))) {
                EXPECT_FALSE(area.intersects(title->toAlignedRect()));
            }
            // Twice: a kept picture is laid from its second paint at a new place on.
            for (int pass = 0; pass < 2 && !area.isEmpty(); ++pass) {
                QPainter p(&kept);
                p.setClipRegion(area);
                p.setCompositionMode(QPainter::CompositionMode_Clear);
                p.fillRect(area.boundingRect(), Qt::transparent);
                p.end();
                view.render(&kept, area.boundingRect().topLeft(), area, {});
            }
            EXPECT_EQ(kept, whole()) << r[0] << " " << r[1];
        }
    }
}

// A quiet minute draws the same however many pairs it holds (a tick may then
// leave it as it is).
TEST(NetworkWidget, QuietChartsDrawTheSameWhateverTheirLength)
{
    const NetworkChart::Colors colors{Qt::gray, Qt::white, Qt::green, Qt::blue, Qt::darkGreen, Qt::darkBlue};
    const auto drawn = [&](int pairs) {
        QImage image(180, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        NetworkChart::paint(p, QRectF(4.5, 3.25, 170, 80), QVector<Pair>(pairs), colors, std::nullopt, false);
        return image;
    };
    const QImage two = drawn(2);
    for (int pairs : {3, 7, 31, NetworkWidget::historyLength})
        EXPECT_EQ(drawn(pairs), two) << pairs;
}

TEST(NetworkSettingsView, InterfaceMenuLabelAndNote)
{
    WidgetInstance stored = test::tileInstance(NetworkWidget::kind, WidgetSize::wide);
    stored.settings.reset();
    WidgetInstanceBinding binding{[&stored] { return stored; }, [&stored](const WidgetInstance& i) { stored = i; }, {}, {}};
    const QList<NetInterface> list = {{QStringLiteral("wlp2s0"), QStringLiteral("Wi-Fi")}};
    NetworkSettingsView view(binding, Theme::appChrome(), [list] { return list; });
    EXPECT_EQ(view.menuLabel(), QStringLiteral("All"));
    EXPECT_TRUE(view.interfaceNote().startsWith(QStringLiteral("Every active connection")));
    EXPECT_EQ(view.selectors().size(), 2);

    // Before the list arrives the menu offers only "All"; once shown, the reader's entries.
    view.show();
    ASSERT_EQ(view.interfaces(), list);
    stored.settings = WidgetSettings{{QStringLiteral("interface"), QStringLiteral("wlp2s0")}};
    EXPECT_EQ(view.menuLabel(), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(view.interfaceNote(), QStringLiteral("Counting Wi-Fi only (wlp2s0)."));
    // An interface the machine no longer reports keeps its name.
    stored.settings = WidgetSettings{{QStringLiteral("interface"), QStringLiteral("en7")}, {QStringLiteral("unit"), QStringLiteral("bits")}};
    EXPECT_EQ(view.interfaceNote(), QStringLiteral("Counting en7 only (en7)."));
    // Choosing "All" stores it and keeps the other entries.
    view.interfaceMenu()->open();
    view.interfaceMenu()->choose(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored.settings->value(QStringLiteral("interface")), QStringLiteral("all"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("unit")), QStringLiteral("bits"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("interfaceLabel"))->text(), QStringLiteral("All"));
}

// The body's shadow takes the chart's alpha through 32-bit pixels: reading
// after reading, with the content painted between (its kept strokes and well
// copied into the mask), the mask is the one the chart paints in place.
TEST(NetworkWidget, TheChartsShadowMaskIsTheOnePaintedInPlace)
{
    const NetworkChart::Colors colors{QColor(235, 235, 245, 150), Qt::white, QColor(60, 150, 255), QColor(255, 150, 40),
                                      QColor(120, 190, 255), QColor(255, 190, 120)};
    QVector<Pair> series;
    for (int i = 0; i < NetworkWidget::historyLength; ++i)
        series.push_back({40'000 + 30'000 * std::sin(i * 0.7) + 9'000 * (i % 7), 6'000 + 4'000 * std::cos(i * 1.3)});
    // The mask's scale, and the well's (at 2x the mask is painted at the logical size).
    for (const auto& [scale, wellScale] : {std::pair{1.0, 1.0}, {1.0, 2.0}, {1.25, 1.25}, {1.5, 1.5}, {2.0, 2.0}}) {
        const QRectF frame(ChartWell::outset + 10.25, ChartWell::outset + 40.5, 300, 120);
        const auto draw = [&](QPainter& p) {
            ChartWell{8, wellScale}.paint(p, ChartWell::wellRect(frame));
            NetworkChart::paint(p, frame, series, colors, std::nullopt, false);
        };
        const auto mask = [&](bool throughPixels, bool clipped) {
            QImage image(QSize(340, 190) * scale, QImage::Format_Alpha8);
            image.fill(0);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (clipped)
                p.setClipRect(QRect(0, 80, 300, 1000)); // a part repainted, as the shadow clips it
            p.scale(scale, scale);
            p.fillRect(QRectF(12, 8, 120, 20), Qt::black); // the rates above
            p.translate(2, 1);
            throughPixels ? kit::drawOntoClearMask(p, ChartWell::wellRect(frame), draw) : draw(p);
            return image;
        };
        for (int reading = 0; reading < 4; ++reading) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " well at " << wellScale << " reading " << reading);
            const int taken = kit::clearMaskDrawings();
            // The well's rim copied, its twice-blended joins round a level
            // apart from the rim blended in place (as on the tile).
            for (const bool clipped : {false, true}) {
                const QImage through = mask(true, clipped), inPlace = mask(false, clipped);
                EXPECT_LE(test::largestDifference(through, inPlace), 1) << "clipped " << clipped;
                int apart = 0;
                for (int y = 0; y < through.height(); ++y)
                    for (int x = 0; x < through.width(); ++x)
                        apart += through.pixel(x, y) != inPlace.pixel(x, y);
                EXPECT_LE(apart, 48) << "clipped " << clipped << " " << test::differences(through, inPlace);
            }
            EXPECT_EQ(kit::clearMaskDrawings(), taken + 2);
            QImage content(QSize(340, 190) * scale, QImage::Format_ARGB32_Premultiplied);
            content.setDevicePixelRatio(scale);
            content.fill(QColor(40, 70, 120));
            QPainter p(&content);
            p.translate(7, 3);
            draw(p);
            series.removeFirst();
            series.push_back({20'000.0 * (reading + 1), 3'000.0 * (3 - reading)});
        }
    }
}

// A live tile painted reading after reading (its texts changed in place, its
// chart's well and grid and its icons laid as one copy of what an earlier
// paint left on clear pixels) draws what a tile fed the same samples draws
// fresh, onto clear pixels and over others.
TEST(NetworkWidget, ALiveTileDrawsWhatAFreshOneDraws)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    // Bytes a second: quiet, rates of other widths, a peak, nothing sent, quiet
    // again, then steady rates whose texts stay while the chart moves on.
    const quint64 rates[][2] = {{0, 0},         {900, 20},          {9'000, 0}, {40'000, 300}, {41'000, 300},
                                {1'500'000, 0}, {1'400'000, 70'000}, {0, 70'000}, {0, 0},       {5, 5},
                                {5, 5},         {5, 5},             {5, 5}};
    const qint64 start = NetworkReader::monotonicMs() + 100'000;
    // Feeds `view` the readings, calling `after` after each.
    const auto fed = [&](NetworkView& view, const std::function<void()>& after) {
        NetSample sample;
        sample.monotonicMs = start;
        for (const auto& r : rates) {
            sample.rx += r[0];
            sample.tx += r[1];
            sample.monotonicMs += 1000;
            sample.each[QStringLiteral("qvtest0")] = {sample.rx, sample.tx}; // shares no counter with the machine's
            view.tick(sample);
            after();
        }
    };
    const QColor below(40, 70, 120);
    // On the desk the larger sizes paint each reading as one picture in the
    // pool, where at 1x the body's shadow is laid beneath it.
    for (const bool onDesk : {false, true})
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::large, WidgetSize::extraLarge}) {
        for (const qreal scale : {1.0, 2.0}) {
            if (onDesk && scale != 1)
                continue;
            SCOPED_TRACE(testing::Message() << "size " << int(size) << " scale " << scale << " on the desk " << onDesk);
            const auto painted = [&](NetworkView& view, const QColor& under) {
                QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(under);
                view.render(&image, QPoint(), QRegion(), {});
                return image;
            };
            const auto made = [&] {
                ViewEnvironment env = netLive(clock, size);
                env.isLiveSurface = onDesk;
                auto view = std::make_unique<NetworkView>(size, env);
                view->resize(view->sizeHint());
                return view;
            };
            const auto live = made();
            QImage last;
            fed(*live, [&] { last = painted(*live, Qt::transparent); });
            // The larger sizes paint the chart onto its mask's clear pixels.
            if (size != WidgetSize::small && !onDesk) {
                EXPECT_GT(live->backdropCopies(), 0);
            }
            // The icons onto the desk's clear pictures.
            if (onDesk && size != WidgetSize::small) {
                EXPECT_GT(live->iconCopies(), 0);
            }
            // The steady tail's dots, blended again over the chart (and its shadow's mask).
            if (onDesk || size != WidgetSize::small) {
                EXPECT_GT(live->dotCopies(), 0);
            }
            const auto fresh = made();
            fed(*fresh, [] {});
            EXPECT_EQ(painted(*fresh, Qt::transparent), last) << test::differences(painted(*fresh, Qt::transparent), last);
            // Over other pixels, as one painted there the first time.
            const auto over = made();
            fed(*over, [] {});
            const QImage drawn = painted(*over, below);
            EXPECT_EQ(painted(*live, below), drawn) << test::differences(painted(*live, below), drawn);
        }
    }
}
