/*
 * Exercises the GitHub widget's helper functions, its tile view and its settings page. Picture
 * tiles run in snapshot mode with no service, so they show sample or seeded state. Placed tiles
 * and the settings page get a real GitHubService through a callback that reads gGitHub, and that
 * service talks to a loopback server with canned JSON. A test that uses the service therefore
 * builds a FakeGitHub, points gGitHub at it, then creates the view, and clears the pointer at the
 * end. Replies arrive later, so loaded content is polled for, while changes that must show at once
 * are checked directly.
 */
#include "widgets/github/GitHubSettingsView.h"
#include "widgets/github/GitHubView.h"
#include "widgets/github/GitHubWidget.h"

#include "TileInstance.h"
#include "model/WidgetAction.h"
#include "platform/SecretStore.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

using GW = GitHubWidget;
using Shown = GitHubView::Shown;
using CI = GitHubRepoStatus::CI;

// A GitHub API on 127.0.0.1 with one repository and the service over it, no token stored.
struct FakeGitHub {
    // Member order matters: prefs takes its file from dir, and gh uses both prefs and the server.
    // Destruction runs backwards, so the service goes first while the things it uses still exist.
    test::LocalHttpServer server;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<GitHubService> gh;

    // The environment variable is set before the first SecretStore call, and the host preference
    // and replies are in place before the service is constructed, so nothing runs against the
    // defaults.
    FakeGitHub()
    {
        qputenv("QVX_NO_KEYCHAIN", "1");
        SecretStore::remove(SecretStore::githubAccount);
        EXPECT_TRUE(server.startOnOwnThread());
        prefs.setValue(GitHubService::hostKey, server.origin().toString());
        server.serve(QStringLiteral("/user"), R"({"login":"mona"})");
        // The canned numbers reappear in the tile test: total_count 11 is the reviews value, and
        // the two-element notifications array is an inbox of 2. The empty graphql object holds no
        // calendar, so no contributions line appears.
        server.serve(QStringLiteral("/search/issues"), R"({"total_count":11})");
        server.serve(QStringLiteral("/notifications"), "[{},{}]");
        server.serve(QStringLiteral("/graphql"), "{}");
        server.serve(QStringLiteral("/repos/o/r"), R"({"stargazers_count":1})");
        server.serve(QStringLiteral("/repos/o/r/actions/runs"), R"({"workflow_runs":[{"status":"completed","conclusion":"failure"}]})");
        gh = std::make_unique<GitHubService>(&prefs);
        // Whether a token is stored may not be known at once. Waiting here lets a test rely on the
        // connect state from its first check.
        EXPECT_TRUE(test::waitUntil([&] { return gh->tokenKnown(); }));
    }
    // Drops a token that the test saved, so the next test starts without one.
    ~FakeGitHub() { SecretStore::remove(SecretStore::githubAccount); }
};

// Not owned; it points at a FakeGitHub on the running test's stack and is set back to null before
// that object is destroyed.
FakeGitHub* gGitHub = nullptr;

// Leaves services.github unset, so whatever a picture shows comes from the sample or from the
// given settings.
ViewEnvironment picture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(GW::kind, size, values);
    return env;
}

// The callback looks at gGitHub on each call instead of capturing it, so a tile that asks after
// the pointer was cleared gets null.
ViewEnvironment placed(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(GW::kind, size, values);
    env.services.github = [] { return gGitHub ? gGitHub->gh.get() : nullptr; };
    return env;
}

QString gitHubText(const GitHubView& v, const QString& id) { return v.textOf(id).join(u' '); }

} // namespace

