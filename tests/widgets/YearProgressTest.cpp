/*
 * Checks the year progress tile in layers: the arithmetic of a span in its time zone, the texts
 * and segment counts made from it, the laid-out body, the settings view, and the live tile as
 * minutes pass. The live tests hand minutes to a shown tile and count paints, layouts and shadow
 * renders, since a minute should cost only what it visibly changes. They share the process-wide
 * SnapshotClock and Cadence, so they clear a pinned time first, and the test that replaces the
 * system clock restores it at its end. Partial redraws are judged by comparing the tile with one
 * built fresh at the same minute.
 */
#include "widgets/yearprogress/SegmentedProgress.h"
#include "widgets/yearprogress/YearProgressBody.h"
#include "widgets/yearprogress/YearProgressSettingsView.h"
#include "widgets/yearprogress/YearProgressWidget.h"

#include "kit/Layout.h"
#include "TileInstance.h"
#include "support/MinutePaints.h"
#include "time/MinuteCoordinator.h"
#include "time/SnapshotClock.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/yearprogress/YearProgressView.h"

#include <gtest/gtest.h>
#include <QAbstractButton>

using namespace qv;
using Span = YearProgressWidget::Span;

namespace {

// Qt gives an invalid zone for an id the system's zone data lacks, so the Berlin, São Paulo and
// Tokyo rows need that data installed.
QTimeZone zone(const char* id) { return QTimeZone(QByteArray(id)); }

QDateTime at(const char* zoneId, int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), zone(zoneId));
}

WidgetInstance instanceWith(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values)
{
    return test::tileInstance(YearProgressWidget::kind, size, values);
}

} // namespace

TEST(YearProgress, SpansCountUnitsInTheirZoneAndFirstWeekday)
{
    const struct {
        Span span;
        const char* zone;
        QDateTime when;
        Qt::DayOfWeek first;
        // The fraction runs continuously while done counts whole units. At noon on 2 July, 182
        // days are over and the fraction is 182.5 / 365 = 0.5.
        double fraction;
        int done, total;
    } cases[] = {
        {Span::year, "UTC", at("UTC", 2026, 1, 1, 0), Qt::Monday, 0, 0, 365},
        {Span::year, "UTC", at("UTC", 2024, 1, 1, 0), Qt::Monday, 0, 0, 366},
        {Span::year, "UTC", at("UTC", 2026, 7, 2, 12), Qt::Monday, 0.5, 182, 365},
        {Span::year, "UTC", at("UTC", 2026, 12, 31, 23, 59), Qt::Monday, 1 - 1.0 / (365 * 24 * 60), 364, 365},
        {Span::month, "UTC", at("UTC", 2024, 2, 15, 12), Qt::Monday, 14.5 / 29, 14, 29},
        // 15 March 2026 is a Sunday.
        {Span::week, "UTC", at("UTC", 2026, 3, 15, 12), Qt::Monday, 6.5 / 7, 6, 7},
        {Span::week, "UTC", at("UTC", 2026, 3, 15, 12), Qt::Sunday, 0.5 / 7, 0, 7},
        {Span::day, "UTC", at("UTC", 2026, 3, 15, 6), Qt::Monday, 0.25, 6, 24},
        // Clock changes: 23 and 25 hours.
        {Span::day, "Europe/Berlin", at("Europe/Berlin", 2026, 3, 29, 12), Qt::Monday, 11.0 / 23, 11, 23},
        {Span::day, "Europe/Berlin", at("Europe/Berlin", 2026, 10, 25, 12), Qt::Monday, 13.0 / 25, 13, 25},
        // A day whose midnight never happened starts at 01:00.
        {Span::day, "America/Sao_Paulo", at("America/Sao_Paulo", 2018, 11, 4, 12), Qt::Monday, 11.0 / 23, 11, 23},
        // The instant is read in the zone given, not in its own.
        {Span::year, "Asia/Tokyo", at("UTC", 2026, 12, 31, 16), Qt::Monday, 1.0 / (365 * 24), 0, 365},
    };
    int row = 0;
    for (const auto& c : cases) {
        // The zone is passed beside the instant and wins over the instant's own: 16:00 UTC on 31
        // December is 01:00 on 1 January in Tokyo, one hour into the new year.
        const auto p = YearProgressWidget::progress(c.span, c.when, zone(c.zone), c.first);
        ASSERT_TRUE(p) << "row " << row;
        EXPECT_NEAR(p->fraction, c.fraction, 1e-9) << "row " << row;
        EXPECT_EQ(p->done, c.done) << "row " << row;
        EXPECT_EQ(p->total, c.total) << "row " << row;
        ++row;
    }
    // An invalid time has no progress at all, which is kept apart from a progress of 0.
    EXPECT_FALSE(YearProgressWidget::progress(Span::year, QDateTime(), zone("UTC"), Qt::Monday));
}

