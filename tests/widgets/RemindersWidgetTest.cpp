/*
 * Checks the rules behind the reminders tile as plain functions, without a view or a store. They
 * cover the way from settings to filter and order, from measured heights to rows and gaps, from a
 * due date to its text, and from an edit to its new fields. The last test covers which state the
 * tile shows. Each call gets its input, including the current time, as arguments, so most tests
 * are tables of cases; those on dates and samples also pin language and time zone through
 * InBerlin.
 */
#include "widgets/reminders/RemindersWidget.h"

#include "TileInstance.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/ScopedZone.h"

#include <gtest/gtest.h>

namespace qv::reminderswidgettest {

namespace {

using RW = RemindersWidget;
using Kind = RemindersService::State::Kind;

// English in Berlin, whatever the machine says.
struct InBerlin {
    test::ScopedZone zone{"Europe/Berlin"};
    InBerlin()
    {
        // The language is set first and the caches are dropped afterwards, so that texts and
        // formats made under the former language are not used again. The destructor does the same
        // in the same order.
        qputenv("QVX_LANGUAGE", "en");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~InBerlin()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
};

QDateTime berlin(int y, int m, int d, int h, int min)
{
    // Names the zone outright, so the moment is the same whether or not InBerlin is in force.
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(QByteArray("Europe/Berlin")));
}

ReminderItem item(const QString& id, const QString& title, std::optional<QDateTime> due, int priority = 0, bool timed = true)
{
    ReminderItem i;
    i.id = id;
    i.title = title;
    i.dueDate = due;
    i.priority = priority;
    // An item without a due date never claims a time, whatever timed says.
    i.dueHasTime = due && timed;
    return i;
}

QStringList ids(const QList<ReminderItem>& items)
{
    QStringList out;
    for (const ReminderItem& i : items)
        out << i.id;
    return out;
}

} // namespace

TEST(RemindersWidget, SettingsBecomeAFilterAndAnOrder)
{
    struct Case {
        // The settings, followed by the filter's list, whether completed ones are included, and
        // whether priority decides the order.
        std::initializer_list<std::pair<const char*, QString>> settings;
        std::optional<QString> listID;
        bool completed;
        bool byPriority;
    };
    // Values are matched exactly: "LIST", "true", "1" and "x" all fall back to the default. A list
    // id counts only together with the scope "list", so an id left over from an earlier choice
    // does no harm.
    const Case cases[] = {
        {{}, std::nullopt, false, false},
        {{{"scope", "list"}}, std::nullopt, false, false}, // one list, none chosen: all lists
        {{{"scope", "list"}, {"listID", "home"}}, QStringLiteral("home"), false, false},
        {{{"scope", "LIST"}, {"listID", "home"}}, std::nullopt, false, false},
        {{{"listID", "home"}}, std::nullopt, false, false},
        {{{"showCompleted", "on"}}, std::nullopt, true, false},
        {{{"showCompleted", "true"}}, std::nullopt, false, false},
        {{{"showCompleted", "1"}}, std::nullopt, false, false},
        {{{"sort", "priority"}}, std::nullopt, false, true},
        {{{"sort", "x"}}, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const WidgetInstance i = test::tileInstance(RW::kind, WidgetSize::large, c.settings);
        EXPECT_EQ(RW::filter(&i).listID, c.listID);
        EXPECT_EQ(RW::filter(&i).includeCompleted, c.completed);
        EXPECT_EQ(RW::sortsByPriority(&i), c.byPriority);
    }
}

TEST(RemindersWidget, OrdersByDueDateThenTitleNumbersThenIdOrByPriority)
{
    const QDateTime at = berlin(2026, 3, 28, 9, 0);
    const QList<ReminderItem> items{item("z", "Item 10", at),          item("b", "Item 2", at), item("a", "Item 2", at),
                                    item("none", "Anything", std::nullopt), item("early", "Zebra", at.addSecs(-60))};
    // "early" is due 60 s before the rest and wins despite its title. "Item 2" precedes "Item 10"
    // because the numbers in titles are compared as numbers, the two equal titles fall back to
    // their ids, and the item without a date comes last.
    EXPECT_EQ(ids(RW::sorted(items, false)), (QStringList{"early", "a", "b", "z", "none"}));

    const QList<ReminderItem> ranked{item("p0", "A", at, 0), item("p9", "B", at, 9), item("p5late", "C", at.addDays(1), 5),
                                     item("p5", "D", at, 5), item("p1", "E", at, 1)};
    // 1 is the highest priority and 9 the lowest, while 0 means none and goes last. The two items
    // with 5 are ordered by due date.
    EXPECT_EQ(ids(RW::sorted(ranked, true)), (QStringList{"p1", "p5", "p5late", "p9", "p0"}));
}

TEST(RemindersWidget, RowsThatFitAndTheSpareSpaceTheyShare)
{
    using S = WidgetSize;
    // content is the height to fill and row the height of one row, both as measured; zero stands
    // for not measured yet.
    struct Case {
        S size;
        int total;
        bool compact;
        double content, row;
        int rows;
    };
    const Case cases[] = {
        {S::large, 4, false, 184, 30, 4},
        {S::large, 5, false, 184, 30, 3}, // beside "+2 more"
        {S::large, 4, false, 184, 36.34, 4}, // the gaps close up rather than "+1 more"
        {S::large, 4, false, 184, 38, 3},    // even closed up, the fourth would not fit
        {S::large, 5, false, 0, 0, 3},    // unmeasured: the size's own heights
        {S::large, 1, false, 10, 30, 1},  // nothing fits, but one shows
        {S::large, 3, false, 10, 30, 1},
        {S::huge, 9, false, 0, 0, 4},
        {S::wide, 5, false, 0, 0, 2},     // no header, no "more" line
        {S::tall, 9, true, 0, 0, 4},
    };
    // With four rows of 36.34 the normal gaps need 12 + 22 + 6 + 5 + 145.36 = 190.36, over 184,
    // but without gaps 178.36 fits. With rows of 38 even the sum without gaps is 185, so one row
    // has to go.
    for (const Case& c : cases)
        EXPECT_EQ(RW::fittingRows(c.size, c.total, c.compact, c.content, c.row), c.rows)
            << int(c.size) << " " << c.total << " " << c.content;

    // 184 − (4 × 2 + 22 + 6 + 5 + 3 × 30) = 53, shared by three rows, at most 14 each.
    EXPECT_DOUBLE_EQ(RW::spread(S::large, 3, 0, false, 184, 30), 14);
    // The fixed parts and three rows take 131, which leaves 19 of 150. A third of that is below
    // the limit of 14 and is used as it is.
    EXPECT_DOUBLE_EQ(RW::spread(S::large, 3, 0, false, 150, 30), 19.0 / 3);
    // With 1 as the third argument nothing is spread, although the height is the same as in the
    // first case.
    EXPECT_EQ(RW::spread(S::large, 3, 1, false, 184, 30), 0);
    // 184 − (3 × 4 + 22 + 6 + 5 + 4 × 36.34) = −6.36 over three gaps.
    EXPECT_NEAR(RW::spread(S::large, 4, 0, false, 184, 36.34), -6.36 / 3, 1e-9);
    // A single row, an unmeasured height and the wide size each yield zero.
    EXPECT_EQ(RW::spread(S::large, 1, 0, false, 184, 30), 0);
    EXPECT_EQ(RW::spread(S::large, 3, 0, false, 0, 30), 0);
    EXPECT_EQ(RW::spread(S::wide, 3, 0, false, 184, 30), 0);
}

TEST(RemindersWidget, OverdueRulesAndDueTexts)
{
    InBerlin here;
    // The evening before Berlin changes to summer time, at 2:00 on 29 March, so several of the
    // cases below reach across a day of 23 hours.
    const QDateTime now = berlin(2026, 3, 28, 10, 0);
    // A date without a time is held as midnight. At 10:00 today's midnight is already past, yet
    // such an item becomes overdue only when its day is over.
    const auto allDay = [](int day) { return item("d", "d", berlin(2026, 3, day, 0, 0), 0, false); };
    EXPECT_FALSE(RW::isOverdue(allDay(28), now));
    EXPECT_TRUE(RW::isOverdue(allDay(27), now));
    EXPECT_TRUE(RW::isOverdue(item("t", "t", now.addSecs(-60)), now));
    EXPECT_FALSE(RW::isOverdue(item("t", "t", now.addSecs(60)), now));
    ReminderItem done = item("t", "t", now.addSecs(-60));
    done.isCompleted = true;
    EXPECT_FALSE(RW::isOverdue(done, now));
    EXPECT_FALSE(RW::isOverdue(item("t", "t", now.addSecs(-60)), now, true)); // listed under "_done"
    EXPECT_FALSE(RW::isOverdue(item("n", "n", std::nullopt), now));

    struct Case {
        ReminderItem item;
        bool compact;
        const char* text;
    };
    // Relative texts by real distance: 1:00 tomorrow is 15 hours away and reads in hours, although
    // the date differs. 12:00 tomorrow is 25 hours away and reads as 1 day, and 8:00 on the 30th,
    // 45 hours away, as 2 days. The compact form drops "Today" from a time but keeps "Tomorrow".
    const Case cases[] = {
        {item("n", "n", std::nullopt), false, "No due date"},
        {allDay(28), false, "Today"},
        {allDay(29), true, "Tomorrow"},
        {allDay(31), false, "Mar 31, 2026"},
        {item("t", "t", berlin(2026, 3, 28, 18, 0)), false, "Today 6:00\u202fPM"},
        {item("t", "t", berlin(2026, 3, 28, 18, 0)), true, "6:00\u202fPM"},
        {item("t", "t", berlin(2026, 3, 29, 12, 0)), false, "in 1 day"},
        {item("t", "t", berlin(2026, 3, 29, 12, 0)), true, "in 1 day"},
        {item("t", "t", berlin(2026, 3, 30, 8, 0)), false, "in 2 days"},
        {item("t", "t", berlin(2026, 3, 27, 9, 0)), false, "1 day ago"},
        {item("t", "t", berlin(2026, 3, 29, 1, 0)), false, "in 15 hr."},
    };
    // Both sides get the same narrow space for each plain one, since the kind of space before "PM"
    // depends on the locale data in use.
    for (const Case& c : cases)
        EXPECT_EQ(RW::dueString(c.item, c.compact, now).replace(u' ', u'\u202f'), QString::fromUtf8(c.text).replace(u' ', u'\u202f'))
            << c.text;
}

TEST(RemindersWidget, SamplesAndTheTargetsOfEdits)
{
    InBerlin here;
    const QDateTime now = berlin(2026, 3, 28, 10, 0);
    const QList<ReminderItem> samples = RW::mockItems(now);
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples[1].title, QStringLiteral("Pick up groceries"));
    EXPECT_TRUE(RW::isOverdue(samples[0], now));
    EXPECT_TRUE(RW::sameDay(*samples[1].dueDate, now));
    for (const ReminderItem& s : samples)
        EXPECT_TRUE(s.canEdit && s.dueHasTime && s.editFields && !s.editFields->completed);

    // Ticked: completed now; shown with completed ones only.
    const auto ticked = RW::target(samples[1], ReminderEdit::Action::toggle, now);
    ASSERT_TRUE(ticked.ok());
    EXPECT_TRUE(ticked.value().completed);
    EXPECT_EQ(ticked.value().completionDate, now);
    // Edits are kept by id and laid over the samples. Without completed ones four become three;
    // with them the ticked sample keeps its place at index 1.
    const QHash<QString, ReminderFields> edits{{samples[1].id, ticked.value()}};
    EXPECT_EQ(RW::withEdits(samples, edits, false).size(), 3);
    EXPECT_TRUE(RW::withEdits(samples, edits, true)[1].isCompleted);

    // Moved: tomorrow at the same time; a completed one refuses.
    const auto moved = RW::target(samples[1], ReminderEdit::Action::tomorrow, now);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.value().due->day, 29);
    // The hour is kept by the clock on the wall. The clocks change that night, so adding 24 hours
    // to 18:00 would give 19:00.
    EXPECT_EQ(moved.value().due->hour, 18);
    ReminderItem completed = samples[1];
    // Just the edit fields are changed here, so it is their completed flag that makes the move
    // fail.
    completed.editFields = ticked.value();
    EXPECT_EQ(RW::target(completed, ReminderEdit::Action::tomorrow, now).failure(), ReminderFailure::changed);
    ReminderItem fieldless = samples[1];
    // Without edit fields there is nothing to work out a new state from, which counts as
    // unavailable and not as changed.
    fieldless.editFields.reset();
    EXPECT_EQ(RW::target(fieldless, ReminderEdit::Action::toggle, now).failure(), ReminderFailure::unavailable);