TEST(GitHubWidget, HeatLevelsCellsLabelsAndPages)
{
    struct Level {
        int count, most, level;
    };
    // The expected levels match count * 4 / most rounded up: 26 of 100 gives 1.04 and so level 2,
    // 75 gives exactly 3, and 76 gives 3.04 and so level 4. A zero or negative count, or a maximum
    // of zero, gives level 0.
    for (const Level& l : {Level{100, 100, 4}, Level{26, 100, 2}, Level{1, 100, 1}, Level{0, 100, 0}, Level{5, 0, 0}, Level{-1, 10, 0},
                           Level{76, 100, 4}, Level{75, 100, 3}})
        EXPECT_EQ(GW::heatLevel(l.count, l.most), l.level) << l.count << "/" << l.most;
    EXPECT_DOUBLE_EQ(GW::heatOpacity(1), 0.46);
    EXPECT_DOUBLE_EQ(GW::heatOpacity(4), 1.0);
    // (H - 12) / 7 against (W - 2 (n - 1)) / n, never under 2 points.
    EXPECT_DOUBLE_EQ(GW::heatCell(QSizeF(300, 82), 26), (300.0 - 50) / 26);
    // The smaller of the two limits wins. Here the width would allow (600 - 50) / 26, about 21,
    // but the height allows only (82 - 12) / 7 = 10. At 300 wide the width is the tighter one,
    // with about 9.6.
    EXPECT_DOUBLE_EQ(GW::heatCell(QSizeF(600, 82), 26), 10.0);
    EXPECT_DOUBLE_EQ(GW::heatCell(QSizeF(100, 82), 18), (100.0 - 34) / 18);
    // Both limits are negative here, (10 - 50) / 26 and (5 - 12) / 7, so the floor of 2 applies.
    // The next case has zero columns, which must not end in a division by zero.
    EXPECT_DOUBLE_EQ(GW::heatCell(QSizeF(10, 5), 26), 2.0);
    EXPECT_DOUBLE_EQ(GW::heatCell(QSizeF(0, 82), 0), 2.0);

    EXPECT_EQ(GW::label(CI::success), QStringLiteral("Build passing"));
    EXPECT_EQ(GW::label(CI::failure), QStringLiteral("Build failing"));
    EXPECT_EQ(GW::label(CI::running), QStringLiteral("Build running"));
    EXPECT_EQ(GW::label(CI::cancelled), QStringLiteral("Build cancelled"));
    EXPECT_EQ(GW::label(CI::none), QStringLiteral("No builds"));
    EXPECT_EQ(GW::shortName(QStringLiteral("owner/name")), QStringLiteral("name"));
    EXPECT_EQ(GW::shortName(QStringLiteral("alone")), QStringLiteral("alone"));
    for (const char* path : {"/pulls/review-requested", "/issues/assigned", "/pulls", "/notifications", "/o/r/actions"})
        EXPECT_EQ(GW::page(QString::fromLatin1(path)).toString(), QStringLiteral("https://github.com") + QString::fromLatin1(path));
    // A repository name needs exactly one owner and one name, so a second slash makes it no name
    // at all. Surrounding blanks and newlines are trimmed first.
    const WidgetInstance twoSlashes = test::tileInstance(GW::kind, WidgetSize::large, {{"repo", "a/b/c"}});
    EXPECT_FALSE(GW::repoName(&twoSlashes).has_value());
    const WidgetInstance padded = test::tileInstance(GW::kind, WidgetSize::large, {{"repo", " a/b\n"}});
    EXPECT_EQ(GW::repoName(&padded), QStringLiteral("a/b"));
}