TEST(YearProgress, PercentTextsSegmentCountsAndAllSpansRule)
{
    EXPECT_EQ(YearProgressWidget::percent(0.466, true), QStringLiteral("47 %"));
    EXPECT_EQ(YearProgressWidget::percent(0.466, false), QStringLiteral("46.6 %"));
    EXPECT_EQ(YearProgressWidget::percent(0, false), QStringLiteral("0.0 %"));
    // NaN reads as 0, so the text never shows "nan".
    EXPECT_EQ(YearProgressWidget::percent(std::nan(""), true), QStringLiteral("0 %"));

    // The segment count is the number of units held between 7 and 52, or between 7 and 26 when
    // small. A day of 23 hours keeps 23 segments in both; a month of 31 days keeps 31 or drops to
    // 26.
    const struct {
        int total;
        int bar, small;
    } counts[] = {{365, 52, 26}, {366, 52, 26}, {61, 52, 26}, {31, 31, 26}, {28, 28, 26}, {24, 24, 24},
                  {23, 23, 23},  {7, 7, 7},     {1, 7, 7}};
    for (const auto& c : counts) {
        EXPECT_EQ(YearProgressWidget::barSegments(c.total, false), c.bar) << c.total;
        EXPECT_EQ(YearProgressWidget::barSegments(c.total, true), c.small) << c.total;
    }

    using S = WidgetSize;
    // Both the style and the size must allow the four rows: "bar" and "all" do on large and
    // wideTall, and neither does on the smaller tiles. The style is matched exactly, so "Bar" is
    // not "bar".
    const struct {
        const char* style;
        S size;
        bool all;
    } rules[] = {{"bar", S::large, true},   {"bar", S::wideTall, true}, {"bar", S::wide, false},
                 {"all", S::wide, false},   {"all", S::small, false},   {"all", S::banner, false},
                 {"all", S::large, true},   {"ring", S::large, false},  {"Bar", S::large, false}};
    for (const auto& r : rules)
        EXPECT_EQ(YearProgressWidget::showsAll(QString::fromUtf8(r.style), r.size), r.all) << r.style;
}

TEST(YearProgress, SegmentGeometryAndTheGlowingSegment)
{
    // The gaps come off first and the rest is shared out: 52 segments leave (300 - 51 · 1.5) / 52
    // ≈ 4.30 each, 7 segments leave (300 - 6 · 2.5) / 7 ≈ 40.71.
    const auto wide = SegmentedProgress::geometry(300, 52);
    EXPECT_DOUBLE_EQ(wide.gap, 1.5);
    EXPECT_NEAR(wide.width, 4.30, 0.005);
    const auto week = SegmentedProgress::geometry(300, 7);
    EXPECT_DOUBLE_EQ(week.gap, 2.5);
    EXPECT_NEAR(week.width, 40.71, 0.005);
    // A count of 0 becomes 1, which avoids a division by zero and fills the whole width.
    const auto one = SegmentedProgress::geometry(300, 0);
    EXPECT_EQ(one.count, 1);
    EXPECT_DOUBLE_EQ(one.width, 300);
    // In 2 points the gaps alone would take 76.5, leaving a negative width; 0.8 is the least a
    // segment gets.
    EXPECT_DOUBLE_EQ(SegmentedProgress::geometry(2, 52).width, 0.8);

    // The glowing segment is the last one reached, ceil(fraction · count) - 1, with the fraction
    // capped at 1. So 0.5 · 52 = 26 gives index 25, and 0.001 still lights index 0. Zero, negative
    // and NaN fractions light none.
    const struct {
        double fraction;
        int count;
        std::optional<int> leading;
    } glow[] = {{0.5, 52, 25}, {0.001, 52, 0}, {1.0, 52, 51}, {0, 52, std::nullopt}, {-0.2, 52, std::nullopt},
                {2.0, 7, 6},   {0.3, 1, 0},    {std::nan(""), 7, std::nullopt}};
    for (const auto& g : glow)
        EXPECT_EQ(SegmentedProgress::leading(g.fraction, g.count), g.leading) << g.fraction;
    EXPECT_DOUBLE_EQ(SegmentedProgress::filled(0.5, 52), 26);
}

