#include "widgets/worldclock/MiniDial.h"
#include "widgets/worldclock/WorldClockBody.h"
#include "widgets/worldclock/WorldClockView.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include "TileInstance.h"
#include "parts/ScrollStepReceiver.h"
#include "time/SnapshotClock.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

WidgetInstance worldClock(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values)
{
    return test::tileInstance(WorldClockWidget::kind, size, values);
}

QStringList names(const QList<WorldClockBody::City>& cities)
{
    QStringList out;
    for (const auto& c : cities)
        out << c.name;
    return out;
}

QTimeZone tz(const char* id) { return QTimeZone(QByteArray(id)); }

} // namespace

TEST(WorldClock, StoredCitiesAreTrimmedCheckedCutAndNeverEmpty)
{
    const QStringList defaults = WorldClockWidget::defaultZones();
    QStringList fifteen;
    for (const char* z : {"Europe/Paris", "Europe/Rome", "Europe/Madrid", "Europe/Oslo", "Europe/Vienna",
                          "Europe/Prague", "Europe/Warsaw", "Europe/Lisbon", "Europe/Dublin", "Europe/Athens",
                          "Europe/Helsinki", "Europe/Zurich", "Europe/Kyiv", "Europe/Riga", "Europe/Sofia"})
        fifteen << QString::fromUtf8(z);
    QStringList thirteen = fifteen.mid(0, 13);
    thirteen[1] = QStringLiteral("Mars/Olympus");
    QStringList expectedThirteen = thirteen;
    expectedThirteen.removeAt(1);

    const struct {
        QString stored;
        QStringList expected;
    } cases[] = {
        {QString(), defaults},
        {QStringLiteral("  Asia/Tokyo\t, \u00A0Europe/Paris\u2003 "), {"Asia/Tokyo", "Europe/Paris"}},
        {QStringLiteral("Mars/Olympus,Nowhere"), defaults},
        {QStringLiteral(",,,|,"), defaults},
        {fifteen.join(u','), fifteen.mid(0, 12)},
        {thirteen.join(u','), expectedThirteen},
        {QStringLiteral("Asia/Tokyo,Asia/Tokyo"), {"Asia/Tokyo", "Asia/Tokyo"}},
        {QStringLiteral("Asia/Kolkata|Mumbai,Asia/Tokyo |Home"), {"Asia/Kolkata|Mumbai"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockWidget::zoneIDs(c.stored), c.expected) << c.stored.toStdString();

    // A huge text is read in one pass and still gives at most twelve.
    const QString commas(100000, u',');
    EXPECT_EQ(WorldClockWidget::zoneIDs(commas + QStringLiteral("Asia/Tokyo") + commas),
              QStringList{"Asia/Tokyo"});
    const QString many = QStringList(20000, QStringLiteral("Asia/Tokyo")).join(u',');
    EXPECT_EQ(WorldClockWidget::zoneIDs(many).size(), 12);
}

TEST(WorldClock, EntriesNameTheirZoneAndCity)
{
    const struct {
        const char* entry;
        const char* zone;
        const char* label;
    } cases[] = {
        {"Asia/Kolkata|Mumbai", "Asia/Kolkata", "Mumbai"},
        {"America/New_York", "America/New_York", "New York"},
        {"America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires", "Buenos Aires"},
        {"Asia/Tokyo|", "Asia/Tokyo", "Tokyo"},
        {"Europe/Paris|A|B", "Europe/Paris", "A|B"},
        {"|Asia/Tokyo", "Asia/Tokyo", "Tokyo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldClockWidget::zoneID(QString::fromUtf8(c.entry)), QString::fromUtf8(c.zone)) << c.entry;
        EXPECT_EQ(WorldClockWidget::label(QString::fromUtf8(c.entry)), QString::fromUtf8(c.label)) << c.entry;
    }
    EXPECT_TRUE(WorldClockWidget::metadata().hasSettings);
    const auto hide = worldClock(WidgetSize::wide, {{"seconds", "hide"}, {"format", "12h"}});
    const auto upper = worldClock(WidgetSize::wide, {{"seconds", "HIDE"}, {"format", "12H"}});
    EXPECT_FALSE(WorldClockWidget::showsSeconds(&hide));
    EXPECT_FALSE(WorldClockWidget::is24h(&hide));
    EXPECT_TRUE(WorldClockWidget::showsSeconds(&upper));
    EXPECT_TRUE(WorldClockWidget::is24h(&upper));
    EXPECT_TRUE(WorldClockWidget::showsSeconds(nullptr));

    using S = WidgetSize;
    const std::pair<S, int> capacities[] = {{S::small, 1},    {S::tall, 2},  {S::wide, 2},     {S::large, 4},
                                            {S::banner, 2},   {S::wideTall, 6}, {S::huge, 8}, {S::panorama, 8},
                                            {S::grand, 12},   {S::extraLarge, 12}};
    for (const auto& [size, n] : capacities)
        EXPECT_EQ(WorldClockWidget::capacity(size), n);
}

TEST(WorldClock, ZoneCatalogueSortsByCityAndLeavesOutBareAndEtcZones)
{
    const QStringList all = WorldClockWidget::allZones();
    EXPECT_TRUE(all.contains(QStringLiteral("America/Argentina/Buenos_Aires")));
    EXPECT_TRUE(all.contains(QStringLiteral("Asia/Kolkata")));
    for (const QString& z : all) {
        EXPECT_TRUE(z.contains(u'/')) << z.toStdString();
        EXPECT_FALSE(z.startsWith(QLatin1String("Etc/"))) << z.toStdString();
    }
    EXPECT_LT(all.indexOf(QStringLiteral("Europe/Amsterdam")), all.indexOf(QStringLiteral("America/Chicago")));
}

TEST(WorldClock, RosterFillsUpWithDefaultsToTheSizesCapacity)
{
    const auto tokyo = worldClock(WidgetSize::large, {{"zones", "Asia/Tokyo"}});
    EXPECT_EQ(names(WorldClockBody::roster(&tokyo, WidgetSize::small)), QStringList{"Tokyo"});
    EXPECT_EQ(names(WorldClockBody::roster(&tokyo, WidgetSize::large)),
              (QStringList{"Tokyo", "New York", "London", "Sydney"}));
    const auto home = worldClock(WidgetSize::large, {{"zones", "Asia/Tokyo|Home"}});
    EXPECT_EQ(names(WorldClockBody::roster(&home, WidgetSize::large)),
              (QStringList{"Home", "New York", "London", "Tokyo"}));
    const auto grand = WorldClockBody::roster(nullptr, WidgetSize::grand);
    ASSERT_EQ(grand.size(), 12);
    EXPECT_EQ(names(grand.mid(0, 3)), (QStringList{"New York", "London", "Tokyo"}));
}

TEST(WorldClock, OffsetsDayFlagsAndHands)
{
    const QDateTime january(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    const struct {
        const char* zone;
        const char* local;
        const char* label;
    } offsets[] = {
        {"Europe/Berlin", "Europe/Berlin", "local"},
        {"Asia/Kolkata", "UTC", "+5.5h"},
        {"America/New_York", "Europe/Berlin", "\u22126h"},
        {"Asia/Tokyo", "UTC", "+9h"},
    };
    for (const auto& o : offsets)
        EXPECT_EQ(WorldClockBody::offsetLabel(tz(o.zone), january, tz(o.local)), QString::fromUtf8(o.label))
            << o.zone;

    const struct {
        int h, m;
        bool day;
    } flags[] = {{5, 59, false}, {6, 0, true}, {18, 59, true}, {19, 0, false}};
    for (const auto& f : flags)
        EXPECT_EQ(WorldClockBody::isDay(tz("Asia/Tokyo"), QDateTime(QDate(2026, 1, 15), QTime(f.h, f.m), tz("Asia/Tokyo"))),
                  f.day)
            << f.h << ":" << f.m;

    const auto a = MiniDial::angles(QDateTime(QDate(2026, 1, 15), QTime(15, 30), QTimeZone::utc()), 0);
    EXPECT_DOUBLE_EQ(a.hour, 105);
    EXPECT_DOUBLE_EQ(a.minute, 180);
    EXPECT_DOUBLE_EQ(a.second, 0);
    // Kolkata's hands stand 5 h 30 min ahead of London's in winter.
    const auto k = MiniDial::angles(january, tz("Asia/Kolkata").offsetFromUtc(january));
    EXPECT_DOUBLE_EQ(k.hour, 165); // 17:30
}

TEST(WorldClock, SecondHandModeFollowsSurfaceShiftAndPace)
{
    using H = WorldClockHands;
    const auto smooth = AnimationPace::smooth();
    const auto efficient = AnimationPace::efficient();
    const struct {
        bool snapshot, shifted, seconds, live, anyPace, reduce;
        AnimationPace pace;
        H mode;
    } cases[] = {
        {true, false, true, true, false, false, smooth, H::still},
        {false, true, true, true, false, false, smooth, H::still},
        {false, false, false, true, false, false, smooth, H::still},
        {false, false, true, true, false, false, smooth, H::renderServer},
        {false, false, true, false, true, false, efficient, H::renderServer},
        {false, false, true, false, false, true, smooth, H::ticks},
        {false, false, true, false, false, false, efficient, H::ticks},
        {false, false, true, false, false, false, smooth, H::paced},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockBody::handMode(c.snapshot, c.shifted, c.seconds, c.live, c.anyPace, c.reduce, c.pace),
                  c.mode)
            << "row " << row++;
}

TEST(WorldClock, ScrollStepsShiftAllClocksWithinADayAndLeavingResets)
{
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41), QTimeZone::utc());
    env.isLiveSurface = true;
    WorldClockView view(WidgetSize::wide, env);
    EXPECT_EQ(view.handMode(), WorldClockHands::renderServer);
    EXPECT_EQ(view.secondHands().size(), 2);
    // The desktop's wheel handling reaches the tile through its receiver.
    auto* receiver = ScrollStepReceiver::onScrollSteps(&view, nullptr);
    ASSERT_TRUE(receiver);
    receiver->onStep = [&](int n) { view.step(n); };
    for (int i = 0; i < 30; ++i)
        view.step(1);
    EXPECT_EQ(view.hours(), 24);
    EXPECT_EQ(WorldClockView::chipText(view.hours()), QStringLiteral("+24 h"));
    EXPECT_EQ(view.handMode(), WorldClockHands::still);
    EXPECT_TRUE(view.secondHands().isEmpty());
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    view.step(-27);
    EXPECT_EQ(WorldClockView::chipText(view.hours()), QStringLiteral("\u22123 h"));
    view.resetShift();
    EXPECT_EQ(view.hours(), 0);
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    EXPECT_EQ(view.handMode(), WorldClockHands::renderServer);
}

TEST(WorldClock, ShiftSeedIsAPlainIntegerOnly)
{
    const struct {
        const char* seed;
        std::optional<qint64> hours;
    } cases[] = {{"5", 5},           {"+5", 5},
                 {"-3", -3},         {"5h", std::nullopt},
                 {" 5", std::nullopt}, {"9223372036854775808", std::nullopt},
                 {"", std::nullopt}, {"+", std::nullopt},
                 {"9223372036854775807", 9223372036854775807LL}};
    for (const auto& c : cases) {
        const auto i = worldClock(WidgetSize::wide, {{"_shift", QString::fromUtf8(c.seed)}});
        EXPECT_EQ(WorldClockWidget::shiftSeed(&i), c.hours) << c.seed;
    }
    // A seed too large for any instant shows the present rather than failing.
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41), QTimeZone::utc());
    env.widgetInstance = worldClock(WidgetSize::wide, {{"_shift", "9223372036854775807"}});
    WorldClockView view(WidgetSize::wide, env);
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("dial0")));
}