TEST(GitHubView, PicturesShowTheSampleOrTheSeededState)
{
    GitHubView large(WidgetSize::large, picture(WidgetSize::large));
    large.resize(344, 344);
    ASSERT_EQ(large.shown(), Shown::content);
    EXPECT_EQ(gitHubText(large, QStringLiteral("value.reviews")), QStringLiteral("3"));
    EXPECT_EQ(gitHubText(large, QStringLiteral("value.assigned")), QStringLiteral("7"));
    EXPECT_EQ(gitHubText(large, QStringLiteral("value.prs")), QStringLiteral("2"));
    EXPECT_EQ(gitHubText(large, QStringLiteral("value.inbox")), QStringLiteral("5"));
    EXPECT_EQ(gitHubText(large, QStringLiteral("contributions")), QStringLiteral("612 contributions in the last year"));
    ASSERT_TRUE(large.partFrame(QStringLiteral("heatmap")));
    // The sample's 18 weeks in 26 asked for: the grid is 18 columns wide.
    const QRectF grid = *large.partFrame(QStringLiteral("heatmap"));
    // 18 columns by 7 rows is about 2.57, while 26 columns would be about 3.71, so the tolerance
    // tells the two apart clearly.
    EXPECT_NEAR(grid.width() / grid.height(), 18.0 / 7.0, 0.02);
    EXPECT_TRUE(large.partFrame(QStringLiteral("pill")));

    GitHubView wideTall(WidgetSize::wideTall, picture(WidgetSize::wideTall, {{"repo", "me/tool"}}));
    wideTall.resize(344, 160);
    EXPECT_EQ(gitHubText(wideTall, QStringLiteral("login")), QStringLiteral("@octocat"));
    EXPECT_EQ(gitHubText(wideTall, QStringLiteral("caption")), QStringLiteral("612 contributions in the last year"));
    EXPECT_EQ(wideTall.shownRepo()->name, QStringLiteral("me/tool")); // the sample carried under the named repository
    EXPECT_TRUE(wideTall.partFrame(QStringLiteral("repoCard")));

    struct Seed {
        WidgetSize size;
        const char* state;
        Shown shown;
        const char* title;
        const char* message;
    };
    // The small tile has no room for a title and uses a shorter connect message. Loading carries
    // no notice text, and the unrecognised state "x" ends up as connect.
    for (const Seed& s : {Seed{WidgetSize::large, "failed", Shown::failed, "GitHub problem", "No connection"},
                          Seed{WidgetSize::small, "failed", Shown::failed, "", "No connection"},
                          Seed{WidgetSize::large, "loading", Shown::waiting, "", ""},
                          Seed{WidgetSize::wide, "connect", Shown::connect, "Connect GitHub", "Add a token in this widget's settings."},
                          Seed{WidgetSize::small, "x", Shown::connect, "", "Set up in Settings"}}) {
        GitHubView v(s.size, picture(s.size, {{"_state", QString::fromLatin1(s.state)}}));
        v.resize(200, 200);
        EXPECT_EQ(v.shown(), s.shown) << s.state;
        EXPECT_EQ(v.noticeTitle(), QString::fromLatin1(s.title)) << s.state;
        EXPECT_EQ(v.noticeMessage(), QString::fromLatin1(s.message)) << s.state;
        EXPECT_FALSE(v.partFrame(QStringLiteral("value.reviews"))) << s.state;
    }

    // A picture opens nothing.
    QStringList opened;
    // The launcher writes to the local list by reference, so it is reset before the list goes out
    // of scope.
    WidgetAction::setLauncherForTesting(WidgetAction::Launcher{{}, [&](const QUrl& url) { opened << url.toString(); return true; }});
    large.open(QStringLiteral("/pulls"));
    WidgetAction::setLauncherForTesting(std::nullopt);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(GitHubView, APlacedTileConnectsLoadsAndForgetsWithTheToken)
{
    // Declared before the tile, so the tile is destroyed first and the service outlives it.
    FakeGitHub fake;
    gGitHub = &fake;
    GitHubView tile(WidgetSize::large, placed(WidgetSize::large, {{"repo", " o/r "}}));
    tile.resize(344, 344);
    tile.show();
    EXPECT_EQ(tile.shown(), Shown::connect);
    EXPECT_EQ(tile.noticeTitle(), QStringLiteral("Connect GitHub"));
    // Rounds depend on the tile being shown, not on a token: they already run here, yet the server
    // has seen no request.
    EXPECT_TRUE(tile.roundsRun());
    EXPECT_TRUE(fake.server.targets().isEmpty()); // no token: nothing asked

    fake.gh->saveToken(QStringLiteral("tok"));
    // Waiting lasts only while the fetch runs: a fast one can pass it between two looks.
    ASSERT_TRUE(test::waitUntil([&] { return tile.shown() == Shown::waiting || tile.shown() == Shown::content; }, 8000));
    ASSERT_TRUE(test::waitUntil([&] { return tile.shown() == Shown::content; }, 8000));
    EXPECT_EQ(gitHubText(tile, QStringLiteral("value.reviews")), QStringLiteral("11"));
    EXPECT_EQ(gitHubText(tile, QStringLiteral("value.inbox")), QStringLiteral("2"));
    EXPECT_FALSE(tile.partFrame(QStringLiteral("contributions"))); // no calendar: no total line
    // The saving fetch named no repository; the next round reads it at once.
    ASSERT_TRUE(test::waitUntil([&] {
        // Trimmed, this is the same repository as the padded " o/r " given at the start. Setting
        // it again on each poll gives the tile repeated chances to read it.
        tile.setEnvironment(placed(WidgetSize::large, {{"repo", "o/r"}}));
        return tile.shownRepo().has_value();
    }, 8000));
    EXPECT_EQ(tile.shownRepo()->ci, CI::failure);
    ASSERT_TRUE(tile.partFrame(QStringLiteral("pill")));

    QStringList opened;
    WidgetAction::setLauncherForTesting(WidgetAction::Launcher{{}, [&](const QUrl& url) { opened << url.toString(); return true; }});
    tile.open(QStringLiteral("/o/r/actions"));
    WidgetAction::setLauncherForTesting(std::nullopt);
    // The page is on github.com even though the API host preference points at the loopback server.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://github.com/o/r/actions")});

    // A repository setting that fails the rule shows no card or pill.
    tile.setEnvironment(placed(WidgetSize::large, {{"repo", "o/r/x"}}));
    // Checked without waiting: the repository read earlier must vanish as soon as the setting
    // stops being valid.
    EXPECT_FALSE(tile.shownRepo().has_value());
    EXPECT_FALSE(tile.partFrame(QStringLiteral("pill")));

    fake.gh->removeToken();
    // Removing the token also acts at once, with no round in between.
    EXPECT_EQ(tile.shown(), Shown::connect);
    tile.hide();
    EXPECT_FALSE(tile.roundsRun());
    gGitHub = nullptr;
}

TEST(GitHubSettingsView, TheTokenRowsTheFailureLineAndTheRepositoryAsTyped)
{
    FakeGitHub fake;
    gGitHub = &fake;
    WidgetInstance stored = test::tileInstance(GW::kind, WidgetSize::large);
    // The binding reads and writes the local instance by reference, so the instance is declared
    // before the page and outlives it.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.github = [] { return gGitHub->gh.get(); };
    GitHubSettingsView page(binding);
    EXPECT_FALSE(page.showsSavedToken());
    EXPECT_FALSE(page.saveButton()->isEnabled());
    page.tokenField()->setText(QStringLiteral("  "));
    EXPECT_TRUE(page.saveButton()->isEnabled()); // blanks enable it; the service ignores them
    page.save();
    EXPECT_TRUE(page.tokenField()->text().isEmpty());
    // The condition never holds, so this is simply a 100 ms pause in which a wrongly accepted
    // blank token could show up.
    test::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(page.showsSavedToken());

    // Replaces the earlier good reply for /user, so the next token is saved first and then
    // refused.
    fake.server.serve(QStringLiteral("/user"), QByteArray("{}"), 401);
    page.tokenField()->setText(QStringLiteral("ghp_x"));
    emit page.tokenField()->returnPressed();
    EXPECT_TRUE(page.tokenField()->text().isEmpty());
    // A refused token still counts as saved, so both conditions must hold together. isHidden()
    // reads the label's own flag; isVisible() would be false regardless, since the page itself is
    // never shown.
    ASSERT_TRUE(test::waitUntil([&] { return page.showsSavedToken() && !page.failureLine()->isHidden(); }, 8000));
    EXPECT_EQ(page.failureLine()->text(), QStringLiteral("GitHub refused the token. Create a new one in settings."));
    // Plain text keeps any markup in a message from being rendered.
    EXPECT_EQ(page.failureLine()->textFormat(), Qt::PlainText);
    page.removeButton()->click();
    EXPECT_FALSE(page.showsSavedToken());
    EXPECT_TRUE(page.failureLine()->isHidden());

    page.repoField()->setText(QStringLiteral("https://github.com/a/b"));
    // QLineEdit emits textEdited only for user edits, not for setText() or clear(), so the test
    // emits it itself. The address is stored as typed and is not shortened to a/b.
    emit page.repoField()->textEdited(page.repoField()->text());
    EXPECT_EQ(stored.settings->value(QStringLiteral("repo")), QStringLiteral("https://github.com/a/b"));
    page.repoField()->clear();
    emit page.repoField()->textEdited(QString());
    // Clearing the field keeps the key with an empty value instead of removing it.
    ASSERT_TRUE(stored.settings->contains(QStringLiteral("repo")));
    EXPECT_TRUE(stored.settings->value(QStringLiteral("repo")).isEmpty());
    // The token is never in the instance.
    for (const QString& v : stored.settings->values())
        EXPECT_FALSE(v.contains(QStringLiteral("ghp_x")));
    gGitHub = nullptr;
}