TEST(YearProgress, TileShowsTheStoredSpanAndStyleAndIgnoresJunk)
{
    const QDateTime july = at("UTC", 2026, 7, 2, 12);
    // Lays out a body at the nominal size of the tile, with zone and first weekday fixed so that
    // the machine's locale plays no part. The body ends with the lambda and only the layout is
    // returned, so its frames must be readable without the body.
    const auto laidOut = [&](const WidgetInstance& i) {
        YearProgressBody body(i.size, july, &i, Theme(), zone("UTC"), Qt::Monday);
        const QSizeF size = nominalPoints(i.size);
        auto layout = std::make_unique<kit::Layout>();
        layout->run(body.view(size), size);
        return layout;
    };
    // The "count" frame marks the single bar and the "row-…" frames the four spans, so these ids
    // tell which form was chosen.
    const auto wide = laidOut(instanceWith(WidgetSize::wide, {}));
    EXPECT_TRUE(wide->frame(QStringLiteral("count")));
    EXPECT_FALSE(wide->frame(QStringLiteral("row-year")));
    EXPECT_EQ(YearProgressBody::countText({0.5, 182, 365}, Span::year), QStringLiteral("182/365 days"));

    EXPECT_TRUE(laidOut(instanceWith(WidgetSize::wide, {{"style", "ring"}}))->frame(QStringLiteral("ring")));
    // "all" on a wide tile (after a resize) draws the bar; junk reads as the defaults.
    EXPECT_TRUE(laidOut(instanceWith(WidgetSize::wide, {{"style", "all"}}))->frame(QStringLiteral("count")));
    // The style here is "ring" behind U+202E, the right-to-left override. It can look like a known
    // value but must not match one.
    const WidgetInstance junk = instanceWith(WidgetSize::wide, {{"span", "decade"}, {"style", "\u202Ering"}});
    EXPECT_TRUE(laidOut(junk)->frame(QStringLiteral("count")));
    EXPECT_EQ(YearProgressBody(WidgetSize::wide, july, &junk, Theme(), zone("UTC"), Qt::Monday).span(), Span::year);

    const auto large = laidOut(instanceWith(WidgetSize::large, {}));
    for (const char* row : {"row-year", "row-month", "row-week", "row-day"})
        EXPECT_TRUE(large->frame(QString::fromUtf8(row))) << row;
    EXPECT_TRUE(laidOut(instanceWith(WidgetSize::large, {{"style", "ring"}}))->frame(QStringLiteral("ring")));
}

