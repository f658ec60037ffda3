/*
 * Checks how a calendar day is handed to the desktop's calendar application, and how that
 * application is found. The first test injects both the handler look-up and the program runner, so
 * nothing is really started and the recorded runs show what would have been. The second runs
 * itself again in a child process, whose folders name a made-up default handler, and passes if the
 * child's expectations do.
 */
#include "platform/CalendarDayOpener.h"
#include "platform/DefaultApplication.h"
#include "support/PeerProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {

// One program start that the opener asked for, recorded in place of running it.
struct OpenerRun {
    QString program;
    QStringList arguments;
};

DesktopEntries::Entry calendarEntry(const QString& id, const QString& exec)
{
    DesktopEntries::Entry e;
    e.id = id;
    e.exec = exec;
    return e;
}

} // namespace

TEST(CalendarDayOpener, ADayGoesOnTheCommandLineOfKnownHandlersAndFailuresOpenTheApplication)
{
    QList<OpenerRun> runs;
    // The outcome reported for every recorded run; an empty value means that the program could not
    // be started. This and the handler are captured by reference, so assigning to them changes
    // what the opener meets next.
    std::optional<int> exitCode = 0;
    std::optional<DesktopEntries::Entry> handler = calendarEntry("org.gnome.Calendar", "gnome-calendar --gapplication-service");
    CalendarDayOpener opener([&] { return handler; },
                             [&](const QString& program, const QStringList& arguments, std::function<void(std::optional<int>)> done) {
                                 runs.append({program, arguments});
                                 // Reported before the runner returns, so a second run that
                                 // follows a failure is already recorded when open() comes back.
                                 done(exitCode);
                             });

    // 15 February opened on 31 March: that day, as one argument of a list.
    opener.open(QDate(2026, 2, 15));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].program, "gnome-calendar");
    EXPECT_EQ(runs[0].arguments, (QStringList{"--gapplication-service", "--date", "2026-02-15"}));

    // A failing run brings the application up alone, once; so does one that cannot start.
    for (const std::optional<int> failure : {std::optional<int>(1), std::optional<int>()}) {
        runs.clear();
        exitCode = failure;
        opener.open(QDate(2028, 2, 29));
        // The second run fails as well, since the exit code is unchanged; exactly two runs show
        // that the opener does not try a third time.
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0].arguments.mid(1), (QStringList{"--date", "2028-02-29"}));
        EXPECT_EQ(runs[1].arguments, QStringList{"--gapplication-service"});
    }

    // A handler that takes no day is opened alone; without one nothing runs.
    runs.clear();
    exitCode = 0;
    // The quoted part holds a space and has to arrive as one argument, without its quotes.
    handler = calendarEntry("org.example.Planner", "planner \"--a b\"");
    opener.open(QDate(2026, 2, 15));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList{"--a b"});
    runs.clear();
    handler.reset();
    opener.open(QDate(2026, 2, 15));
    opener.openApp();
    EXPECT_TRUE(runs.isEmpty());
}

// GLib reads the user's folders once a process (the product's are set before
// it starts): the look-up runs in a child started on folders of its own.
TEST(CalendarDayOpener, TheHandlerIsTheDesktopsDefaultForCalendarFiles)
{
    // Set only for the child: there the look-up itself is checked, and returning here keeps the
    // child from starting another one.
    if (qEnvironmentVariableIsSet("QV_CALENDAR_HANDLER_CHILD")) {
        // The answer is the entry's id, without the .desktop ending that the list file uses.
        EXPECT_EQ(DefaultApplication::forType(QStringLiteral("text/calendar")), QStringLiteral("org.example.Agenda"));
        EXPECT_FALSE(DefaultApplication::forType(QStringLiteral("application/x-quorvane-nothing")));
        return;
    }
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/config");
    QDir().mkpath(home.path() + "/data/applications");
    QFile list(home.path() + "/config/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/calendar=org.example.Agenda.desktop\n");
    // Closing flushes the text to disk before the child reads it.
    list.close();
    QFile entry(home.path() + "/data/applications/org.example.Agenda.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Agenda\nExec=true %U\nMimeType=text/calendar;\n");
    entry.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("QV_CALENDAR_HANDLER_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/data");
    const qv::test::ChildRun run =
        qv::test::runTestInChild(QStringLiteral("CalendarDayOpener.TheHandlerIsTheDesktopsDefaultForCalendarFiles"), env);
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}
