/*
 * Tests how a widget's click action is resolved and carried out for apps, addresses and shortcuts.
 * Most tests build a fixture with a temporary data home and a launcher that only records, then
 * check both the result of a run and what reached the launcher. One test puts the real launcher
 * back and runs small scripts that write down their arguments and input. Launcher, link handler
 * and environment are shared by the whole process, so each test has to undo what it sets.
 */
#include "model/WidgetAction.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A data home with one installed application and a Shortcuts folder.
struct ActionFixture {
    test::ScopedDataHome home;
    // Read while the members are initialised, before the constructor body overwrites the variable;
    // the destructor puts this value back.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Filled by the recording launcher in place of starting or opening anything.
    QList<QPair<QString, QStringList>> started;
    QList<QUrl> opened;

    ActionFixture()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/share"));
        QDir().mkpath(home.path() + "/share/applications");
        // The quoted program path contains a space and the line ends in a field code, so a plain
        // split at blanks would give the wrong program and arguments.
        write(home.path() + "/share/applications/org.example.Clocks.desktop",
              "[Desktop Entry]\nType=Application\nName=Clocks\nExec=\"/usr/bin/example clocks\" --new %U\n");
        write(home.path() + "/share/applications/org.gnome.Weather.desktop",
              "[Desktop Entry]\nType=Application\nExec=gnome-weather --city \"a b\"\n");
        QDir().mkpath(home.dataDir() + "/Shortcuts");
        // Both callbacks hold `this` and report success, so a false result from a run means that
        // it was refused before the launcher.
        WidgetAction::setLauncherForTesting(WidgetAction::Launcher{
            [this](const QString& p, const QStringList& a) {
                started.append({p, a});
                return true;
            },
            [this](const QUrl& u) {
                opened.append(u);
                return true;
            }});
    }
    ~ActionFixture()
    {
        // Must happen before the fixture is gone, since the installed callbacks point into it.
        WidgetAction::setLauncherForTesting(std::nullopt);
        qputenv("XDG_DATA_HOME", oldDataHome);
    }
    // Empty permissions leave the mode the file was created with; scripts pass their own bits.
    static void write(const QString& path, const QByteArray& text, QFile::Permissions perms = {})
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        if (perms)
            f.setPermissions(perms);
    }
};

} // namespace