TEST(YearProgress, SettingsOfferStylesBySizeAndWriteTheChoice)
{
    for (const auto& [size, offersAll] :
         {std::pair{WidgetSize::small, false}, {WidgetSize::wide, false}, {WidgetSize::banner, false},
          {WidgetSize::large, true}, {WidgetSize::wideTall, true}}) {
        WidgetInstance stored = instanceWith(size, {});
        // Starts without any settings, so the selectors have to show the defaults and the first
        // click has to create the settings.
        stored.settings.reset();
        // The view reads the instance through the first callback and hands back a changed one
        // through the second; stored plays the part of the saved state.
        YearProgressSettingsView view({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
        EXPECT_EQ(view.spanSelector()->selectedValue(), QStringLiteral("year"));
        EXPECT_EQ(view.styleSelector()->selectedValue(), QStringLiteral("bar"));
        EXPECT_EQ(view.styleSelector()->button(QStringLiteral("all")) != nullptr, offersAll);
        // The second click must build on what the first one stored. Writing from a copy taken
        // earlier would lose "week", which the checks below would catch.
        view.spanSelector()->button(QStringLiteral("week"))->click();
        view.styleSelector()->button(QStringLiteral("ring"))->click();
        ASSERT_TRUE(stored.settings);
        EXPECT_EQ(stored.settings->value(QStringLiteral("span")), QStringLiteral("week"));
        EXPECT_EQ(stored.settings->value(QStringLiteral("style")), QStringLiteral("ring"));
    }
}

// The bar moves in whole segments and its texts in tenths of a percent, so a
// live tile repaints (and renders its content again for its shadow) only at
// the minutes that change one of them.
TEST(YearProgress, ANewMinuteRepaintsOnlyWhenTheBarOrItsTextsChange)
{
    SnapshotClock::setPinned(std::nullopt);
    test::ShownTile shown(YearProgressWidget::kind, WidgetSize::large);
    auto* view = qobject_cast<YearProgressView*>(shown.content);
    ASSERT_TRUE(view);
    // Built from the system's zone and first weekday with no instance, so that it predicts the key
    // of a default live tile. Other values here would pick minutes at which the tile behaves
    // differently.
    const auto key = [](const QDateTime& t) {
        return YearProgressBody(WidgetSize::large, t, nullptr, Theme::defaultTheme(), QTimeZone::systemTimeZone(),
                                QLocale::system().firstDayOfWeek())
            .shownKey();
    };
    // Two minutes that show the same, then the next minute that shows another step.
    QDateTime same = test::wholeMinute(QDateTime::currentDateTime()).addSecs(60);
    // Such a pair exists because a day has 1440 minutes but only 1000 tenths of a percent: its
    // figure moves about every 1.44 minutes, so some neighbouring minutes share it.
    while (key(same) != key(same.addSecs(60)))
        same = same.addSecs(60);
    // The search starts two minutes on because the first minute after same is already known to
    // show the same.
    QDateTime step = same.addSecs(120);
    while (key(step) == key(same))
        step = step.addSecs(60);
    ASSERT_TRUE(key(same));

    test::paintsAfterMinute(view, same);
    // Taken after the tile has settled on same, so the first paints are not counted against the
    // next minute.
    const int renders = shown.shadow->renders();
    EXPECT_EQ(test::paintsAfterMinute(view, same.addSecs(60)), 0);
    EXPECT_EQ(shown.shadow->renders(), renders);
    // At least one, as the number of paints a change is split into is not fixed. The minute itself
    // is checked exactly below.
    EXPECT_GE(test::paintsAfterMinute(view, step), 1);
    EXPECT_EQ(view->shownTime(), step);

    // The ring's arc follows the time smoothly: no key, every minute lays out.
    const WidgetInstance ring = test::tileInstance(YearProgressWidget::kind, WidgetSize::large, {{"style", "ring"}});
    EXPECT_FALSE(YearProgressBody(WidgetSize::large, same, &ring, Theme::defaultTheme(), QTimeZone::systemTimeZone(),
                                  Qt::Monday)
                     .shownKey());
}

TEST(YearProgress, AMinuteThatChangesOneSpanDrawsItsRowAloneAsTheWholeTileWould)
{
    // The large tile shows the four spans together; a minute that changes one
    // of them draws its row again: the content then holds what a tile drawn
    // whole at that minute holds.
    SnapshotClock::setPinned(std::nullopt);
    // One key for each span, with the shown percentage before the first "|". Only that part is
    // compared below.
    const auto keys = [](const QDateTime& t) {
        return YearProgressBody(WidgetSize::large, t, nullptr, Theme::defaultTheme(), QTimeZone::systemTimeZone(),
                                QLocale::system().firstDayOfWeek())
            .spanKeys();
    };
    // Spans whose shown percentage changes from one minute to the next.
    const auto changedSpans = [&](const QDateTime& a, const QDateTime& b) {
        int n = 0;
        for (int i = 0; i < keys(a)->size(); ++i)
            n += keys(a)->at(i).section(u'|', 0, 0) != keys(b)->at(i).section(u'|', 0, 0);
        return n;
    };
    QDateTime before = test::wholeMinute(QDateTime::currentDateTime()).addSecs(60);
    ASSERT_TRUE(keys(before));
    // Exactly one change is needed: with none nothing would be drawn, and with several the test
    // would not show that a single row can be redrawn alone.
    while (changedSpans(before, before.addSecs(60)) != 1)
        before = before.addSecs(60);
    const QDateTime step = before.addSecs(60);

    test::ShownTile shown(YearProgressWidget::kind, WidgetSize::large);
    ASSERT_TRUE(shown.shadow);
    test::paintsAfterMinute(shown.content, before);
    EXPECT_GE(test::paintsAfterMinute(shown.content, step), 1);

    // Created after step was handed out and given no minute of its own; the assertion on shownTime
    // makes sure that both tiles stand at the same minute before their pixels are compared.
    test::ShownTile fresh(YearProgressWidget::kind, WidgetSize::large);
    ASSERT_TRUE(fresh.shadow);
    ASSERT_EQ(qobject_cast<YearProgressView*>(fresh.content)->shownTime(), step);
    const QImage drawn = shown.shadow->keptContent();
    // Two null images compare equal, so without this check the comparison could pass with nothing
    // drawn.
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, fresh.shadow->keptContent());
}

namespace {

// A tile of an instance of its own hosted as on the desktop, settled after its first paint.
struct HostedTile {
    // Brings the environment and a first host, which the constructor replaces. The two pointers
    // below lead into the new host, so they hold only as long as this member does.
    test::LiveTile tile{YearProgressWidget::kind, WidgetSize::large};
    YearProgressView* view = nullptr;
    TileContentShadow* shadow = nullptr;

    explicit HostedTile(const WidgetInstance& instance)
    {
        WidgetInstance i = instance;
        // Two tiles are made from the same instance in one test. A fresh id keeps them from being
        // taken for one and the same tile.
        i.id = QUuid::createUuid();
        tile.host = std::make_unique<WidgetHostView>(i, false, tile.env);
        tile.host->resize(tile.host->sizeHint());
        tile.host->show();
        view = qobject_cast<YearProgressView*>(tile.host->contentView());
        shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
        test::waitUntil([&] { return shadow && shadow->renders() > 0; }, 2000);
        // The condition never holds, so this waits out the full 200 ms and lets late paints finish
        // before anything is counted.
        test::waitUntil([] { return false; }, 200);
    }
};

// Wall time in the system's zone, unlike at(), because the live tile reads its minutes there.
QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

} // namespace

// A minute that only changes figures gives them their new texts in the tree
// laid before; one that lights another segment (a new day, a new year) lays
// the tile out anew. Either way the tile then holds what a tile laid out
// fresh at that minute holds: the same frames, texts and pixels.
TEST(YearProgress, AMinuteDrawsInPlaceWhatAFreshTileDraws)
{
    SnapshotClock::setPinned(std::nullopt);
    struct Case {
        const char* name;
        WidgetSize size;
        // Holds the style for the large tile, but the span for the one-bar cases, whose style is
        // set to "bar" further down.
        const char* style;
        QDateTime before, after;
        // True if the step must leave the view's count of layouts as it was.
        bool inPlace;
    };
    // The day's figure goes from 41.9 to 42.1 between 10:04 and 10:06, and from 9.9 to 10.0
    // between 2:23 and 2:24. At 3:00 the count moves from 2 to 3 hours, yet the glowing segment
    // stays at index 2, since ceil(3) and ceil(2.98) are both 3; hence no new layout.
    const Case cases[] = {
        {"figures of the same width", WidgetSize::large, "bar", local(2026, 3, 16, 10, 4), local(2026, 3, 16, 10, 6), true},
        {"the day's figure gains a digit", WidgetSize::large, "bar", local(2026, 3, 16, 2, 23), local(2026, 3, 16, 2, 24), true},
        {"the day's figure over its glowing last segment", WidgetSize::large, "bar", local(2026, 3, 16, 23, 40), local(2026, 3, 16, 23, 42), true},
        {"a new day", WidgetSize::large, "bar", local(2026, 3, 16, 23, 59), local(2026, 3, 17, 0, 0), false},
        {"a new year", WidgetSize::large, "bar", local(2026, 12, 31, 23, 59), local(2027, 1, 1, 0, 0), false},
        {"one bar: its figure gains a digit", WidgetSize::wide, "day", local(2026, 3, 16, 2, 23), local(2026, 3, 16, 2, 24), true},
        {"one bar: a new hour's count", WidgetSize::wide, "day", local(2026, 3, 16, 2, 59), local(2026, 3, 16, 3, 0), true},
        {"one bar: a new year", WidgetSize::wide, "year", local(2026, 12, 31, 23, 59), local(2027, 1, 1, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool oneBar = c.size != WidgetSize::large;
        const WidgetInstance instance = oneBar
            ? instanceWith(c.size, {{"style", "bar"}, {"span", QString::fromLatin1(c.style)}})
            : instanceWith(c.size, {{"style", QString::fromLatin1(c.style)}});
        const QStringList ids = oneBar ? QStringList{QStringLiteral("percent"), QStringLiteral("count")}
                                       : QStringList{QStringLiteral("percent-year"), QStringLiteral("percent-month"),
                                                     QStringLiteral("percent-week"), QStringLiteral("percent-day")};
        // The system clock stands before the minutes handed, so that each shows.
        const QDateTime system = c.before.addSecs(-3600);
        // The time is captured by value because the source stays installed after this pass of the
        // loop has ended.
        SnapshotClock::setSystemSource([system] { return system; });
        MinuteCoordinator::shared(); // made before the minute, so that it takes it
        // Shown two minutes earlier: the minute before the step keeps the frame it draws.
        emit Cadence::shared().minutes(c.before.addSecs(-120));
        HostedTile shown(instance);
        ASSERT_TRUE(shown.shadow);
        test::paintsAfterMinute(shown.view, c.before);
        ASSERT_EQ(shown.view->shownTime(), c.before);
        // Read once the tile shows the minute before the step, so that only layouts caused by the
        // step itself can change it.
        const int layouts = shown.view->layouts();
        const auto texts = [&ids](const YearProgressView* v) {
            QList<QStringList> out;
            for (const QString& id : ids)
                out << v->bodyLayout().textLines(id);
            return out;
        };
        const QList<QStringList> was = texts(shown.view);
        EXPECT_GE(test::paintsAfterMinute(shown.view, c.after), 1);
        EXPECT_EQ(shown.view->layouts() == layouts, c.inPlace);
        // Guards the case itself: if no text changed, the comparison with the fresh tile would
        // prove little.
        EXPECT_NE(texts(shown.view), was);

        // Built while the shared minute is still c.after, so it lays out that minute from the
        // start, with no earlier state to carry over.
        HostedTile fresh(instance);
        ASSERT_TRUE(fresh.shadow);
        ASSERT_EQ(fresh.view->shownTime(), c.after);
        EXPECT_EQ(texts(shown.view), texts(fresh.view));
        const auto framesOf = [](const YearProgressView* v) {
            QList<std::pair<QString, QRectF>> out;
            for (const auto& f : v->bodyLayout().frames())
                out << std::pair(f.id, f.rect);
            return out;
        };
        // Texts set in place must also move their frames: a figure that gains a digit needs the
        // same rectangle as one laid out anew.
        EXPECT_EQ(framesOf(shown.view), framesOf(fresh.view));
        const QImage drawn = shown.shadow->keptContent();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, fresh.shadow->keptContent());
    }
    // Removes the replaced clock. The current minute is then sent once more, as the shared
    // coordinator would otherwise keep the last minute of the table for the tests that follow.
    SnapshotClock::setSystemSource({});
    emit Cadence::shared().minutes(test::wholeMinute(QDateTime::currentDateTime()));
}
