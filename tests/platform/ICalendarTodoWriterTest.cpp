/*
 * Feeds a small in-memory calendar to rewriteTodo and checks the bytes that come back, line by
 * line and, for completing and reopening, by parsing them again with ICalendarDocument. The input
 * list and the timestamp are shared by both tests, so a case that needs other line ends works on
 * its own copy. Reopening starts from the output of completing, so those two steps must stay in
 * that order.
 */
#include "platform/ICalendarTodoWriter.h"

#include <gtest/gtest.h>

namespace qv::platform::todowritertest {

namespace {

// Two to-dos, so that a change to the second can be checked against an untouched neighbour. The
// second stores its UID with an escaped comma, while the tests look it up as milk,eggs. Its alarm
// has STATUS: inside a description, which catches a rewrite that matches text instead of whole
// properties.
const QByteArray kList = "BEGIN:VCALENDAR\r\n"
                         "VERSION:2.0\r\n"
                         "PRODID:-//Someone//Notes//EN\r\n"
                         "X-WR-CALNAME:Home\r\n"
                         "BEGIN:VTODO\r\n"
                         "UID:other\r\n"
                         "SUMMARY:Keep me\r\n"
                         "DUE;VALUE=DATE:20260401\r\n"
                         "END:VTODO\r\n"
                         "BEGIN:VTODO\r\n"
                         "UID:milk\\,eggs\r\n"
                         "DTSTAMP:20260301T080000Z\r\n"
                         "SUMMARY:A long title folded over\r\n"
                         " two lines\r\n"
                         "DUE;TZID=Europe/Berlin:20260328T093000\r\n"
                         "STATUS:NEEDS-ACTION\r\n"
                         "PERCENT-COMPLETE:40\r\n"
                         "LAST-MODIFIED:20260301T080000Z\r\n"
                         "BEGIN:VALARM\r\n"
                         "ACTION:DISPLAY\r\n"
                         "DESCRIPTION:STATUS:in the alarm\r\n"
                         "TRIGGER:-PT15M\r\n"
                         "END:VALARM\r\n"
                         "END:VTODO\r\n"
                         "END:VCALENDAR\r\n";

const QDateTime stamp(QDate(2026, 3, 28), QTime(10, 0, 5), QTimeZone::utc());

// Returns a reference into doc, so doc must outlive it. An unknown uid gives a shared empty
// component, which makes the comparisons fail without a crash.
const ICalendarComponent& todo(const ICalendarDocument& doc, const QString& uid)
{
    for (const ICalendarComponent& c : doc.components)
        if (c.uid == uid)
            return c;
    static const ICalendarComponent none;
    return none;
}

} // namespace

TEST(ICalendarTodoWriter, CompletingAndReopeningChangesOnlyThatToDo)
{
    ICalendarTodoChange tick;
    tick.completed = true;
    tick.completedAt = stamp;
    tick.stamp = stamp;
    const auto done = rewriteTodo(kList, QStringLiteral("milk,eggs"), tick);
    ASSERT_TRUE(done);
    // Everything outside the to-do, and its other lines, stay as written.
    EXPECT_TRUE(done->startsWith(kList.left(kList.indexOf("BEGIN:VTODO\r\nUID:milk"))));
    EXPECT_TRUE(done->contains("SUMMARY:A long title folded over\r\n two lines\r\n"));
    EXPECT_TRUE(done->contains("DESCRIPTION:STATUS:in the alarm\r\n"));
    // The COMPLETED line must directly follow STATUS; stamp, 10:00:05 UTC, is written as
    // 20260328T100005Z.
    EXPECT_TRUE(done->contains("STATUS:COMPLETED\r\nCOMPLETED:20260328T100005Z\r\n"));
    EXPECT_TRUE(done->contains("PERCENT-COMPLETE:100\r\n"));
    EXPECT_FALSE(done->contains("NEEDS-ACTION"));
    // The input already has one LAST-MODIFIED, so a count of 1 means it was replaced and not added
    // a second time.
    EXPECT_EQ(done->count("LAST-MODIFIED"), 1);
    EXPECT_TRUE(done->contains("DTSTAMP:20260328T100005Z\r\n"));

    const ICalendarDocument doc = ICalendarDocument::parse(*done, ICalendarKind::Todo, QStringLiteral("home"));
    ASSERT_EQ(doc.components.size(), 2u);
    const ICalendarComponent& c = todo(doc, QStringLiteral("milk,eggs"));
    EXPECT_EQ(c.status, QStringLiteral("COMPLETED"));
    EXPECT_EQ(c.completed, stamp);
    EXPECT_EQ(c.lastModified, stamp);
    // Unfolding drops the line break and the one space after it, so "over" and "two" join without
    // a gap.
    EXPECT_EQ(c.summary, QStringLiteral("A long title folded overtwo lines"));
    EXPECT_EQ(todo(doc, QStringLiteral("other")).summary, QStringLiteral("Keep me"));

    ICalendarTodoChange reopen;
    reopen.completed = false;
    reopen.stamp = stamp.addSecs(60);
    const auto open = rewriteTodo(*done, QStringLiteral("milk,eggs"), reopen);
    ASSERT_TRUE(open);
    // This takes a copy because the parsed document is a temporary that is gone after this
    // statement.
    const ICalendarComponent again = todo(ICalendarDocument::parse(*open, ICalendarKind::Todo), QStringLiteral("milk,eggs"));
    EXPECT_EQ(again.status, QStringLiteral("NEEDS-ACTION"));
    EXPECT_FALSE(again.completed);
    EXPECT_FALSE(open->contains("PERCENT-COMPLETE:100"));
}

TEST(ICalendarTodoWriter, DueDatesAreWrittenInTheirOwnForms)
{
    struct Case {
        std::optional<ICalendarTime> due;
        const char* line;
    };
    // The fields are date, optional time, UTC flag and zone name. No time gives VALUE=DATE, the
    // flag gives a trailing Z, a zone gives TZID, and neither gives a bare local time. My:Zone
    // needs quotes because a bare colon would end the parameters and start the value.
    const Case cases[] = {
        {ICalendarTime{QDate(2026, 3, 29), std::nullopt, false, {}}, "DUE;VALUE=DATE:20260329\n"},
        {ICalendarTime{QDate(2026, 3, 29), QTime(9, 30), false, QStringLiteral("Europe/Berlin")}, "DUE;TZID=Europe/Berlin:20260329T093000\n"},
        {ICalendarTime{QDate(2026, 3, 29), QTime(7, 30, 15), true, {}}, "DUE:20260329T073015Z\n"},
        {ICalendarTime{QDate(2026, 3, 29), QTime(9, 30), false, {}}, "DUE:20260329T093000\n"},
        {ICalendarTime{QDate(2026, 3, 29), QTime(9, 30), false, QStringLiteral("My:Zone")}, "DUE;TZID=\"My:Zone\":20260329T093000\n"},
    };
    // A file with plain line ends keeps them.
    QByteArray unix = kList;
    unix.replace("\r\n", "\n");
    for (const Case& c : cases) {
        ICalendarTodoChange move;
        move.due = c.due;
        move.stamp = stamp;
        const auto out = rewriteTodo(unix, QStringLiteral("milk,eggs"), move);
        ASSERT_TRUE(out) << c.line;
        EXPECT_TRUE(out->contains(c.line)) << out->constData();
        // Counting at line starts gives one DUE for the neighbour and one for the moved to-do; 3
        // would mean the old line was left behind.
        EXPECT_EQ(out->count("\nDUE"), 2) << c.line; // the other to-do keeps its own
        EXPECT_FALSE(out->contains('\r'));
    }
    ICalendarTodoChange remove;
    // An empty optional of this type asks for the due line to go, which leaves only the
    // neighbour's DUE.
    remove.due = std::optional<ICalendarTime>();
    remove.stamp = stamp;
    EXPECT_EQ(rewriteTodo(kList, QStringLiteral("milk,eggs"), remove)->count("DUE"), 1);

    // No such to-do, or a year that cannot be written: nothing.
    EXPECT_FALSE(rewriteTodo(kList, QStringLiteral("nobody"), remove));
    // The first half ends inside the second to-do, after its UID but before END:VTODO, so a match
    // that is never closed is refused too.
    EXPECT_FALSE(rewriteTodo(kList.left(kList.size() / 2), QStringLiteral("milk,eggs"), remove));
    ICalendarTodoChange far;
    // QDate accepts the year 10000, but the written date has room for only four year digits.
    far.due = ICalendarTime{QDate(10000, 1, 1), std::nullopt, false, {}};
    far.stamp = stamp;
    EXPECT_FALSE(rewriteTodo(kList, QStringLiteral("milk,eggs"), far));
}

} // namespace qv::platform::todowritertest
