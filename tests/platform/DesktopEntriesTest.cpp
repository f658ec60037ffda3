#include "platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

DesktopEntries::Entry entryWith(const QString& exec)
{
    return {QStringLiteral("org.example.App"), QStringLiteral("/apps/org.example.App.desktop"),
            QStringLiteral("Example"), QStringLiteral("example-icon"), exec, {}};
}
} // namespace

TEST(DesktopEntryExec, SplitsByTheQuotingRulesAndDropsFilesAndLinks)
{
    const std::vector<std::pair<QString, std::optional<QStringList>>> cases = {
        {"/usr/bin/app %U", QStringList{"/usr/bin/app"}},
        {"app --new-window %f", QStringList{"app", "--new-window"}},
        {R"(app "a quoted argument" plain)", QStringList{"app", "a quoted argument", "plain"}},
        {R"(app "say \"hi\" for \$5 \`now\` \\o/")", QStringList{"app", R"(say "hi" for $5 `now` \o/)"}},
        {"app 100%% %i %c %k", QStringList{"app", "100%", "--icon", "example-icon", "Example", "/apps/org.example.App.desktop"}},
        {"app --file=%f", QStringList{"app", "--file="}},
        {"app  \t two", QStringList{"app", "two"}},
        {R"(app "unterminated)", std::nullopt},
        {"app %z", std::nullopt},
        {"app %", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [exec, expected] : cases) {
        SCOPED_TRACE(exec.toStdString());
        EXPECT_EQ(DesktopEntries::execArguments(entryWith(exec)), expected);
    }
}

TEST(DesktopEntryLookup, TheFirstFolderWinsAndHiddenOrForeignEntriesAreNotInstalled)
{
    QTemporaryDir user, system;
    const QString u = user.path(), s = system.path();
    write(u + "/org.example.Hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n");
    write(s + "/org.example.Hidden.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    write(s + "/org.example.App.desktop",
          "[Desktop Entry]\nName=App\nType=Application\nExec=/bin/true --flag\n[Desktop Action New]\nExec=/bin/false\n");
    write(s + "/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com\n");
    write(s + "/org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nTryExec=/no/such/program\nExec=/no/such/program\n");
    write(s + "/kde4/org.example.Sub.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    const DesktopEntries entries({u, s});

    ASSERT_TRUE(entries.entry("org.example.App"));
    EXPECT_EQ(entries.entry("org.example.App")->exec, QStringLiteral("/bin/true --flag"));
    EXPECT_FALSE(entries.entry("org.example.Hidden"));
    EXPECT_FALSE(entries.entry("org.example.Link"));
    EXPECT_FALSE(entries.entry("org.example.Gone"));
    EXPECT_FALSE(entries.entry("org.example.Missing"));
    EXPECT_TRUE(entries.entry("kde4-org.example.Sub"));
    for (const char* bad : {"../org.example.App", "/bin/true", ".hidden", ""})
        EXPECT_FALSE(entries.entry(QString::fromLatin1(bad))) << bad;

    EXPECT_EQ(entries.idForPath(s + "/kde4/org.example.Sub.desktop"), QStringLiteral("kde4-org.example.Sub"));
    EXPECT_EQ(entries.idForPath(s + "/../x/org.example.App.desktop"), std::nullopt);
    EXPECT_EQ(entries.idForPath("/tmp/org.example.App.desktop"), std::nullopt);
    EXPECT_EQ(entries.idForPath(s + "/org.example.App.sh"), std::nullopt);
}