    EXPECT_EQ(RW::failureText(ReminderFailure::changed), QStringLiteral("This reminder changed. Check its current details."));
    for (const ReminderFailure f : {ReminderFailure::unavailable, ReminderFailure::expired, ReminderFailure::save})
        EXPECT_EQ(RW::failureText(f), QStringLiteral("Couldn\u2019t update reminder"));
}

TEST(RemindersWidget, TheStateComesFromASeedInPicturesElseFromTheReading)
{
    using SK = RW::Status::Kind;
    const QList<ReminderItem> some{item("a", "a", std::nullopt)};
    const auto ready = RemindersService::State::ready(some);
    const auto loading = RemindersService::State::of(Kind::loading);
    const auto error = RemindersService::State::error(QStringLiteral("broken"));
    // A known seed outranks the reading: these cases give loading, denied and an error although
    // the state is ready and items are there. An unknown seed yields no status.
    EXPECT_EQ(RW::status(QStringLiteral("loading"), true, ready, some)->kind, SK::loading);
    EXPECT_EQ(RW::status(QStringLiteral("consent"), false, ready, some)->kind, SK::denied);
    EXPECT_EQ(RW::status(QStringLiteral("error"), false, ready, some)->message, QStringLiteral("No connection"));
    EXPECT_FALSE(RW::status(QStringLiteral("other"), true, ready, some));
    // With false as the second argument and no seed, the reading is not consulted, so even loading
    // gives no status.
    EXPECT_FALSE(RW::status(std::nullopt, false, loading, std::nullopt));
    EXPECT_EQ(RW::status(std::nullopt, true, loading, std::nullopt)->kind, SK::loading);
    // Items already in hand outrank loading and errors, so the tile goes on showing them. Denied
    // outranks the items, as access is gone.
    EXPECT_FALSE(RW::status(std::nullopt, true, loading, some));
    EXPECT_EQ(RW::status(std::nullopt, true, error, std::nullopt)->message, QStringLiteral("broken"));
    EXPECT_FALSE(RW::status(std::nullopt, true, error, some));
    EXPECT_EQ(RW::status(std::nullopt, true, RemindersService::State::of(Kind::denied), some)->kind, SK::denied);

    // The same rule for the items: an error keeps the earlier ones, denied withdraws them, and
    // with false as the first argument there are none even when the reading is ready.
    EXPECT_EQ(RW::liveItems(true, error, some), some);
    EXPECT_FALSE(RW::liveItems(true, RemindersService::State::of(Kind::denied), some));
    EXPECT_FALSE(RW::liveItems(false, ready, some));
}

} // namespace qv::reminderswidgettest