TEST(WidgetAction, ResolvingChosenActionsAndKindDefaults)
{
    // Needed even though nothing is started here: the defaults depend on which desktop entries are
    // installed.
    ActionFixture f;
    using K = WidgetActionKind;
    struct Case {
        const char* name;
        QString kind;
        std::optional<WidgetSettings> settings;
        std::optional<WidgetAction::Resolved> result;
    };
    // An app called Clocks is installed, yet "clock" resolves to nothing, so a similar name is not
    // enough. A known action with a blank target gives nothing and does not fall back to the
    // default, while an unknown action does.
    const Case cases[] = {
        {"weather default: the first installed app", "weather", std::nullopt,
         WidgetAction::Resolved{K::app, "org.gnome.Weather"}},
        {"no default installed", "clock", std::nullopt, std::nullopt},
        {"no default at all", "crypto", std::nullopt, std::nullopt},
        {"none wins over the default", "weather", WidgetSettings{{"clickAction", "none"}}, std::nullopt},
        {"blank target gives nothing", "weather", WidgetSettings{{"clickAction", "url"}, {"clickTarget", " \t"}},
         std::nullopt},
        {"trimmed target", "crypto", WidgetSettings{{"clickAction", "url"}, {"clickTarget", " example.org\n"}},
         WidgetAction::Resolved{K::url, "example.org"}},
        {"unknown action falls back to the default", "weather", WidgetSettings{{"clickAction", "launch"}},
         WidgetAction::Resolved{K::app, "org.gnome.Weather"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidgetAction::resolved(c.kind, c.settings), c.result);
    }
}

TEST(WidgetAction, AddressesAreWebOrOwnSchemeOnly)
{
    struct Case {
        const char* text;
        const char* url; // empty: refused
    };
    // Text without a scheme gets https. In "example.org:8080/x" the part before the colon could
    // pass for a scheme, so a host with a port has to be told apart from one. The space becomes
    // %20.
    const Case cases[] = {
        {"example.org", "https://example.org"},
        {"example.org:8080/x", "https://example.org:8080/x"},
        {"http://example.org/a b", "http://example.org/a%20b"},
        {"quorvane://widget/clock", "quorvane://widget/clock"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ssh://host", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = WidgetAction::resolvedURL(QString::fromUtf8(c.text));
        // An empty expectation means refusal. The fallback to an empty address lets a wrongly
        // refused case fail with a readable comparison.
        if (*c.url)
            EXPECT_EQ(url.value_or(QUrl()).toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
        else
            EXPECT_FALSE(url.has_value());
    }
}

TEST(WidgetAction, AppsRunTheirEntryWithoutAShell)
{
    ActionFixture f;
    EXPECT_TRUE(WidgetAction::run("app", "org.example.Clocks"));
    ASSERT_EQ(f.started.size(), 1);
    EXPECT_EQ(f.started[0].first, "/usr/bin/example clocks");
    // With no files to pass on, %U yields no argument, not even an empty one.
    EXPECT_EQ(f.started[0].second, QStringList{"--new"});
    // A missing id, a path that climbs out of the folder, a command line and a program's path: an
    // app target must name an installed entry.
    for (const char* refused : {"org.example.Missing", "../org.example.Clocks", "rm -rf ~", "/usr/bin/xterm"})
        EXPECT_FALSE(WidgetAction::run("app", refused)) << refused;
    // Still one, so none of the refused targets reached the launcher.
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_FALSE(WidgetAction::splitExec("app \"unbalanced").has_value());
    // Inside quotes a backslash keeps the next quote as text, and %% stands for one percent sign.
    EXPECT_EQ(WidgetAction::splitExec("a \"b \\\"c\\\"\" 100%%"), (QStringList{"a", "b \"c\"", "100%"}));
}

TEST(WidgetAction, ShortcutsAreOwnExecutablesByExactName)
{
    ActionFixture f;
    const QString folder = f.home.dataDir() + "/Shortcuts/";
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ActionFixture::write(folder + "Morning", "#!/bin/sh\n", exec);
    ActionFixture::write(folder + "Plain", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner);
    // The link leads to a file that runs under its own name, yet the link itself must be refused.
    QFile::link(folder + "Morning", folder + "Link");
    // Folders normally carry execute bits too, so testing those bits alone would let this one
    // through.
    QDir().mkpath(folder + "Folder");

    EXPECT_TRUE(WidgetAction::run("shortcut", "Morning"));
    ASSERT_EQ(f.started.size(), 1);
    EXPECT_EQ(f.started[0].first, folder + "Morning");
    EXPECT_TRUE(f.started[0].second.isEmpty());
    // "Morning --all" is taken as one name and not split into a name and an argument, so it
    // matches no file.
    for (const char* refused : {"Plain", "Link", "Folder", "../Shortcuts/Morning", "Morning --all", "Missing", ".."})
        EXPECT_FALSE(WidgetAction::run("shortcut", refused)) << refused;
    EXPECT_EQ(f.started.size(), 1);
}

namespace {

// A program that records its arguments, one per line after their count, and
// what it read from its standard input.
QString recorder(const QString& folder)
{
    // The space in the name shows that the path is passed on as a single word.
    const QString path = folder + QStringLiteral("/record me");
    // The arguments go to a temporary name and are moved into place last. Once "argv" exists it is
    // complete, and so is "stdin", because `cat` has ended by then. If the input were left open,
    // `cat` would wait and "argv" would not appear.
    ActionFixture::write(path,
                         QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1/argv.tmp'\ncat > '%1/stdin'\n"
                                        "mv '%1/argv.tmp' '%1/argv'\n")
                             .arg(folder)
                             .toUtf8(),
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recorded(const QString& folder)
{
    QFile f(folder + QStringLiteral("/argv"));
    // The program runs on its own, so its file is awaited for up to five seconds. The marker makes
    // a timeout show up in the comparison.
    if (!test::waitUntil([&] { return f.exists(); }, 5000) || !f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nothing ran>")};
    // Skipping empty parts drops the piece after the last line break. It would also hide an empty
    // argument, which the count on the first line still reveals.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(WidgetAction, OwnLinksStayInTheProcessAndOtherSchemesAreRefused)
{
    ActionFixture f;
    QStringList own;
    WidgetAction::setOwnLinkHandler([&](const QString& link) { own << link; });
    EXPECT_TRUE(WidgetAction::run("url", "Quorvane://refresh?widget=Stocks"));
    EXPECT_TRUE(WidgetAction::run("url", "example.org"));
    for (const char* refused : {"mailto:someone@example.org", "file:///etc/passwd", "x-exec:run", "ftp://host/x"})
        EXPECT_FALSE(WidgetAction::run("url", refused)) << refused;
    // The scheme arrives in lower case, while "Stocks" keeps its capital.
    EXPECT_EQ(own, QStringList{QStringLiteral("quorvane://refresh?widget=Stocks")});
    // Only the web address went to the launcher; the own link did not.
    EXPECT_EQ(f.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});
    // The handler refers to the local `own`, so it may not outlast this test. Without a handler an
    // own link is refused.
    WidgetAction::setOwnLinkHandler({});
    EXPECT_FALSE(WidgetAction::run("url", "quorvane://refresh"));
}

TEST(WidgetAction, AnEntrysPathInAnApplicationsFolderCountsAsItsId)
{
    ActionFixture f;
    const QString apps = f.home.path() + "/share/applications";
    EXPECT_TRUE(WidgetAction::run("app", apps + "/org.example.Clocks.desktop"));
    // The detour through ".." ends in the same folder, so it counts as the same entry.
    EXPECT_TRUE(WidgetAction::run("app", apps + "/../applications/org.example.Clocks.desktop"));
    ActionFixture::write(f.home.path() + "/elsewhere.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    // A well-formed entry is still refused when it lies outside the applications folder.
    EXPECT_FALSE(WidgetAction::run("app", f.home.path() + "/elsewhere.desktop"));
    ASSERT_EQ(f.started.size(), 2);
    EXPECT_EQ(f.started[1].first, "/usr/bin/example clocks");
}

TEST(WidgetAction, RealProgramsGetExactlyTheirArgumentsAndNoInput)
{
    ActionFixture f;
    // Takes the recording launcher out again, so that the programs below really start.
    WidgetAction::setLauncherForTesting(std::nullopt);
    const QString work = f.home.path() + "/work";
    QDir().mkpath(work);
    const QString program = recorder(work);
    ActionFixture::write(f.home.path() + "/share/applications/org.example.Recorder.desktop",
                         QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\n"
                                        "Exec=\"%1\" %U \"a quoted; $(argument)\"\n")
                             .arg(program)
                             .toUtf8());
    EXPECT_TRUE(WidgetAction::run("app", "org.example.Recorder"));
    // One argument: %U vanished, and the quoted text arrived whole with its semicolon and
    // $(argument) untouched, as no shell read it.
    EXPECT_EQ(recorded(work), (QStringList{"1", "a quoted; $(argument)"}));

    const QString shortcuts = f.home.dataDir() + "/Shortcuts";
    const QString shortcut = recorder(shortcuts);
    EXPECT_TRUE(WidgetAction::run("shortcut", QFileInfo(shortcut).fileName()));
    // Only the count was printed, so a shortcut is started without arguments.
    EXPECT_EQ(recorded(shortcuts), QStringList{QStringLiteral("0")});
    // An empty file means that the script met the end of its input at once.
    EXPECT_EQ(QFileInfo(shortcuts + "/stdin").size(), 0);
    for (const char* refused : {".hidden", "tab\tname"})
        EXPECT_FALSE(WidgetAction::run("shortcut", refused)) << refused;
}
