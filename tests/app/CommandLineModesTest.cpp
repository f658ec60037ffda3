/*
 * Starts the built program as a child process for its command-line modes and checks the exit
 * status, the text on both output streams and the files a run writes or leaves alone. A test sets
 * up a temporary folder, stored preferences and, for modes that fetch, a local HTTP server, then
 * calls quorvane(), which waits for the process to end and returns a ProgramRun. Nothing is shared
 * with the child except its arguments, environment variables, files and that server, so whatever a
 * run depends on must be written and closed before the call. Home keeps preferences, data and
 * temporary files away from those of the user running the tests. Exit statuses follow one pattern
 * in the expectations: 0 for success, 1 for a mode that ran and failed, 2 for arguments or input
 * it cannot use.
 */
#include "support/LocalHttpServer.h"
#include "services/custom/ServiceHosts.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one finished run, filled in member order by the braces at the end of quorvane(); a
// new member has to go after these or that return must change with it.
struct ProgramRun {
    // Stays -1 for a run that crashed or was killed, so such a run cannot be taken for one of the
    // program's own statuses 0, 1 and 2.
    int status = -1;
    QString out, err;
};

// Runs the program with the test's environment changed by `edit`; a
// `launcher` (a program and its arguments) runs it in turn. A run still
// going after `waitMs` fails the test and says so.
ProgramRun quorvane(const QStringList& args, const std::function<void(QProcessEnvironment&)>& edit = {},
                    const QStringList& launcher = {}, int waitMs = 60000)
{
    // The process object is local, so the run has to be over, and both streams read, before the
    // function returns.
    QProcess p;
    if (launcher.isEmpty()) {
        p.setProgram(QStringLiteral(QUORVANE_BINARY));
        p.setArguments(args);
    } else {
        // The launcher's own arguments come first, then the program's path, then the program's
        // arguments. The list {"bash", "-c", "\"$0\" --help"} therefore runs bash with the
        // program's path as the next argument, which bash hands to the script as $0.
        p.setProgram(launcher.first());
        p.setArguments(launcher.mid(1) + QStringList{QStringLiteral(QUORVANE_BINARY)} + args);
    }
    // The child starts from a full copy of the test's own environment. A test that needs a
    // variable to be absent must remove it in `edit`; leaving it unmentioned lets an inherited
    // value through.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty std::function throws when called, and the default for `edit` is empty, hence the
    // check.
    if (edit)
        edit(env);
    p.setProcessEnvironment(env);
    p.start();
    // Waiting blocks the calling thread, but QProcess goes on collecting both output streams
    // meanwhile, so a long report does not stall the child on a full pipe.
    if (!p.waitForFinished(waitMs)) {
        ADD_FAILURE() << "the program still ran after " << waitMs / 1000 << " s: " << args.join(u' ').toStdString();
        // The second wait collects the killed process before the QProcess object is destroyed. A
        // killed process does not count as a normal exit, so the status returned below is -1.
        p.kill();
        p.waitForFinished();
    }
    // exitCode() means something only after a normal exit. Both streams are decoded as UTF-8,
    // which the expected texts need for characters such as "·", "→" and "°".
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives the last line that is not empty: "a\nb\n" yields "b", because the empty piece after the
// final line break is skipped. Tests use it for a result line that other messages may precede;
// those that compare the whole stream also prove that nothing else was printed.
QString lastLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons with
// stored bytes therefore use content that is not empty, so a deleted file fails them.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A private temporary folder, preferences and data folder for one run.
struct Home {
    // Deletes the whole tree when the Home goes out of scope, so a Home has to outlive the runs
    // that use it and the checks on the files they wrote.
    QTemporaryDir root;
    QString temp() const { return root.filePath(QStringLiteral("tmp")); }
    QString config() const { return root.filePath(QStringLiteral("config")); }
    Home()
    {
        // These folders exist before the program starts, because tests write defaults.json
        // straight into config/quorvane and opening a file for writing creates no folders. The
        // data folder is left out on purpose of the setup: a test that stores something there
        // makes it first.
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        QDir(root.path()).mkpath(QStringLiteral("config/quorvane"));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        // Qt expects the runtime folder to be open to its owner alone and prints a warning
        // otherwise. That warning would land on standard error and break the tests that compare
        // the whole stream.
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Changes only the environment passed in, never that of the test process. Call it first inside
    // an `edit` function: a later insert of the same name replaces the value set here, as the test
    // with a missing TMPDIR needs.
    void apply(QProcessEnvironment& env) const
    {
        // Qt takes its temporary folder from TMPDIR on Unix, which is why a look into temp() after
        // a run shows what the program left there.
        env.insert(QStringLiteral("TMPDIR"), temp());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), root.filePath(QStringLiteral("data")));
    }
};

} // namespace

// The reports run in the test's own environment, without a Home. The number of themes is left open
// after "themes=", so adding a theme does not break the test, while adding a widget kind or a size
// does.
TEST(CommandLineModes, ReportsPrintAndExitZero)
{
    const ProgramRun counts = quorvane({QStringLiteral("--counts")});
    EXPECT_EQ(counts.status, 0);
    EXPECT_TRUE(counts.out.startsWith(QStringLiteral("widgets=64 sizes=10 themes="))) << counts.out.toStdString();
    EXPECT_TRUE(counts.out.endsWith(QLatin1Char('\n')));

    // The held widgets raise the count from 64 to 66. The space after the number closes it, so a
    // count of 660 would not match.
    const ProgramRun held = quorvane({QStringLiteral("--counts"), QStringLiteral("--with-held-widgets")});
    EXPECT_TRUE(held.out.startsWith(QStringLiteral("widgets=66 ")));

    const ProgramRun version = quorvane({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("quorvane ")));
}

// A failed capture says why after its fields, writes nothing, and a path with a
// line break in it stays on its one result line.
TEST(CommandLineModes, FailuresSayWhy)
{
    // Holds one empty folder named "folder" before the runs and must hold exactly that afterwards.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        QStringList args;
        QString want;
    };
    // Two levels above the file are missing too, so a run that created folders for its output
    // would show up in the listing at the end.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.png"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    // The text after the line break imitates a successful result line. Printed raw, this path
    // would put a second line starting with "widget ok=true" on standard error.
    const QString broken = dir.filePath(QStringLiteral("no\nwidget ok=true kind=clock size=large"));
    const Case cases[] = {
        {{QStringLiteral("--snapshot-widget"), missing, QStringLiteral("clock"), QStringLiteral("large")},
         QStringLiteral("widget ok=false kind=clock size=large reason=the output folder does not exist\n")},
        {{QStringLiteral("--snapshot-widget"), folder, QStringLiteral("clock")},
         QStringLiteral("widget ok=false kind=clock size=default reason=the output path is a folder\n")},
        {{QStringLiteral("--snapshot-widget"), dir.filePath(QStringLiteral("x.png")), QStringLiteral("nosuchkind")},
         QStringLiteral("widget ok=false kind=nosuchkind size=default reason=unknown widget kind\n")},
        {{QStringLiteral("--snapshot"), folder},
         QStringLiteral("--snapshot ok=false path=%1 theme=default reason=the output path is a folder\n").arg(folder)},
        {{QStringLiteral("--snapshot-widget"), broken + QStringLiteral("/x.png"), QStringLiteral("clock\r\x1b")},
         QStringLiteral("widget ok=false kind=clock\\r\\u{1b} size=default reason=unknown widget kind\n")},
        {{QStringLiteral("--snapshot"), broken + QStringLiteral("/x.png")},
         QStringLiteral("--snapshot ok=false path=%1/no\\nwidget ok=true kind=clock size=large/x.png theme=default "
                        "reason=the output folder does not exist\n").arg(dir.path())},
        {{QStringLiteral("--snapshot-widget"), dir.filePath(QStringLiteral("x.png")), QStringLiteral("nope"), QStringLiteral("--live")},
         QStringLiteral("widget live ok=false kind=nope reason=unknown widget kind\n")},
    };
    for (const Case& c : cases) {
        const ProgramRun r = quorvane(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        // Counting fields from the end, the last one is the empty piece after the final line
        // break, so starting at -2 gives the last line with its break. For "note\nwidget
        // ok=false\n" that is "widget ok=false\n"; output without the final break would fail.
        EXPECT_EQ(r.err.section(QLatin1Char('\n'), -2), c.want.chopped(1) + QLatin1Char('\n')) << c.args.join(' ').toStdString();
        // With the multiline option ^ matches at the start of every line, so the count covers all
        // of standard error. The letters and spaces allowed before "ok=" let "widget live ok="
        // count as well. A path that broke its line would raise the count to 2.
        static const QRegularExpression resultLine(QStringLiteral("^(widget|--snapshot)[a-z ]* ok="), QRegularExpression::MultilineOption);
        EXPECT_EQ(r.err.count(resultLine), 1) << r.err.toStdString();
    }
    // The listing shows that no x.png was written and that neither the missing folders nor the one
    // with a line break in its name were created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("folder")});
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(CommandLineModes, WidgetPictureOfABuiltKind)
{
    QTemporaryDir dir;
    // The file and the data folder used below share one temporary folder, so the closing check can
    // look where the program would have stored an arrangement.
    const QString path = dir.filePath(QStringLiteral("clock.png"));
    const ProgramRun r = quorvane({QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large"),
                                   QStringLiteral("--set"), QStringLiteral("style=digital")},
                                  [&](QProcessEnvironment& env) {
                                      // A fixed time keeps the picture from depending on when the
                                      // test runs.
                                      env.insert(QStringLiteral("QVN_TIME"), QStringLiteral("10:09"));
                                      env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), dir.filePath(QStringLiteral("data")));
                                  });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lastLine(r.err), QStringLiteral("widget ok=true kind=clock size=large"));
    const QImage picture(path);
    // The side of 504 pixels equals (204 + 48) × 2, the same figure the doubled live capture
    // further down gives for a large tile.
    EXPECT_EQ(picture.size(), QSize(504, 504));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/grid.json")))); // captures leave the user's data alone
}

