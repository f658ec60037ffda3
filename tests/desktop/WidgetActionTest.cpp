#include "desktop/WidgetAction.h"
#include "platform/DesktopEntries.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using K = WidgetActionKind;
using R = WidgetAction::Resolved;

namespace {

void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A program that records its arguments, one per line, and what it read.
QString recorder(const QString& folder)
{
    const QString path = folder + QStringLiteral("/record me");
    writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1/argv'\ncat > '%1/stdin'\n")
                        .arg(folder).toUtf8(), true);
    return path;
}

QStringList recorded(const QString& folder)
{
    QFile f(folder + QStringLiteral("/argv"));
    if (!test::waitUntil([&] { return f.exists() && f.size() > 0; }, 5000) || !f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nothing ran>")};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(WidgetActionResolve, TheInstancesChoiceOrTheKindsInstalledDefault)
{
    QTemporaryDir apps;
    writeFile(apps.filePath("org.kde.kweather.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    const platform::DesktopEntries entries({apps.path()});
    using S = std::optional<WidgetSettings>;
    const std::vector<std::tuple<QString, S, std::optional<R>>> cases = {
        {"weather", std::nullopt, R{K::app, "org.kde.kweather"}},
        {"crypto", std::nullopt, std::nullopt},
        {"clock", std::nullopt, std::nullopt}, // no clock application installed
        {"weather", WidgetSettings{{"clickAction", "none"}}, std::nullopt},
        {"weather", WidgetSettings{{"clickAction", "url"}, {"clickTarget", " \n "}}, std::nullopt},
        {"weather", WidgetSettings{{"clickAction", "url"}}, std::nullopt},
        {"weather", WidgetSettings{{"clickAction", "bogus"}}, R{K::app, "org.kde.kweather"}},
        {"crypto", WidgetSettings{{"clickAction", "url"}, {"clickTarget", " example.com \t"}}, R{K::url, "example.com"}},
        {"crypto", WidgetSettings{{"clickAction", "shortcut"}, {"clickTarget", "Morning"}}, R{K::shortcut, "Morning"}},
        {"crypto", WidgetSettings{{"clickAction", "app"}, {"clickTarget", "org.gnome.Calculator"}},
         R{K::app, "org.gnome.Calculator"}},
    };
    for (const auto& [kind, settings, expected] : cases) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(WidgetAction::resolved(kind, settings, entries), expected);
    }
}

TEST(WidgetActionURL, SchemesAreKeptAndBareHostsBecomeSecure)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"example.com", "https://example.com"},
        {"  example.com/path?q=1 ", "https://example.com/path?q=1"},
        {"localhost:8080", "https://localhost:8080"},
        {"http://example.com", "http://example.com"},
        {"quorvane://refresh", "quorvane://refresh"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"example.com/a b", "https://example.com/a%20b"},
        {"", std::nullopt},
        {" \t", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto url = WidgetAction::resolvedURL(text);
        EXPECT_EQ(url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt, expected);
    }
}

TEST(WidgetActionURL, OnlyWebLinksOpenAndOwnLinksStayInTheProcess)
{
    QList<QUrl> opened;
    QStringList own;
    WidgetAction::setWebOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    WidgetAction::setOwnLinkHandler([&](const QString& link) { own << link; });
    EXPECT_TRUE(WidgetAction::run("url", "example.com"));
    EXPECT_TRUE(WidgetAction::run("url", "HTTP://example.com/x"));
    EXPECT_TRUE(WidgetAction::run("url", "Quorvane://refresh?widget=Stocks"));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ssh://host", "mailto:a@b.c", "x-exec:run"})
        EXPECT_FALSE(WidgetAction::run("url", QString::fromLatin1(refused))) << refused;
    EXPECT_FALSE(WidgetAction::run("none", "example.com"));
    EXPECT_FALSE(WidgetAction::run("url", "  "));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(own, QStringList{QStringLiteral("quorvane://refresh?widget=Stocks")});
    WidgetAction::setOwnLinkHandler({});
    WidgetAction::setWebOpener([](const QUrl&) { return false; });
}

TEST(WidgetActionRun, AnInstalledApplicationStartsFromItsEntryWithoutAShell)
{
    QTemporaryDir work;
    const QString apps = work.filePath("applications");
    const QString program = recorder(work.path());
    writeFile(apps + "/org.example.Recorder.desktop",
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"%1\" %U \"a quoted; $(argument)\"\n")
                  .arg(program).toUtf8());
    const platform::DesktopEntries entries({apps});
    EXPECT_TRUE(WidgetAction::openApp("org.example.Recorder", entries));
    EXPECT_EQ(recorded(work.path()), (QStringList{"1", "a quoted; $(argument)"}));

    QFile::remove(work.filePath("argv"));
    EXPECT_TRUE(WidgetAction::openApp(apps + "/org.example.Recorder.desktop", entries)); // a path counts as its id
    EXPECT_EQ(recorded(work.path()).first(), QStringLiteral("1"));

    EXPECT_FALSE(WidgetAction::openApp(program, entries)); // never an arbitrary program
    EXPECT_FALSE(WidgetAction::openApp("/tmp/elsewhere/org.example.Recorder.desktop", entries));
    EXPECT_FALSE(WidgetAction::openApp("Recorder", entries)); // no search by name
}

TEST(WidgetActionRun, AShortcutIsTheUsersOwnProgramRunWithNothingElse)
{
    test::ScopedDataHome home;
    const QString folder = home.dataDir() + QStringLiteral("/Shortcuts");
    const QString program = recorder(folder);
    EXPECT_TRUE(WidgetAction::run("shortcut", QFileInfo(program).fileName()));
    EXPECT_EQ(recorded(folder), QStringList{QStringLiteral("0")});
    QFile in(folder + QStringLiteral("/stdin"));
    ASSERT_TRUE(test::waitUntil([&] { return in.exists(); }));
    EXPECT_EQ(in.size(), 0);
    for (const char* refused : {"../Shortcuts/record me", "/bin/true", ".hidden", "missing"})
        EXPECT_FALSE(WidgetAction::run("shortcut", QString::fromLatin1(refused))) << refused;
}
