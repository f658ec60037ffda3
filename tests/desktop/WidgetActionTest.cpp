/*
 * Tests what a click on a widget starts: an installed application, a web address or an executable
 * from the Shortcuts folder. ActionFixture lays out a temporary data home and swaps in a launcher
 * that records calls, so run() goes through its checks but starts no process. Some tests look only
 * at how an action, an address or an Exec line is resolved, others at what reaches the launcher.
 * Refused input must leave the record unchanged.
 */
#include "desktop/WidgetAction.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A data home with one installed application and a Shortcuts folder.
struct ActionFixture {
    test::ScopedDataHome home;
    // Members are initialised in the order they are declared, so this is read after home is set up
    // and before the constructor body changes the variable.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    QList<QPair<QString, QStringList>> started;
    QList<QUrl> opened;

    ActionFixture()
    {
        // Set before anything is looked up, so that applications are sought below the temporary
        // folder and the result does not depend on what the machine has installed.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/share"));
        QDir().mkpath(home.path() + "/share/applications");
        // The quoted program path holds a space and the line ends in a field code, so both the
        // splitting and the removal of codes are put to work.
        write(home.path() + "/share/applications/org.example.Clocks.desktop",
              "[Desktop Entry]\nType=Application\nName=Clocks\nExec=\"/usr/bin/example clocks\" --new %U\n");
        write(home.path() + "/share/applications/org.gnome.Weather.desktop",
              "[Desktop Entry]\nType=Application\nExec=gnome-weather --city \"a b\"\n");
        QDir().mkpath(home.dataDir() + "/Shortcuts");
        // Both functions capture this, so the destructor has to take the launcher out again before
        // the fixture is gone.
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
        WidgetAction::setLauncherForTesting(std::nullopt);
        qputenv("XDG_DATA_HOME", oldDataHome);
    }
    static void write(const QString& path, const QByteArray& text, QFile::Permissions perms = {})
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        // Without permissions given, the file keeps those it was created with.
        if (perms)
            f.setPermissions(perms);
    }
};

} // namespace

TEST(WidgetAction, ResolvingChosenActionsAndKindDefaults)
{
    ActionFixture f;
    using K = WidgetActionKind;
    struct Case {
        const char* name;
        QString kind;
        std::optional<WidgetSettings> settings;
        std::optional<WidgetAction::Resolved> result;
    };
    // No settings means the kind's default, which counts only if one of its applications is
    // installed: the fixture has one for weather and none for clock. A chosen action of none or a
    // blank target gives nothing and does not fall back, while an unknown action does.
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
    // A bare host gets https in front. With a port it needs care, as a URL parser can take
    // example.org in example.org:8080/x for a scheme. Of the addresses that name a scheme, http
    // and the program's own pass here, while file, javascript and ssh are refused.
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
    // The program arrives without its quotes but with its space, as one string apart from the
    // arguments. The %U is dropped, since there is no file or address to put there.
    EXPECT_EQ(f.started[0].first, "/usr/bin/example clocks");
    EXPECT_EQ(f.started[0].second, QStringList{"--new"});
    // The name must be the id of an installed entry. A path or a command line is refused, even one
    // that leads to a real program.
    for (const char* refused : {"org.example.Missing", "../org.example.Clocks", "rm -rf ~", "/usr/bin/xterm"})
        EXPECT_FALSE(WidgetAction::run("app", refused)) << refused;
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_FALSE(WidgetAction::splitExec("app \"unbalanced").has_value());
    // Inside quotes a backslash keeps the next quote as text, so b "c" stays one argument, and %%
    // stands for a single percent sign.
    EXPECT_EQ(WidgetAction::splitExec("a \"b \\\"c\\\"\" 100%%"), (QStringList{"a", "b \"c\"", "100%"}));
}

TEST(WidgetAction, ShortcutsAreOwnExecutablesByExactName)
{
    ActionFixture f;
    const QString folder = f.home.dataDir() + "/Shortcuts/";
    // The execute bit is the only difference between Morning, which runs, and Plain, which does
    // not.
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ActionFixture::write(folder + "Morning", "#!/bin/sh\n", exec);
    ActionFixture::write(folder + "Plain", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner);
    QFile::link(folder + "Morning", folder + "Link");
    QDir().mkpath(folder + "Folder");

    EXPECT_TRUE(WidgetAction::run("shortcut", "Morning"));
    ASSERT_EQ(f.started.size(), 1);
    EXPECT_EQ(f.started[0].first, folder + "Morning");
    EXPECT_TRUE(f.started[0].second.isEmpty());
    // Link and ../Shortcuts/Morning both lead to the file that just ran, yet are refused: the name
    // must be that of a regular file directly in the folder. Morning --all is looked up as a whole
    // name and not split into a name and an argument.
    for (const char* refused : {"Plain", "Link", "Folder", "../Shortcuts/Morning", "Morning --all", "Missing", ".."})
        EXPECT_FALSE(WidgetAction::run("shortcut", refused)) << refused;
    EXPECT_EQ(f.started.size(), 1);
}