// The General page's Desktop group shows the Show Desktop row only when asked for.
TEST(CommandLineModes, GeneralPictureWithTheShowDesktopOption)
{
    Home home;
    // Runs the capture once and returns the picture's height, which it reads before returning. The
    // next call may therefore overwrite the same general.png.
    const auto height = [&](const QStringList& extra) {
        const QString path = home.root.filePath(QStringLiteral("general.png"));
        const ProgramRun r = quorvane(QStringList{QStringLiteral("--snapshot-general"), path} + extra, [&](QProcessEnvironment& env) {
            home.apply(env);
            // Opens the page that holds the row under test; on another page the option would have
            // nothing to make taller.
            env.insert(QStringLiteral("QVX_SETTINGS_PAGE"), QStringLiteral("desktop"));
        });
        EXPECT_EQ(lastLine(r.err), QStringLiteral("general ok=true path=") + path);
        const QImage picture(path);
        // The width is fixed, so an extra row can only show in the height, which is what the
        // comparison below relies on.
        EXPECT_EQ(picture.width(), 920);
        return picture.height();
    };
    EXPECT_GT(height({QStringLiteral("--show-desktop-option")}), height({}));
}

// The Settings & Design picture shows the page the user last chose, as the
// window would; the variable still forces one.
TEST(CommandLineModes, GeneralPictureShowsTheStoredPage)
{
    Home home;
    const QString prefs = home.config() + QStringLiteral("/quorvane/defaults.json");
    const auto height = [&](const QByteArray& stored, const QString& forced) {
        // Truncating matters because the same file is rewritten by each call: without it the
        // shorter "{}" would leave the tail of the previous, longer text behind.
        QFile file(prefs);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
        // The file object lives until the lambda ends, so it must be closed here; otherwise the
        // bytes could still sit in its buffer when the program reads the preferences.
        file.close();
        const QString path = home.root.filePath(QStringLiteral("general.png"));
        const ProgramRun r = quorvane({QStringLiteral("--snapshot-general"), path}, [&](QProcessEnvironment& env) {
            home.apply(env);
            if (!forced.isEmpty())
                env.insert(QStringLiteral("QVX_SETTINGS_PAGE"), forced);
        });
        EXPECT_EQ(lastLine(r.err), QStringLiteral("general ok=true path=") + path);
        EXPECT_EQ(readAll(prefs), stored); // read, never written
        return QImage(path).height();
    };
    // Empty preferences give the page shown when the user has chosen none. The last check finds
    // the same height for the page named "look".
    const int look = height("{}", {});
    const int storedDesktop = height("{\"quorvane.settings.page\":\"desktop\"}", {});
    // Guards the other comparisons: if the two pages had equal heights, the equalities below would
    // hold whichever page was drawn.
    EXPECT_NE(storedDesktop, look);
    EXPECT_EQ(storedDesktop, height("{}", QStringLiteral("desktop")));
    // Stored and forced page disagree here, and the height shows that the variable wins.
    EXPECT_EQ(height("{\"quorvane.settings.page\":\"desktop\"}", QStringLiteral("look")), look);
}

