/*
 * Checks the handling of desktop entry files: splitting an Exec line into arguments, finding an
 * entry by id or path, and listing the applications for a locale. The Exec test works on an entry
 * built in memory; the others write real files into temporary folders, in which the order of the
 * folders decides which of two entries with the same id counts. No test starts a program, and the
 * listing test also checks that reading a hostile entry leaves its command unrun.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {
// Makes the parent folders first, so that a path such as kde4/name.desktop can be written
// directly. A failed assertion only leaves this helper; the calling test goes on.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The name, icon and path are fixed, as the expected results of %c, %i and %k are taken from them.
DesktopEntries::Entry entryWith(const QString& exec)
{
    return {QStringLiteral("org.example.App"), QStringLiteral("/apps/org.example.App.desktop"),
            QStringLiteral("Example"), QStringLiteral("example-icon"), exec, {}, {}};
}
} // namespace

TEST(DesktopEntryExec, SplitsByTheQuotingRulesAndDropsFilesAndLinks)
{
    // File and link codes vanish: a lone %U leaves no argument, while --file=%f keeps its
    // "--file=". %i turns into two arguments, and %% into a plain percent sign. A line gives no
    // result at all if a quote stays open, a code is unknown or cut off, or no program is left, as
    // with "%U" alone. Shell characters are refused only outside quotes; the quoted "\$(touch
    // x);y" is an ordinary argument.
    const std::vector<std::pair<QString, std::optional<QStringList>>> cases = {
        {"/usr/bin/app %U", QStringList{"/usr/bin/app"}},
        {"app --new-window %f", QStringList{"app", "--new-window"}},
        {R"(app "a quoted argument" plain)", QStringList{"app", "a quoted argument", "plain"}},
        {R"(app "say \"hi\" for \$5 \`now\` \\o/")", QStringList{"app", R"(say "hi" for $5 `now` \o/)"}},
        {"app 100%% %i %c %k", QStringList{"app", "100%", "--icon", "example-icon", "Example", "/apps/org.example.App.desktop"}},
        {"app --file=%f", QStringList{"app", "--file="}},
        {"app  \t two", QStringList{"app", "two"}},
        {R"(app "unterminated)", std::nullopt},
        // Written for a shell: refused, as no shell runs it.
        {"app; touch /tmp/x", std::nullopt},
        {"app $(touch x)", std::nullopt},
        {"app `id`", std::nullopt},
        {"app | tee", std::nullopt},
        {"app >out", std::nullopt},
        {R"(app "\$(touch x);y")", QStringList{"app", "$(touch x);y"}},
        {"app %z", std::nullopt},
        {"app %", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [exec, expected] : cases) {
        // Names the Exec line in a failure, which the compared lists alone would not show.
        SCOPED_TRACE(exec.toStdString());
        EXPECT_EQ(DesktopEntries::execArguments(entryWith(exec)), expected);
    }
}

TEST(DesktopEntryLookup, TheFirstFolderWinsAndHiddenOrForeignEntriesAreNotInstalled)
{
    QTemporaryDir user, system;
    const QString u = user.path(), s = system.path();
    // The user's hidden entry comes first and also blocks the usable system entry of the same id.
    write(u + "/org.example.Hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n");
    write(s + "/org.example.Hidden.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    // The action group has an Exec of its own, which must not replace the one in the main group.
    write(s + "/org.example.App.desktop",
          "[Desktop Entry]\nName=App\nType=Application\nExec=/bin/true --flag\n[Desktop Action New]\nExec=/bin/false\n");
    write(s + "/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com\n");
    write(s + "/org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nTryExec=/no/such/program\nExec=/no/such/program\n");
    // A subfolder becomes part of the id, joined by a dash: kde4/org.example.Sub.desktop is found
    // as kde4-org.example.Sub.
    write(s + "/kde4/org.example.Sub.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    const DesktopEntries entries({u, s});

    ASSERT_TRUE(entries.entry("org.example.App"));
    EXPECT_EQ(entries.entry("org.example.App")->exec, QStringLiteral("/bin/true --flag"));
    EXPECT_FALSE(entries.entry("org.example.Hidden"));
    EXPECT_FALSE(entries.entry("org.example.Link"));
    EXPECT_FALSE(entries.entry("org.example.Gone"));
    EXPECT_FALSE(entries.entry("org.example.Missing"));
    EXPECT_TRUE(entries.entry("kde4-org.example.Sub"));
    // Ids that look like paths, start with a dot or are empty find nothing, even where a file
    // would match.
    for (const char* bad : {"../org.example.App", "/bin/true", ".hidden", ""})
        EXPECT_FALSE(entries.entry(QString::fromLatin1(bad))) << bad;

    // The way back from path to id works only for .desktop files inside the given folders; a path
    // that leaves them through ".." gets none.
    EXPECT_EQ(entries.idForPath(s + "/kde4/org.example.Sub.desktop"), QStringLiteral("kde4-org.example.Sub"));
    EXPECT_EQ(entries.idForPath(s + "/../x/org.example.App.desktop"), std::nullopt);
    EXPECT_EQ(entries.idForPath("/tmp/org.example.App.desktop"), std::nullopt);
    EXPECT_EQ(entries.idForPath(s + "/org.example.App.sh"), std::nullopt);
}

TEST(DesktopEntriesListing, NamesInstalledApplicationsAndSkipsTheRest)
{
    QTemporaryDir home, system;
    const QString user = home.filePath(QStringLiteral("applications"));
    const QString shared = system.filePath(QStringLiteral("applications"));
    // The hostile entry's command would create this file, so its absence at the end shows that the
    // command did not run.
    const QString marker = home.filePath(QStringLiteral("ran"));
    write(user + "/org.gnome.Calculator.desktop", "[Desktop Entry]\nType=Application\nName=Calculator\nName[de]=Rechner\nExec=gnome-calculator\n");
    write(user + "/hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\nExec=x\n");
    write(user + "/nodisplay.desktop", "[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\nExec=x\n");
    write(user + "/nogroup.desktop", "Type=Application\nName=Loose\nExec=x\n");
    write(user + "/link.desktop", "[Desktop Entry]\nType=Application\nName=Link\nExec=x\n");
    // With no Name the entry is still listed, under its id.
    write(user + "/noname.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    write(user + "/hostile.desktop", "[Desktop Entry]\nType=Application\nName=<b>Hostile</b>\nExec=sh -c 'touch " + marker.toUtf8() + "'\n");
    // The length is given because the text holds a zero byte, at which a conversion from a plain C
    // string would stop.
    write(user + "/binary.desktop", QByteArray("[Desktop Entry]\nName=Bin\0ary\nType=Application\n", 45));
    write(user + "/huge.desktop", "[Desktop Entry]\nType=Application\nName=Huge\n" + QByteArray(300 * 1024, '#'));
    write(user + "/link-target.txt", "[Desktop Entry]\nType=Application\nName=Target\nExec=x\n");
    // The file written above under this name gives way to a symbolic link; its target is a
    // complete entry, yet neither may be listed.
    QFile::remove(user + "/link.desktop");
    ASSERT_TRUE(QFile::link(user + "/link-target.txt", user + "/link.desktop"));
    write(user + "/kde4/dolphin.desktop", "[Desktop Entry]\nType=Application\nName=Dolphin\nExec=dolphin\n");
    write(user + "/folder.desktop", "[Desktop Entry]\nType=Link\nName=Somewhere\nURL=https://example.org\n");
    // The user's entry hides the system's of the same id, also when hidden.
    write(shared + "/hidden.desktop", "[Desktop Entry]\nType=Application\nName=Shown\nExec=x\n");
    write(shared + "/org.gnome.Calculator.desktop", "[Desktop Entry]\nType=Application\nName=System Calculator\nExec=x\n");
    write(shared + "/firefox.desktop", "[Desktop Entry]\nType=Application\nName=Firefox\nName[de_AT]=Feuerfuchs\nExec=firefox\n");

    const DesktopEntries entries({user, shared});
    QStringList listed;
    for (const DesktopEntries::Listed& e : entries.applications(QStringLiteral("en_US")))
        listed << e.id + "=" + e.name;
    // The order follows the displayed names, not the ids or folders: "kde4-dolphin" stands between
    // Calculator and Firefox because its name is Dolphin. Markup in a name is passed on unchanged.
    EXPECT_EQ(listed, (QStringList{"hostile=<b>Hostile</b>", "org.gnome.Calculator=Calculator", "kde4-dolphin=Dolphin",
                                   "firefox=Firefox", "noname=noname"}));
    QStringList german;
    // For de_AT an exact Name[de_AT] is used, and where there is only Name[de], that one: hence
    // Feuerfuchs and Rechner.
    for (const DesktopEntries::Listed& e : entries.applications(QStringLiteral("de_AT")))
        german << e.name;
    EXPECT_TRUE(german.contains(QStringLiteral("Rechner")));
    EXPECT_TRUE(german.contains(QStringLiteral("Feuerfuchs")));
    EXPECT_FALSE(QFileInfo::exists(marker));
}