// Report and capture modes read the preferences and never write them: the
// file stays byte for byte, and the temporary folder is left empty.
TEST(CommandLineModes, ModesLeaveNothingBehind)
{
    const Home home;
    const QString prefs = home.config() + QStringLiteral("/quorvane/defaults.json");
    const QByteArray stored = "{\"quorvane.appLanguage\":\"fr\"}";
    {
        // The inner scope closes the file, and so writes it out, before the first run starts.
        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    const QString out = home.root.filePath(QStringLiteral("out.png"));
    // Reports, still captures and one capture that must fail share the same preferences and
    // temporary folder, so something left by an early run would still be found after a later one.
    const QList<QStringList> runs = {
        {QStringLiteral("--counts")},
        {QStringLiteral("--list-sizes")},
        {QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock")},
        {QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock"), QStringLiteral("--bare")},
        {QStringLiteral("--snapshot"), out},
        {QStringLiteral("--snapshot-widget"), home.root.filePath(QStringLiteral("none/x.png")), QStringLiteral("clock")},
    };
    for (const QStringList& args : runs) {
        const ProgramRun r = quorvane(args, [&](QProcessEnvironment& env) { home.apply(env); });
        // Status 1 is allowed because the last run names a folder that does not exist. Status 2,
        // used for arguments the program cannot take, is not.
        EXPECT_LE(r.status, 1) << args.join(' ').toStdString();
        EXPECT_EQ(readAll(prefs), stored) << args.join(' ').toStdString();
        // The folder has to be wholly empty after each run, which is stricter than the live and
        // panel tests, where only names containing "qvn-" count.
        EXPECT_TRUE(QDir(home.temp()).isEmpty()) << args.join(' ').toStdString() << " left "
                                                 << QDir(home.temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    }
    // Looks at the folder as well as the file's bytes, so a lock file, backup or second store
    // beside defaults.json is found too.
    EXPECT_EQ(QDir(home.config() + QStringLiteral("/quorvane")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
}

// A capture whose own temporary folder cannot be made says so; the message
// does not read as the user's arrangement failing.
TEST(CommandLineModes, NoTemporaryFolderForTheCapture)
{
    // Only the temporary folder is broken in this run; preferences, data and runtime folder are
    // those of an ordinary Home.
    const Home home;
    const ProgramRun r = quorvane({QStringLiteral("--snapshot"), home.root.filePath(QStringLiteral("out.png"))},
                                  [&](QProcessEnvironment& env) {
                                      home.apply(env);
                                      // Replaces the TMPDIR that apply() has just set, so the
                                      // order of these two calls matters. The folder named here is
                                      // never created.
                                      env.insert(QStringLiteral("TMPDIR"), home.root.filePath(QStringLiteral("missing")));
                                  });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(lastLine(r.err).startsWith(QStringLiteral("--snapshot ok=false path=")));
    // The match stops at the opening parenthesis, leaving the detail that follows it free to vary.
    EXPECT_TRUE(lastLine(r.err).contains(QStringLiteral(" reason=no temporary folder for the capture's stores ("))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("arrangement"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.root.filePath(QStringLiteral("out.png"))));
}

// Without a window system the application says so in one line and exits 1.
TEST(CommandLineModes, NoDisplay)
{
    const Home home;
    // No arguments means an ordinary start of the application, not a report or capture mode.
    const ProgramRun r = quorvane({}, [&](QProcessEnvironment& env) {
        home.apply(env);
        // Qt can choose its window system from any of these, so one left over from the desktop
        // running the tests could let the application start and stay open until the time limit.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
    });
    EXPECT_EQ(r.status, 1);
    // Comparing the whole stream shows that the program gives its own message before Qt prints
    // anything about a platform it could not load.
    EXPECT_EQ(r.err, QStringLiteral("quorvane: no display\n"));
    EXPECT_TRUE(r.out.isEmpty());
}

namespace {

// The PNG colour type: 2 is RGB, 6 is RGBA.
int pngColourType(const QString& path)
{
    // A PNG file begins with an 8-byte signature, then the header chunk's length (4), its name
    // (4), width (4), height (4) and bit depth (1): 8 + 4 + 4 + 4 + 4 + 1 = 25, the index of the
    // colour type. Reading the file itself avoids relying on the format QImage picks when loading.
    // A missing or shorter file gives -1.
    const QByteArray bytes = readAll(path);
    return bytes.size() > 25 ? int(quint8(bytes[25])) : -1;
}

// The largest difference in any one colour channel; alpha is ignored. For (10, 20, 30) and (12,
// 20, 41) the differences are 2, 0 and 11, so the result is 11. The tests take up to 3 as the same
// colour and more than 8 as a different one; a value from 4 to 8 satisfies neither check, so an
// unclear result fails.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// All lines of standard error in the order printed, without empty ones. The panel test reads
// meaning from the position of a line, so the order must be kept.
QStringList errLines(const ProgramRun& run)
{
    return run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The panel capture needs an X display: the one the tests run under, else a
// private virtual one; none when neither is there.
std::optional<QStringList> displayLauncher()
{
    // An empty list still counts as an answer: the capture can run directly, with no launcher in
    // front. Only nullopt means that there is no display to be had. An empty DISPLAY is treated
    // like an unset one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringList{};
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        return std::nullopt;
    // -a picks a free server number, so test runs side by side do not collide. The screen settings
    // after -s must stay one argument, since xvfb-run hands them on to the server.
    return QStringList{xvfb, QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1440x900x24")};
}

// Used after Home::apply in the same `edit` function. It does not set DISPLAY: either the variable
// is inherited, or xvfb-run sets it for the program it starts.
void onDisplay(QProcessEnvironment& env)
{
    // The tests draw off screen; the panel capture needs the real window system.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QVN_SETTLE"), QStringLiteral("3"));
}

} // namespace

// The live capture runs off screen with no display: a window of the larger of
// both frames plus 48 points, the tile at its top-left, at the window's pixel ratio.
TEST(CommandLineModes, LiveWidgetCapture)
{
    const Home home;
    // One capture: `name` becomes both the file name and the key of the picture, `extra` is added
    // after the common arguments, and `env` is set after the common variables.
    struct Case {
        const char* name;
        QStringList extra;
        QList<std::pair<QString, QString>> env;
        QSize size;
    };
    // The large tile is 204 × 204 and the wide one 204 × 96, so the larger of both frames is 204
    // each way and the window 204 + 48 = 252. QVN_SCALE enlarges the tile but not the window, so
    // its picture stays 252 wide; QT_SCALE_FACTOR changes the pixel ratio, giving 252 × 2 = 504.
    const Case cases[] = {
        {"clear", {QStringLiteral("--resize-to"), QStringLiteral("wide")}, {}, {252, 252}},
        {"frosted", {QStringLiteral("--frosted")}, {}, {252, 252}},
        {"frostedResized", {QStringLiteral("--frosted"), QStringLiteral("--resize-to"), QStringLiteral("wide")}, {}, {252, 252}},
        {"frostedScaled", {QStringLiteral("--frosted")}, {{QStringLiteral("QVN_SCALE"), QStringLiteral("2")}}, {252, 252}},
        {"doubled", {}, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}, {504, 504}},
    };
    QHash<QString, QImage> pictures;
    for (const Case& c : cases) {
        const QString path = home.root.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        const ProgramRun r = quorvane(
            QStringList{QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large"),
                        QStringLiteral("--live")} + c.extra,
            [&](QProcessEnvironment& env) {
                home.apply(env);
                // Both variables are removed so that the program has to go off screen by itself;
                // an inherited platform setting would hide a live capture that needs a display.
                env.remove(QStringLiteral("DISPLAY"));
                env.remove(QStringLiteral("QT_QPA_PLATFORM"));
                env.insert(QStringLiteral("QVN_SETTLE"), QStringLiteral("3"));
                // The hands stand still, away from the points compared: a hand
                // sweeping over (230, 230) once a minute would change its colour.
                env.insert(QStringLiteral("QVN_TIME"), QStringLiteral("10:09"));
                // Set last, so a case can override the common variables above.
                for (const auto& [name, value] : c.env)
                    env.insert(name, value);
            });
        EXPECT_EQ(r.status, 0) << c.name << r.err.toStdString();
        // The whole stream must be this one line, so a warning from any part of the live tile
        // fails the case.
        EXPECT_EQ(r.err, QStringLiteral("widget live ok=true kind=clock\n")) << c.name;
        // Type 2 shows that the live picture is stored without an alpha channel, unlike the panel
        // capture, which must have one.
        EXPECT_EQ(pngColourType(path), 2) << c.name;
        pictures[QString::fromLatin1(c.name)] = QImage(path);
        EXPECT_EQ(pictures[QString::fromLatin1(c.name)].size(), c.size) << c.name;
    }
    // The references point into the hash, where inserting a key may move entries. The loop has
    // already added all five names, so looking them up with [] inserts nothing and the references
    // stay valid.
    const QImage& frosted = pictures[QStringLiteral("frosted")];
    const QImage& resized = pictures[QStringLiteral("frostedResized")];
    const QImage& scaled = pictures[QStringLiteral("frostedScaled")];
    // Resized to wide, the tile shrank to 204 × 96 from the top-left: (100, 150)
    // is wallpaper there, as in the clear picture resized alike.
    EXPECT_GT(distance(frosted.pixel(100, 150), resized.pixel(100, 150)), 8);
    // The point (100, 150) is inside the 204 × 204 tile but below the 96 points of the wide one,
    // so it tells whether the frosted tile really shrank or left part of its old area behind.
    EXPECT_LE(distance(resized.pixel(100, 150), pictures[QStringLiteral("clear")].pixel(100, 150)), 3);
    // Right of and below the tile lies wallpaper, unless the tile is doubled.
    EXPECT_LE(distance(frosted.pixel(230, 230), resized.pixel(230, 230)), 3);
    // The point (230, 230) is outside a tile of 204 but inside one of 408, which is 204 doubled.
    // The window ends at 252, so it is still in the picture.
    EXPECT_GT(distance(frosted.pixel(230, 230), scaled.pixel(230, 230)), 8);

    // The live form refuses a missing output folder too, and must neither create it nor leave its
    // own temporary stores behind.
    const ProgramRun missing = quorvane({QStringLiteral("--snapshot-widget"), home.root.filePath(QStringLiteral("none/x.png")),
                                         QStringLiteral("clock"), QStringLiteral("--live")},
                                        [&](QProcessEnvironment& env) {
                                            home.apply(env);
                                            env.insert(QStringLiteral("QVN_SETTLE"), QStringLiteral("0"));
                                        });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, QStringLiteral("widget live ok=false kind=clock reason=the output folder does not exist\n"));
    EXPECT_FALSE(QFileInfo::exists(home.root.filePath(QStringLiteral("none"))));
    // Only names containing "qvn-" count here; other entries in the temporary folder do not fail
    // the test.
    EXPECT_TRUE(QDir(home.temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("qvn-")).isEmpty());
}

// Captures the clock as a real desktop panel with three values of QVN_LAYERS, then checks two
// refusals, a widget without a desktop panel and an unknown kind. It fails instead of skipping
// when no display can be had, so a machine without one cannot pass by running nothing.
TEST(CommandLineModes, DesktopPanelCapture)
{
    const auto launcher = displayLauncher();
    // FAIL() leaves the test at once, so each later *launcher has a value to read.
    if (!launcher)
        FAIL() << "no X display and no xvfb-run";
    const Home home;
    // The starter arrangement's weather tile is live beside the clock: its
    // hosts are a closed port on this machine and its notes stay quiet.
    {
        // The preferences are closed at the end of this scope, before the first run reads them.
        QFile prefs(home.config() + QStringLiteral("/quorvane/defaults.json"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        // The text starts as "{", one character long. The size check below therefore adds a comma
        // before each entry except the first, which keeps the result valid JSON.
        QByteArray json = "{";
        for (const char* host : {"forecast", "airQuality", "reverseGeocoding", "ipProviders.1", "ipProviders.2",
                                 "ipProviders.3"})
            json += QByteArray(json.size() > 1 ? "," : "") + "\"quorvane.weather.host." + host
                + "\": \"http://127.0.0.1:9\"";
        prefs.write(json + "}");
    }
    const QString path = home.root.filePath(QStringLiteral("panel.png"));
    const QStringList args{QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large"),
                           QStringLiteral("--panel")};
    // The panel's place on the screen may be any number, even a negative one, but its size may
    // not: 204 for the tile plus a margin of 22 on both sides, 204 + 2 × 22 = 248. The wanted size
    // at the end is that of the tile alone.
    static const QRegularExpression panelLine(QStringLiteral(
        R"(^panel frame=Optional\(\(-?\d+\.\d+, -?\d+\.\d+, 248\.0, 248\.0\)\) content=\(0\.0, 0\.0, 248\.0, 248\.0\) )"
        R"(instance=large want=Optional\(\(204\.0, 204\.0\)\)$)"));

    // Only the value "1" turns the extra list of layers on; an empty value and "true" must both
    // leave it out.
    for (const char* layers : {"", "true", "1"}) {
        // All rounds write to the same path. Removing the old picture first means that a round
        // which writes none cannot pass on the previous one.
        QFile::remove(path);
        const ProgramRun r = quorvane(args, [&](QProcessEnvironment& env) {
            home.apply(env);
            onDisplay(env);
            // The weather tile's notes would otherwise land on standard error, where the first
            // line has to be the panel's and the lines between first and last are taken for the
            // list of layers.
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvane.weather*=false"));
            env.insert(QStringLiteral("QVN_LAYERS"), QString::fromLatin1(layers));
        }, *launcher);
        const QStringList lines = errLines(r);
        EXPECT_EQ(r.status, 0) << layers << r.err.toStdString();
        // Stops the test before first(), last() and the slice below when there are not at least a
        // panel line and a result line.
        ASSERT_GE(lines.size(), 2) << r.err.toStdString();
        EXPECT_TRUE(panelLine.match(lines.first()).hasMatch()) << lines.first().toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("widget panel ok=true kind=clock"));
        // Everything between the first and the last line. Five lines give the three in the middle;
        // two lines give an empty list.
        const QStringList census = lines.mid(1, lines.size() - 2);
        if (qstrcmp(layers, "1") == 0) {
            // The space or line end after ×1 keeps a count such as ×10 from matching, so the
            // pattern asks for exactly one host view.
            EXPECT_EQ(census.filter(QRegularExpression(QStringLiteral("^qv::WidgetHostView ×1( |$)"))).size(), 1)
                << r.err.toStdString();
            // The list is sorted as a copy and compared with the original, which checks that the
            // program prints it in a fixed order.
            QStringList sorted = census;
            sorted.sort();
            EXPECT_EQ(census, sorted);
        } else {
            EXPECT_TRUE(census.isEmpty()) << layers << r.err.toStdString();
        }
        // The panel's 22-point margin is transparent; the tile inside is not.
        const QImage picture(path);
        // The tile covers 22 up to 226 in both directions. Of the points below, (12, 124) is in
        // the left margin, (124, 240) in the bottom one and the other two in corners, while (124,
        // 124) is the middle of the tile.
        EXPECT_EQ(picture.size(), QSize(248, 248));
        EXPECT_EQ(pngColourType(path), 6);
        for (const QPoint p : {QPoint(2, 2), QPoint(12, 124), QPoint(124, 240), QPoint(245, 245)})
            EXPECT_EQ(qAlpha(picture.pixel(p)), 0) << p.x() << "," << p.y();
        EXPECT_GT(qAlpha(picture.pixel(124, 124)), 0);
    }

    // A widget shown only on the lock screen gets no desktop panel.
    QFile::remove(path);
    // The arguments are those of the successful runs plus one setting, so the refusal can only
    // come from lockOnly.
    const ProgramRun lockOnly = quorvane(args + QStringList{QStringLiteral("--set"), QStringLiteral("lockOnly=1")},
                                         [&](QProcessEnvironment& env) {
                                             home.apply(env);
                                             onDisplay(env);
                                             env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvane.weather*=false"));
                                         }, *launcher);
    EXPECT_EQ(lockOnly.status, 1);
    // The identifier differs from run to run, so only its form is checked: capital hexadecimal
    // digits in groups of 8, 4, 4, 4 and 12. The listed instances are fixed in number and order,
    // and a large clock appears twice among them.
    static const QRegularExpression noPanel(QStringLiteral(
        R"(^no panel for [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12} size=large )"
        R"(instances=\["clock:large", "weather:wide", "calendar:small", "battery:small", "clock:large"\]$)"));
    const QStringList lines = errLines(lockOnly);
    // The count is asserted first because the next checks index both lines.
    ASSERT_EQ(lines.size(), 2) << lockOnly.err.toStdString();
    EXPECT_TRUE(noPanel.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("widget panel ok=false kind=clock"));
    EXPECT_FALSE(QFile::exists(path));

    // An unknown kind is turned down with the result line alone: no panel line and no list of
    // instances come before it.
    const ProgramRun unknown = quorvane({QStringLiteral("--snapshot-widget"), path, QStringLiteral("nope"), QStringLiteral("--panel")},
                                        [&](QProcessEnvironment& env) {
                                            home.apply(env);
                                            onDisplay(env);
                                            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvane.weather*=false"));
                                        }, *launcher);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("widget panel ok=false kind=nope reason=unknown widget kind\n"));
    EXPECT_FALSE(QFile::exists(path));
}

// Without a display the modes that need the window system fail before it is
// touched: the panel capture in its result line, a report in its name and why
// (nothing on standard output).
TEST(CommandLineModes, WindowSystemModesWithoutDisplay)
{
    // One Home and one output path serve all the runs below, since none of them may write a
    // picture.
    const Home home;
    const QString path = home.root.filePath(QStringLiteral("panel.png"));
    // Each entry pairs the arguments with the last line expected on standard error. The panel
    // capture answers in the result-line form of the captures, the two probes with their own name
    // without the leading dashes.
    const std::pair<QStringList, QString> modes[] = {
        {{QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("--panel")},
         QStringLiteral("widget panel ok=false kind=clock reason=no display")},
        {{QStringLiteral("--probe-wallpaper")}, QStringLiteral("probe-wallpaper: no display")},
        {{QStringLiteral("--probe-skylight-hold"), QStringLiteral("1")}, QStringLiteral("probe-skylight-hold: no display")},
    };
    for (const auto& [args, want] : modes) {
        // None at all, or one that names no running server.
        for (const char* display : {"", ":4711"}) {
            const ProgramRun r = quorvane(args, [&](QProcessEnvironment& env) {
                home.apply(env);
                for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                    env.remove(QString::fromLatin1(name));
                // True for any text that is not empty. For the first value the variable stays
                // removed, so "no display at all" is tested and not "a display with an empty
                // name".
                if (*display)
                    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
            });
            EXPECT_EQ(r.status, 1) << display << args.first().toStdString();
            // Only the last line is compared, because a library may report the failed connection
            // before it.
            EXPECT_EQ(lastLine(r.err), want) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(path));
}

// Both captures leave the user's preferences and arrangement byte for byte as
// they were, and no file of theirs in the temporary folder.
TEST(CommandLineModes, LiveAndPanelCapturesLeaveTheUsersFilesAlone)
{
    const Home home;
    const QString prefs = home.config() + QStringLiteral("/quorvane/defaults.json");
    const QString grid = home.root.filePath(QStringLiteral("data/grid.json"));
    // Home makes no data folder, and without it opening grid.json for writing would fail.
    QDir(home.root.path()).mkpath(QStringLiteral("data"));
    // Both stores hold valid content, so the captures have something of the user's to read and
    // could change it.
    const QByteArray storedPrefs = "{\"quorvane.animatesWhenCovered\":true}";
    const QByteArray storedGrid = "{\"instances\":[]}";
    for (const auto& [file, bytes] : {std::pair{prefs, storedPrefs}, std::pair{grid, storedGrid}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString out = home.root.filePath(QStringLiteral("out.png"));
    // Each entry holds the program's arguments and the launcher for them. The live capture gets an
    // empty launcher because it needs no display.
    QList<std::pair<QStringList, QStringList>> runs = {
        {{QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock"), QStringLiteral("--live"),
          QStringLiteral("--resize-to"), QStringLiteral("small")}, {}},
    };
    // The panel capture joins only where a display can be had. Without one this test still checks
    // the live capture, while the panel test above fails.
    if (const auto launcher = displayLauncher())
        runs.append({{QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock"), QStringLiteral("--panel"),
                      QStringLiteral("--resize-to"), QStringLiteral("small")}, *launcher});
    for (const auto& [args, launcher] : runs) {
        const ProgramRun r = quorvane(args, [&](QProcessEnvironment& env) {
            home.apply(env);
            onDisplay(env);
            // onDisplay() leaves an inherited DISPLAY in place, so it is taken away again for the
            // live capture alone. The lambda captures the structured binding `args`, which the
            // language allows from C++20 on.
            if (args.contains(QStringLiteral("--live")))
                env.remove(QStringLiteral("DISPLAY"));
        }, launcher);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(readAll(prefs), storedPrefs) << args.join(' ').toStdString();
        EXPECT_EQ(readAll(grid), storedGrid) << args.join(' ').toStdString();
        EXPECT_TRUE(QDir(home.temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("qvn-")).isEmpty())
            << args.join(' ').toStdString();
    }
}

// Draws the application icon and probes single pixels for its outline, then tries three places
// where no picture can be written.
TEST(CommandLineModes, AppIconPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    const ProgramRun ok = quorvane({QStringLiteral("--icon"), path});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(lastLine(ok.err), QStringLiteral("icon ok=true path=%1").arg(path));
    const QImage icon(path);
    // Asserted, because the probes below reach up to (1023, 1023) and would be outside a smaller
    // or missing picture.
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    // Transparent in the corners and the margin, opaque inside the rounded square.
    for (const QPoint p : {QPoint(0, 0), QPoint(1023, 1023), QPoint(50, 512), QPoint(110, 110)})
        EXPECT_EQ(qAlpha(icon.pixel(p)), 0) << p.x() << "," << p.y();
    // On the middle row the picture is clear at x = 50 and opaque at x = 150, so the left edge of
    // the shape must lie between them. Alpha has to be exactly 0 or 255, so a faint shadow
    // reaching one of the points fails too.
    for (const QPoint p : {QPoint(512, 512), QPoint(150, 512), QPoint(512, 900)})
        EXPECT_EQ(qAlpha(icon.pixel(p)), 255) << p.x() << "," << p.y();

    // Places a picture cannot go: each says why and leaves nothing.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // A named pipe gets past both path checks, since its folder exists and it is no folder itself,
    // and so reaches the writing step. Opening a pipe for writing normally waits for a reader; a
    // run that did so would hang until the time limit.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
    const struct {
        QString path, reason;
    } refused[] = {
        {dir.filePath(QStringLiteral("missing/icon.png")), QStringLiteral("the output folder does not exist")},
        {dir.filePath(QStringLiteral("folder")), QStringLiteral("the output path is a folder")},
        {pipe, QStringLiteral("the picture could not be written")},
    };
    for (const auto& c : refused) {
        const ProgramRun r = quorvane({QStringLiteral("--icon"), c.path});
        EXPECT_EQ(r.status, 1) << c.path.toStdString();
        // Compares only the start of the line, so a reason may go on with more detail.
        EXPECT_TRUE(lastLine(r.err).startsWith(QStringLiteral("icon ok=false path=%1 reason=%2").arg(c.path, c.reason)))
            << r.err.toStdString();
    }
    // A picture saved under another name and then moved into place would have replaced the pipe
    // with an ordinary file.
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST(CommandLineModes, RenderBadges)
{
    QTemporaryDir dir;
    // None of the three folders exists. This mode is expected to create them, unlike the captures,
    // which refuse a missing output folder.
    const QString folder = dir.filePath(QStringLiteral("a/b/badges"));
    // Tracing and lighting every badge takes some 35 s of processor time: on
    // two loaded cores that is more than a minute.
    const ProgramRun r = quorvane({QStringLiteral("--render-badges"), folder}, {}, {}, 240000);
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("failed:")));
    // The program's own count is compared with the files found, so the test needs no fixed number
    // and follows along when badges are added.
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_EQ(lastLine(r.out), QStringLiteral("rendered %1 badges to %2").arg(written.size()).arg(folder));
    // Five badges are opened as a sample: transparent in the corner, opaque in the middle, 320
    // pixels each way. The others are only counted.
    for (const QString& id : {QStringLiteral("clock"), QStringLiteral("analogclock"), QStringLiteral("weather"),
                              QStringLiteral("general"), QStringLiteral("appearance")}) {
        const QImage badge(QDir(folder).filePath(id + QStringLiteral(".png")));
        ASSERT_EQ(badge.size(), QSize(320, 320)) << id.toStdString();
        EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(badge.pixel(160, 160)), 255);
    }

    // Onto a file: nothing can be written, every badge is named, and the run fails.
    const QString file = dir.filePath(QStringLiteral("file"));
    // Creates an empty file where the output folder should be.
    QFile(file).open(QIODevice::WriteOnly);
    const ProgramRun onFile = quorvane({QStringLiteral("--render-badges"), file});
    EXPECT_EQ(onFile.status, 1);
    EXPECT_TRUE(onFile.out.contains(QStringLiteral("failed: clock\n")));
    // The last line names the same number as in the good run although nothing was written, so it
    // counts the badges attempted; failure shows in the "failed:" lines and the exit status.
    EXPECT_EQ(lastLine(onFile.out), QStringLiteral("rendered %1 badges to %2").arg(written.size()).arg(file));
    // The file in the way keeps its size of 0: the program neither wrote into it nor replaced it
    // with content.
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// The sensor report over a stand-in sysfs tree: one line per kind, the fans,
// and an exit status that says whether a temperature was found.
TEST(CommandLineModes, SensorReportOverAFixtureTree)
{
    QTemporaryDir sys;
    // Creates the folders on the way to the file, so the tree can be listed as plain paths. The
    // lambda returns nothing, as ASSERT_TRUE requires, and a failure there leaves only the lambda,
    // not the test.
    const auto write = [&sys](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(sys.filePath(name)).path());
        QFile f(sys.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Files under hwmon hold thousandths of a degree, so 45000 is 45 °C, while the battery files
    // hold tenths, so 300 is 30 °C. A mistake in either unit would be off by a factor of 100.
    write(QStringLiteral("class/hwmon/hwmon0/name"), "k10temp\n");
    write(QStringLiteral("class/hwmon/hwmon0/temp1_input"), "45000\n");
    write(QStringLiteral("class/hwmon/hwmon0/temp2_input"), "52500\n");
    write(QStringLiteral("class/hwmon/hwmon0/temp3_input"), "200000\n");
    write(QStringLiteral("class/hwmon/hwmon1/name"), "nvme\n");
    write(QStringLiteral("class/hwmon/hwmon1/temp1_input"), "41000\n");
    write(QStringLiteral("class/hwmon/hwmon1/temp2_input"), "41474\n");
    write(QStringLiteral("class/hwmon/hwmon1/fan1_input"), "1200\n");
    write(QStringLiteral("class/power_supply/BAT0/temp"), "300\n");
    write(QStringLiteral("class/power_supply/BAT1/temp"), "310\n");
    // The returned function is called only after at() has ended, so it keeps its own copy of the
    // folder's path.
    const auto at = [](const QString& root) {
        return [root](QProcessEnvironment& env) { env.insert(QStringLiteral("QVX_SYSFS_ROOT"), root); };
    };
    const ProgramRun found = quorvane({QStringLiteral("--sensors")}, at(sys.path()));
    EXPECT_EQ(found.status, 0);
    // The figures fit a median. Of 45, 52.5 and 200 the middle one is 52.50, where a mean would
    // give 99.17; the outlier is still counted among the 3 sensors. With two values the median is
    // their mean: 30 and 31 give 30.50, and 41 and 41.474 give 41.237, printed as 41.24.
    EXPECT_EQ(found.out, QStringLiteral("soc       52.50 \u00B0C (3 sensors)\nbattery   30.50 \u00B0C (2 sensors)\n"
                                        "storage   41.24 \u00B0C (2 sensors)\nfans:     1200 rpm\n"));

    // An empty tree and one that does not exist have to give the same report. Kinds without a
    // sensor get no line, while the fans are always mentioned.
    QTemporaryDir empty;
    for (const QString& root : {empty.path(), empty.filePath(QStringLiteral("missing"))}) {
        const ProgramRun none = quorvane({QStringLiteral("--sensors")}, at(root));
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, QStringLiteral("fans:     none reported (no fan inputs)\n"));
    }
}

// The bench's check of a widget file: the report on standard output, the
// cleaned widget after it with --json, 1 for a broken widget, 2 for a file
// it cannot read; every other form of the mode is not built yet.
TEST(CommandLineModes, CustomCheckReportsAWidgetFile)
{
    const Home home;
    // The report is compared word for word, so the things it could vary with are fixed here:
    // language, time zone, home folder and window system.
    const auto env = [&](QProcessEnvironment& e) {
        home.apply(e);
        e.insert(QStringLiteral("HOME"), home.root.filePath(QStringLiteral("home")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QVX_LANGUAGE"), QStringLiteral("en"));
        e.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    };
    // Writes a file and returns its path. The file closes as the lambda returns, so the program
    // finds it complete. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that
    // returns a value.
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(home.root.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Together these flags make the check judge the file just as it stands, with no lenient
    // reading, no repairs and no request to a source.
    const QStringList strict = {QStringLiteral("--strict"), QStringLiteral("--no-repair"), QStringLiteral("--no-fetch")};
    const auto check = [&](const QString& path, const QStringList& extra = {}) {
        return quorvane(QStringList{QStringLiteral("--custom-check"), path} + strict + extra, env);
    };

    const ProgramRun empty = check(put("empty.json", "{}"), {QStringLiteral("--json")});
    EXPECT_EQ(empty.status, 1);
    const QString report = QStringLiteral("json: found\ndecode: ok\n"
                                          "widget: Untitled widget · sizes small,wide,large · 0 rows · 0 elements\n"
                                          "BLOCKING: The widget is empty. Add something to show.\n"
                                          "values resolved: 0\nverdict: BROKEN\n");
    // Asserted because the next line cuts the output at exactly this length; what follows the
    // verdict must be the widget's JSON and nothing else.
    ASSERT_TRUE(empty.out.startsWith(report)) << empty.out.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(empty.out.mid(report.size()).toUtf8()).object();
    // Even a broken widget is printed in its cleaned form, with defaults such as the symbol filled
    // in and unset fields like the link left out.
    EXPECT_EQ(json.value(QStringLiteral("schema")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("symbol")).toString(), QStringLiteral("square.dashed"));
    EXPECT_FALSE(json.contains(QStringLiteral("link")));

    // Covers four things at once: a calculation with typographic signs inside the address, a known
    // value with a filter, an unknown value, and a header holding a secret. The unknown {nope}
    // earns only a warning, so the verdict is still WORKS.
    const ProgramRun works = check(put("ok.json", R"({"name":"Hi","source":{"url":"https://e.example/{calc:2 × 3 − 1}",
        "headers":{"Authorization":"Bearer s3cret"}},"rows":[{"elements":[{"type":"text","text":"{cpu|upper} {nope}"}]}]})"),
                                   {QStringLiteral("--json")});
    EXPECT_EQ(works.status, 0) << works.out.toStdString();
    EXPECT_TRUE(works.out.contains(QStringLiteral("warning: Row 1, element 1 uses {nope}, which doesn’t exist.\n")));
    EXPECT_TRUE(works.out.contains(QStringLiteral("verdict: WORKS\n{")));
    // Neither the header's value nor the header list may appear, in the report or in the JSON
    // after it.
    EXPECT_FALSE(works.out.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(works.out.contains(QStringLiteral("headers")));
    // The schema number depends on the content: the empty widget above came out with 1, this one
    // with 3.
    EXPECT_TRUE(works.out.contains(QStringLiteral("\"schema\": 3")));

    // The whole address is a calculation. 1/3 comes out as 0.33, and since nothing is fetched, the
    // report must judge the computed text as an address and not the template.
    const ProgramRun address = check(put("address.json", R"({"name":"A","source":{"url":"{calc:1/3}"},
        "rows":[{"elements":[{"type":"text","text":"x"}]}]})"));
    EXPECT_EQ(address.status, 1);
    EXPECT_TRUE(address.out.contains(QStringLiteral("BLOCKING: “0.33” isn’t a valid web address.\n"))) << address.out.toStdString();

    // Four kinds of input that cannot be read: a missing file, a folder, a file that is not UTF-8,
    // and a device that never ends, for which the program has to give up instead of reading on.
    // The hexadecimal escape stops at the backslash after it; a hexadecimal digit in that place
    // would have become part of the escape.
    for (const QString& unreadable : {home.root.filePath(QStringLiteral("missing.json")), home.root.path(),
                                      put("latin1.json", "{\"name\":\"\xe9\"}"), QStringLiteral("/dev/zero")}) {
        const ProgramRun r = check(unreadable);
        EXPECT_EQ(r.status, 2) << unreadable.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("cannot read ") + unreadable + QLatin1Char('\n'));
        EXPECT_EQ(r.out, QString());
    }

    // Fetching is the default: a widget without sources asks nothing and is judged as read.
    const ProgramRun lenient = quorvane({QStringLiteral("--custom-check"), put("l.json", "{}")}, env);
    EXPECT_EQ(lenient.status, 1);
    EXPECT_TRUE(lenient.out.endsWith(QStringLiteral("values resolved: 0\nverdict: BROKEN\n"))) << lenient.out.toStdString();

    // Without --strict and without fetching, an answer is read leniently and its repairs listed.
    const QString answer = put("answer.txt", "Here:\n```json\n{name: 'L', elements: [{type: 'heading', text: 'x'},],}\n```\n");
    const ProgramRun repaired = quorvane({QStringLiteral("--custom-check"), answer, QStringLiteral("--no-fetch")}, env);
    EXPECT_EQ(repaired.status, 0) << repaired.out.toStdString();
    // The repairs are listed in a fixed order, the text of the JSON first, then the element type,
    // then the misplaced list. Both `rows` and `elements` count 1 afterwards.
    EXPECT_EQ(repaired.out, QStringLiteral("json: found\ndecode: ok\n"
                                           "widget: L · sizes small,wide,large · 1 rows · 1 elements\n"
                                           "repaired: Tidied the JSON (comments, commas or quotes).\n"
                                           "repaired: Read the element “heading” as “text”.\n"
                                           "repaired: Read “elements” as the widget’s rows.\n"
                                           "values resolved: 0\nverdict: WORKS\n"));
    // The same file without leniency: decoding fails at the first step, and the status turns from
    // 0 to 1.
    const ProgramRun strictFails = check(answer);
    EXPECT_EQ(strictFails.status, 1);
    EXPECT_TRUE(strictFails.out.startsWith(QStringLiteral("json: found\ndecode: FAILED — not valid JSON\n")))
        << strictFails.out.toStdString();
}

// A custom widget captured from custom-widgets.json: the still picture fetches
// nothing; each live capture asks its source exactly once, as the design says,
// with the source's own header and never a cookie, and shows what it answered.
// Neither writes into the data folder.
TEST(CommandLineModes, CustomWidgetCapturesStillAndLive)
{
    const Home home;
    // The server answers on a thread of its own because quorvane() blocks the test's thread until
    // the program ends; on that thread a request would wait for a reply that cannot come.
    auto server = std::make_unique<qv::test::LocalHttpServer>();
    // The server must be running before the files below are written, since both contain its
    // address and port.
    ASSERT_TRUE(server->startOnOwnThread());
    qv::test::LocalHttpServer::Answer tide;
    tide.body = R"({"level": 1.42, "place": "Harbour"})";
    // Sent with each answer, so a client that kept cookies would return this one with its next
    // request.
    tide.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    server->serve(QStringLiteral("/tide.json"), tide);

    // Contains letters as well as digits, which the check with a lower-case id needs.
    const QString id = QStringLiteral("7A1DE000-0000-4000-8000-0000000000AB");
    // Both placeholders are filled by a single arg() call, so a percent sign in the inserted
    // address cannot be taken for a placeholder. The bytes are kept for the comparison at the end.
    const QByteArray store = QStringLiteral(R"({"schema": 6, "widgets": [{"schema": 6, "id": "%1", "name": "Tide",
      "sizes": ["large", "wide"], "source": {"url": "%2/tide.json", "headers": {"X-Tide-Key": "k1"}},
      "rows": [{"elements": [{"type": "text", "text": "{data:place}"}, {"type": "value", "path": "level"}]}]}]})")
                                 .arg(id, server->origin().toString())
                                 .toUtf8();
    const QString data = home.root.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    {
        QFile f(data + QStringLiteral("/custom-widgets.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(store);
    }
    {
        // The user allowed the widget to ask this computer's server.
        QFile f(home.config() + QStringLiteral("/quorvane/defaults.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An entry joins the widget's id, a bar, and the host with its port, so the permission is
        // written for this widget and this one server.
        f.write(QStringLiteral(R"({"custom.networkSources.chosen": ["%1|127.0.0.1:%2"]})").arg(id).arg(server->origin().port()).toUtf8());
    }
    const auto env = [&](QProcessEnvironment& e) {
        home.apply(e);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QVN_SETTLE"), QStringLiteral("40"));
        e.remove(QStringLiteral("DISPLAY"));
    };
    const QString kind = QStringLiteral("custom.") + id;

    // The still picture: the kind in either case (reported as typed), nothing fetched.
    const QString still = home.root.filePath(QStringLiteral("still.png"));
    // The store has the id in capitals. The kind must be found anyway, and the result line must
    // repeat it as it was typed.
    const QString lower = QStringLiteral("custom.") + id.toLower();
    const ProgramRun picture = quorvane({QStringLiteral("--snapshot-widget"), still, lower, QStringLiteral("large")}, env);
    EXPECT_EQ(picture.status, 0) << picture.err.toStdString();
    EXPECT_EQ(lastLine(picture.err), QStringLiteral("widget ok=true kind=") + lower + QStringLiteral(" size=large"));
    // The server's log is still empty, which proves the still picture made no request even though
    // the widget has a source and permission to use it.
    EXPECT_EQ(server->targets(), QStringList());

    QList<QImage> live;
    // Two rounds with different levels: the second shows that the picture follows the new answer
    // and that nothing was remembered from the first.
    for (const QByteArray& level : {QByteArray("1.42"), QByteArray("7.5")}) {
        tide.body = R"({"level": )" + level + R"(, "place": "Harbour"})";
        server->serve(QStringLiteral("/tide.json"), tide);
        // Clears the log so that the check for exactly one request counts this round alone.
        server->clearLog();
        // The number of pictures collected so far serves as the index, giving live-0.png and
        // live-1.png, so the second does not overwrite the first.
        const QString out = home.root.filePath(QStringLiteral("live-%1.png").arg(live.size()));
        const ProgramRun r = quorvane({QStringLiteral("--snapshot-widget"), out, kind, QStringLiteral("large"), QStringLiteral("--live")}, env);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(lastLine(r.err), QStringLiteral("widget live ok=true kind=") + kind);
        // Asserted, so the headers read next are those of the single request and not an empty
        // value.
        ASSERT_EQ(server->targets(), QStringList{QStringLiteral("/tide.json")});
        const QByteArray headers = server->requestHeaders().value(0);
        EXPECT_TRUE(headers.contains("\r\nUser-Agent: Quorvane (custom widget)\r\n")) << headers.constData();
        EXPECT_TRUE(headers.contains("\r\nAccept: application/json, */*;q=0.5\r\n")) << headers.constData();
        EXPECT_TRUE(headers.contains("\r\nX-Tide-Key: k1\r\n")) << headers.constData();
        // The server set a cookie on the first answer; no capture sends one back.
        EXPECT_FALSE(headers.toLower().contains("\r\ncookie:")) << headers.constData();
        live.append(QImage(out));
        EXPECT_FALSE(live.last().isNull());
    }
    // The tile shows the answer: another level draws another picture, and neither is the still one.
    EXPECT_NE(live[0], live[1]);
    // The still picture has no answer to show, so it must differ from a live one.
    EXPECT_NE(live[0], QImage(still));
    // Captures write nothing into the data folder: no answer cache, side file or store rewrite.
    EXPECT_EQ(readAll(data + QStringLiteral("/custom-widgets.json")), store);
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("custom-widgets.json")});
}

namespace {

// The bench's modes against sources on a local server of this test, in a
// private home whose preferences point every template's service there.
class CustomBenchModes : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last: the files stay until the server and the
    // environment function are gone.
    Home home;
    // Outlives nothing of the test: the runs below end before it stops.
    std::unique_ptr<qv::test::LocalHttpServer> server = std::make_unique<qv::test::LocalHttpServer>();
    // Captures the fixture itself, so it sees the same Home as the helpers below. A test that
    // needs one more variable calls env(e) inside its own function and adds to the result.
    std::function<void(QProcessEnvironment&)> env = [this](QProcessEnvironment& e) {
        home.apply(e);
        e.insert(QStringLiteral("HOME"), home.root.filePath(QStringLiteral("home")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QVX_LANGUAGE"), QStringLiteral("en"));
        e.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        e.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // Removed so that a value inherited from the outside cannot make these runs write
        // pictures; the test that wants them sets it afterwards.
        e.remove(QStringLiteral("QVN_TEMPLATE_PNG"));
    };
    CustomBenchModes()
    {
        EXPECT_TRUE(server->startOnOwnThread());
        server->serve(QStringLiteral("/a.json"), QByteArray(R"({"bitcoin":{"eur":90000,"usd":100000},"ethereum":{"eur":3000,"usd":3500}})"));
        // A source that always fails. The body is valid JSON, so a failure reported for it must
        // come from status 500.
        server->serve(QStringLiteral("/fail"), QByteArray("{}"), 500);
    }
    QString at(const char* path) const { return server->origin().toString() + QString::fromUtf8(path); }
    QString put(const char* name, const QByteArray& bytes) const
    {
        QFile f(home.root.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Builds a widget with two texts: the first reads `path`, which the tests vary, the second
    // reads bitcoin.usd, which /a.json always holds. A problem in the report is thus about row 1,
    // element 1. A single arg() call fills both places, so percent signs in an address are left as
    // they are.
    QString answer(const char* name, const QString& url, const char* path) const
    {
        return put(name, QStringLiteral(R"({"name":"Coins","sizes":["small","wide"],"source":{"url":"%1"},
            "rows":[{"elements":[{"type":"text","text":"{data:%2}"},{"type":"text","text":"{data:bitcoin.usd}"}]}]})")
                             .arg(url, QString::fromLatin1(path))
                             .toUtf8());
    }
    ProgramRun run(const QStringList& args) const { return quorvane(args, env); }
};

TEST_F(CustomBenchModes, CheckFetchesRepairsAndDraws)
{
    // The address carries a key that the report has to hide.
    const QString good = answer("good.json", at("/a.json?api_key=S3CRET"), "bitcoin.eur");
    const ProgramRun works = run({QStringLiteral("--custom-check"), good});
    EXPECT_EQ(works.status, 0) << works.err.toStdString();
    // The answer has four values at its ends, eur and usd for two coins, hence "4 fields"; the
    // widget uses two of them. The key's value is shown as "…" while its name stays.
    EXPECT_EQ(works.out, QStringLiteral("json: found\ndecode: ok\nwidget: Coins · sizes small,wide · 1 rows · 2 elements\n"
                                        "source: %1 → ok (4 fields)\nvalues resolved: 2\nverdict: WORKS\n")
                             .arg(at("/a.json?api_key=…")));

    // A path the doctor is certain of is repaired; without repair, or strict, it stays missing.
    const QString certain = answer("certain.json", at("/a.json"), "bitcoin_eur");
    // "bitcoin_eur" differs from "bitcoin.eur" only in its separator, which is close enough to be
    // replaced without asking.
    const ProgramRun repaired = run({QStringLiteral("--custom-check"), certain});
    EXPECT_EQ(repaired.status, 0) << repaired.out.toStdString();
    EXPECT_TRUE(repaired.out.contains(QStringLiteral("\nrepaired: “bitcoin_eur” is not in the answer; reading “bitcoin.eur” instead.\n")))
        << repaired.out.toStdString();
    const QString missing = QStringLiteral("MISSING: Row 1, element 1: “bitcoin_eur” is not in the answer. Closest: “bitcoin.eur”.\n");
    // Each flag on its own must stop the repair; the suggestion is still given, now as a missing
    // path, and the status becomes 1.
    for (const QString& off : {QStringLiteral("--no-repair"), QStringLiteral("--strict")}) {
        const ProgramRun r = run({QStringLiteral("--custom-check"), certain, off});
        EXPECT_EQ(r.status, 1) << off.toStdString();
        EXPECT_TRUE(r.out.contains(missing)) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("repaired:"))) << r.out.toStdString();
    }
    // An uncertain suggestion is only shown.
    const ProgramRun uncertain = run({QStringLiteral("--custom-check"), answer("uncertain.json", at("/a.json"), "btc.eur")});
    // "btc.eur" gets the same suggestion but is not replaced, so the widget stays broken even with
    // repairs allowed.
    EXPECT_EQ(uncertain.status, 1);
    EXPECT_TRUE(uncertain.out.contains(QStringLiteral("MISSING: Row 1, element 1: “btc.eur” is not in the answer. Closest: “bitcoin.eur”.\n")))
        << uncertain.out.toStdString();

    // A failing source: its line, the verdict, nothing missing.
    const ProgramRun failed = run({QStringLiteral("--custom-check"), answer("fail.json", at("/fail"), "bitcoin.eur")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.contains(QStringLiteral("\nsource: %1 → FAILED: ").arg(at("/fail")))) << failed.out.toStdString();
    // Without an answer there is nothing to look a path up in, so the report must not blame the
    // paths for the failed source.
    EXPECT_FALSE(failed.out.contains(QStringLiteral("MISSING:")));
    // The same widget passes when nothing is fetched: it is well formed, and only the source was
    // at fault.
    const ProgramRun offline = run({QStringLiteral("--custom-check"), answer("fail.json", at("/fail"), "bitcoin.eur"), QStringLiteral("--no-fetch")});
    EXPECT_EQ(offline.status, 0);
    EXPECT_FALSE(offline.out.contains(QStringLiteral("source:")));

    // The sheet: small + wide is 748 × 296 pixels, opaque; a picture that cannot be written changes nothing else.
    const QString png = home.root.filePath(QStringLiteral("sheet.png"));
    const ProgramRun drawn = run({QStringLiteral("--custom-check"), good, QStringLiteral("--png"), png});
    EXPECT_EQ(drawn.status, 0);
    // Drawing the sheet must add nothing to the report, which is compared with the one made
    // without a picture.
    EXPECT_EQ(drawn.out, works.out);
    const QImage sheet(png);
    EXPECT_EQ(sheet.size(), QSize(748, 296));
    EXPECT_FALSE(sheet.hasAlphaChannel());
    // The option without a path, and a path in a missing folder. Both leave report and status as
    // they were, unlike the capture modes, where an impossible output path is a failure.
    for (const QStringList& extra : {QStringList{QStringLiteral("--png")},
                                     QStringList{QStringLiteral("--png"), home.root.filePath(QStringLiteral("none/s.png"))}}) {
        const ProgramRun r = run(QStringList{QStringLiteral("--custom-check"), good} + extra);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, works.out);
    }
    EXPECT_FALSE(QFileInfo::exists(home.root.filePath(QStringLiteral("none"))));
}

TEST_F(CustomBenchModes, CorrectionRequest)
{
    // Uses the uncertain path, since a certain one would be repaired and leave nothing to ask.
    const QString broken = answer("broken.json", at("/a.json?token=T0KEN"), "btc.eur");
    const ProgramRun english = run({QStringLiteral("--custom-fix-request"), broken});
    EXPECT_EQ(english.status, 0);
    EXPECT_TRUE(english.out.contains(QStringLiteral("“btc.eur” is not in the answer. Closest: “bitcoin.eur”."))) << english.out.toStdString();
    // The request quotes a value from the real answer, so the source must have been fetched; the
    // token from its address must not come along.
    EXPECT_TRUE(english.out.contains(QStringLiteral("bitcoin.eur = 90000")));
    EXPECT_FALSE(english.out.contains(QStringLiteral("T0KEN")));
    const ProgramRun german = run({QStringLiteral("--custom-fix-request"), broken, QStringLiteral("--de")});
    EXPECT_EQ(german.status, 0);
    // The wording itself is not fixed; it is enough that the German text differs from the English
    // and still speaks of a widget.
    EXPECT_NE(german.out, english.out);
    EXPECT_TRUE(german.out.contains(QStringLiteral("Widget"))) << german.out.toStdString();
    // Repaired first: a certain path leaves no problem to ask about.
    const ProgramRun certain = run({QStringLiteral("--custom-fix-request"), answer("certain.json", at("/a.json"), "bitcoin_eur")});
    EXPECT_EQ(certain.status, 0);
    EXPECT_FALSE(certain.out.contains(QStringLiteral("bitcoin_eur"))) << certain.out.toStdString();

    // Text without a widget and a missing file both give status 2 with no output at all, where
    // --custom-check prints "cannot read" for a missing file.
    for (const QString& nothing : {put("words.txt", "no widget here"), home.root.filePath(QStringLiteral("missing.txt"))}) {
        const ProgramRun r = run({QStringLiteral("--custom-fix-request"), nothing});
        EXPECT_EQ(r.status, 2) << nothing.toStdString();
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err, QString());
    }
}

// Every template against recorded answers of its services on the local server.
TEST_F(CustomBenchModes, TemplatesAgainstRecordedAnswers)
{
    // The folder's path is built into the test as a string literal. Its index.json maps request
    // paths to the files holding the answers.
    const QDir answers(QStringLiteral(QV_TEMPLATE_ANSWERS));
    QFile index(answers.filePath(QStringLiteral("index.json")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonObject paths = QJsonDocument::fromJson(index.readAll()).object();
    // Broken JSON gives an empty object, and the loop below would then register nothing; stopping
    // here shows the real cause.
    ASSERT_FALSE(paths.isEmpty());
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        QFile file(answers.filePath(it.value().toString()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.value().toString().toStdString();
        // A new object for each entry, so the content type set for a feed does not carry over to
        // the next answer.
        qv::test::LocalHttpServer::Answer a;
        a.body = file.readAll();
        if (file.fileName().endsWith(QLatin1String(".rss")))
            a.contentType = "application/rss+xml";
        if (it.key().endsWith(QLatin1Char('*')))
            server->servePrefix(it.key().chopped(1), a);
        else
            server->serve(it.key(), a);
    }
    QJsonObject hosts;
    // All services are sent to the same address, so the server can tell them apart by the request
    // path only; two recorded answers must not need the same path.
    for (const char* key : {"quorvane.weather.host.forecast", "quorvane.github.host", "quorvane.crypto.host", "quorvane.currency.host"})
        hosts.insert(QString::fromLatin1(key), server->origin().toString());
    for (const char* name : {"hackerNews", "iss", "holidays", "launches", "wikimedia", "quakes", "metals", "newsroom", "steam",
                             "cryptoWeb", "hackerNewsWeb", "issWeb", "launchesWeb", "steamWeb"})
        hosts.insert(QStringLiteral("quorvane.custom.host.") + QString::fromLatin1(name), server->origin().toString());
    QFile defaults(home.config() + QStringLiteral("/quorvane/defaults.json"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(QJsonDocument(hosts).toJson());
    // The file object lives to the end of the test, so it is closed by hand to get the preferences
    // written before the run.
    defaults.close();

    const ProgramRun all = run({QStringLiteral("--custom-check-templates")});
    EXPECT_EQ(all.status, 0) << all.out.toStdString();
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("0 broken"));
    EXPECT_TRUE(lines.contains(QStringLiteral("ok     crypto (1 source)"))) << all.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ok     metals (2 sources)")));
    EXPECT_EQ(lines.first(), QStringLiteral("ok     blank (0 sources)"));
    // Each headline is followed by its fill line.
    const QRegularExpression fill(QStringLiteral("^ {9}fill: [a-zA-Z]+ \\d+×\\d+(, [a-zA-Z]+ \\d+×\\d+)*$"));
    // Lines come in pairs, with the tally alone at the end. Of 79 lines the last pair is 76 and
    // 77; at i = 78 the condition 79 < 79 ends the loop, so the tally is not taken for a headline.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("ok     "))) << lines[i].toStdString();
        EXPECT_TRUE(fill.match(lines[i + 1]).hasMatch()) << lines[i + 1].toStdString();
    }
    // Two lines for each of 39 templates plus the tally make 79. Adding or removing a template
    // changes this number.
    EXPECT_EQ(lines.size(), 2 * 39 + 1);
    // "--png" is no id; an id that names no template runs none.
    EXPECT_EQ(run({QStringLiteral("--custom-check-templates"), QStringLiteral("--png")}).out, all.out);
    // Ids are matched exactly, with case: "Crypto" is not "crypto". A path-like id and one of
    // 10240 characters are treated as any other unknown name, and running no template counts as
    // success.
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("Crypto"), QString(10240, QLatin1Char('x'))}) {
        const ProgramRun none = run({QStringLiteral("--custom-check-templates"), id});
        EXPECT_EQ(none.status, 0);
        EXPECT_EQ(none.out, QStringLiteral("0 broken\n"));
    }

    // A service answering 500 breaks its template, and only it.
    server->serve(QStringLiteral("/api/v3/simple/price"), QByteArray("{}"), 500);
    // The folder is created by the test, since the program does not make it, as the last run here
    // shows.
    const QString folder = home.root.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // env() removes QVN_TEMPLATE_PNG, so it has to be called before the variable is set.
    const ProgramRun down = quorvane({QStringLiteral("--custom-check-templates"), QStringLiteral("crypto")}, [&](QProcessEnvironment& e) {
        env(e);
        e.insert(QStringLiteral("QVN_TEMPLATE_PNG"), folder);
    });
    EXPECT_EQ(down.status, 1);
    const QStringList downLines = down.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A broken template has one line more than a good one: below the headline comes the address
    // that failed, with what went wrong after the arrow. The third line is not compared, and the
    // fourth is the tally.
    ASSERT_EQ(downLines.size(), 4) << down.out.toStdString();
    EXPECT_EQ(downLines[0], QStringLiteral("BROKEN crypto (1 source)"));
    EXPECT_TRUE(downLines[1].startsWith(QStringLiteral("         %1/api/v3/simple/price?").arg(server->origin().toString())))
        << downLines[1].toStdString();
    EXPECT_TRUE(downLines[1].contains(QStringLiteral(" → ")));
    EXPECT_EQ(downLines[3], QStringLiteral("1 broken"));
    // The picture is drawn for a broken template as well.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("crypto.png")});
    EXPECT_FALSE(QImage(QDir(folder).filePath(QStringLiteral("crypto.png"))).isNull());
    // A folder that is missing: no picture, the same verdict.
    const ProgramRun nowhere = quorvane({QStringLiteral("--custom-check-templates"), QStringLiteral("crypto")}, [&](QProcessEnvironment& e) {
        env(e);
        e.insert(QStringLiteral("QVN_TEMPLATE_PNG"), home.root.filePath(QStringLiteral("absent")));
    });
    EXPECT_EQ(nowhere.status, 1);
    // Only the pictures depend on the folder; the report is the same to the last character.
    EXPECT_EQ(nowhere.out, down.out);
    EXPECT_FALSE(QFileInfo::exists(home.root.filePath(QStringLiteral("absent"))));
}

// The plan run: a planner answer composed into a widget against a local
// server standing in for every service host, or one line that there is none.
TEST(CommandLineModes, CustomPlanComposesAPlannerAnswer)
{
    const Home home;
    auto server = std::make_unique<qv::test::LocalHttpServer>();
    ASSERT_TRUE(server->startOnOwnThread());
    // Registered with its full query, so only this exact search finds the place. The forecast and
    // price paths below are registered without one, and the program asks the price path with a
    // query.
    server->serve(QStringLiteral("/v1/search?name=Lisbon&count=1&format=json"),
                  QByteArray(R"({"results":[{"name":"Lisbon","latitude":38.72509,"longitude":-9.1498,"timezone":"Europe/Lisbon"}]})"));
    server->serve(QStringLiteral("/v1/forecast"),
                  QByteArray(R"({"current":{"temperature_2m":12.4},"daily":{"temperature_2m_max":[15.1]}})"));
    // The price service is down on purpose, to show that a plan survives a failing source.
    server->serve(QStringLiteral("/api/v3/simple/price"), QByteArray("{}"), 503);
    QJsonObject hosts;
    // Takes the list from the program's own code, so a service added there is sent to the local
    // server too, without a change here.
    for (const qv::ServiceHosts::Host h : qv::ServiceHosts::all())
        hosts.insert(qv::ServiceHosts::preferenceKey(h), server->origin().toString());
    QFile defaults(home.config() + QStringLiteral("/quorvane/defaults.json"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(QJsonDocument(hosts).toJson());
    defaults.close();
    const auto env = [&](QProcessEnvironment& e) {
        home.apply(e);
        e.insert(QStringLiteral("HOME"), home.root.filePath(QStringLiteral("home")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The lines compared below are expected in English with this setting as well.
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    };
    // Numbers the answer files, so each call of put() writes a new one.
    int n = 0;
    const auto put = [&](const QByteArray& bytes) {
        QFile f(home.root.filePath(QStringLiteral("answer%1.txt").arg(++n)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString wish = QStringLiteral("weather and time in Lisbon, bitcoin");
    // Prose, nothing at all, pieces that are plain strings, an object without pieces, and a kind
    // that is a number: in none of them is there a usable piece, and all give the same message.
    for (const QByteArray& none : {QByteArray("I would show a clock."), QByteArray(), QByteArray(R"({"pieces":["clock","weather"]})"),
                                   QByteArray(R"({"name":"x"})"), QByteArray(R"({"pieces":[{"kind":7}]})")}) {
        const ProgramRun r = quorvane({QStringLiteral("--custom-plan"), put(none), wish}, env);
        EXPECT_EQ(r.status, 1) << none.constData();
        EXPECT_EQ(r.out, QStringLiteral("no plan in that\n")) << none.constData();
    }
    // This plan is well formed but asks for an unknown kind, so the message is about building and
    // not about reading.
    const ProgramRun nothing = quorvane({QStringLiteral("--custom-plan"), put(R"({"pieces":[{"kind":"hologram"}]})"), wish}, env);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, QStringLiteral("nothing of the plan could be built\n"));

    const QString picture = home.root.filePath(QStringLiteral("plan.png"));
    // Four pieces with different fates: weather that works, a clock needing only a time zone, a
    // price whose service fails, and a kind that does not exist. The run still succeeds because
    // something could be built.
    const ProgramRun plan = quorvane(
        {QStringLiteral("--custom-plan"),
         put("Plan:\n```json\n{\"name\":\"Lisbon\",\"pieces\":[{\"kind\":\"weatherat\",\"place\":\"Lisbon\"},"
             "{\"kind\":\"clock\",\"place\":\"Lisbon\"},{\"kind\":\"crypto\",\"coin\":\"bitcoin\",\"label\":\"BTC\"},"
             "{\"kind\":\"hologram\",\"label\":\"Holo deck\"}]}\n```"),
         wish, QStringLiteral("--png"), picture},
        env);
    EXPECT_EQ(plan.status, 0) << plan.err.toStdString();
    const QStringList lines = plan.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4) << plan.out.toStdString();
    // Two sources, for the weather and the price; the clock needs none and the unknown piece is
    // left out. Sizes and the number of rows may vary.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^widget: Lisbon · sizes [a-z,]+ · \\d+ rows · 2 sources$")).match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("LEFT OUT: Holo deck"))) << plan.out.toStdString();
    // The failed source is named with its address but does not make the run fail.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.startsWith(QStringLiteral("MISSING: ") + server->origin().toString() + QStringLiteral("/api/v3/simple/price?"));
    })) << plan.out.toStdString();
    // The zone comes from the search answer for the place, not from the plan, which names only
    // "Lisbon".
    EXPECT_TRUE(plan.out.contains(QStringLiteral("{time@Europe/Lisbon}")));
    // The JSON begins at the first line that starts with a brace. The index is that of the line
    // break before it, hence the + 1 when cutting.
    const qsizetype json = plan.out.indexOf(QStringLiteral("\n{"));
    ASSERT_GE(json, 0);
    EXPECT_FALSE(QJsonDocument::fromJson(plan.out.mid(json + 1).toUtf8()).object().isEmpty());
    // Weather and clock both name Lisbon, yet the place may be looked up only once.
    EXPECT_EQ(server->targets().count(QStringLiteral("/v1/search?name=Lisbon&count=1&format=json")), 1);
    EXPECT_TRUE(QImage(picture).width() > 0);

    // Without the wish the mode prints its usage and gives status 2, before judging the plan in
    // the file.
    const ProgramRun usage = quorvane({QStringLiteral("--custom-plan"), put("{}")}, env);
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.startsWith(QStringLiteral("usage: quorvane --custom-plan FILE WISH"))) << usage.err.toStdString();
    const ProgramRun missing = quorvane({QStringLiteral("--custom-plan"), home.root.filePath(QStringLiteral("no.txt")), wish}, env);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, QStringLiteral("cannot read ") + home.root.filePath(QStringLiteral("no.txt")) + QLatin1Char('\n'));
    EXPECT_TRUE(missing.out.isEmpty());
}

} // namespace

// The usage is printed whatever else is asked, with no display and nothing
// started; an option the program does not know, or a mode without its
// arguments, starts nothing either and exits 2.
TEST(CommandLineModes, HelpAndArgumentsTheProgramCannotTake)
{
    const Home home;
    // Takes away what could lead Qt to a window system, so a run that started the application
    // could not get as far as its usual output.
    const auto noDisplay = [&](QProcessEnvironment& env) {
        home.apply(env);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
    };
    // Serves as the reference: the other ways of asking for help must print exactly this text.
    const ProgramRun help = quorvane({QStringLiteral("--help")}, noDisplay);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("quorvane: live widgets"))) << help.out.toStdString();
    for (const char* group : {"\nPictures:\n", "\nChecks:\n", "\nCustom widgets:\n", "\nFilms and store pictures:\n", "\nDiagnostics:\n"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(group))) << group;
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    struct Case {
        QStringList args;
        int status;
        // Used only for a status other than 0; with status 0 the stream must be empty.
        QString err; // the start of standard error
    };
    // Asking for help wins even behind a complete capture command. An unknown option is refused
    // also after a known mode, and a mode without its arguments prints its own usage line and not
    // the whole help.
    const Case cases[] = {
        {{QStringLiteral("-h")}, 0, {}},
        {{QStringLiteral("--snapshot-widget"), home.root.filePath(QStringLiteral("w.png")), QStringLiteral("clock"), QStringLiteral("--help")}, 0, {}},
        {{QStringLiteral("--frobnicate")}, 2, QStringLiteral("quorvane: unknown option --frobnicate\nquorvane: live widgets")},
        {{QStringLiteral("--open-pane"), QStringLiteral("custom"), QStringLiteral("--frobnicate")}, 2, QStringLiteral("quorvane: unknown option --frobnicate\n")},
        {{QStringLiteral("--snapshot-widget")}, 2, QStringLiteral("usage: quorvane --snapshot-widget OUT KIND [SIZE]")},
        {{QStringLiteral("--custom-build")}, 2, QStringLiteral("usage: quorvane --custom-build WISH [--png P]")},
    };
    for (const Case& c : cases) {
        const ProgramRun r = quorvane(c.args, noDisplay);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        // Output goes to one stream only: help on standard output, complaints on standard error.
        if (c.status == 0) {
            EXPECT_EQ(r.out, help.out) << what;
            EXPECT_TRUE(r.err.isEmpty()) << what;
        } else {
            EXPECT_TRUE(r.out.isEmpty()) << what;
            EXPECT_TRUE(r.err.startsWith(c.err)) << what << "\n" << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(home.root.filePath(QStringLiteral("w.png"))));
    // The preferences folder is still empty, so none of these runs got as far as creating a store.
    EXPECT_EQ(QDir(home.config() + QStringLiteral("/quorvane")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // A reader that goes away early is no error.
    const ProgramRun piped = quorvane({}, noDisplay,
                                      {QStringLiteral("bash"), QStringLiteral("-o"), QStringLiteral("pipefail"),
                                       QStringLiteral("-c"), QStringLiteral("\"$0\" --help | head -1")});
    // The launcher puts the program's path right after the script, where bash takes it as $0. With
    // pipefail the pipeline reports the program's failure even though head succeeds, so a program
    // ended by the closed pipe would not give 0 here.
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    // head passes on the first line only, so the expected text is the first line of the help with
    // its line break put back.
    EXPECT_EQ(piped.out, help.out.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'));
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
}
