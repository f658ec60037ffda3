/*
 * Exercises the Git status tile and its settings page without running Git on a real folder.
 * Picture tiles show the sample at a pinned time, while placed tiles get a loader that returns
 * prepared statuses. A reading starts when a configured tile is shown and finishes later, so tests
 * poll shownReading() before they look at texts and part frames. The settings test swaps the
 * folder chooser for a function and checks what reaches the stored instance.
 */
#include "widgets/gitstatus/GitStatusSettings.h"
#include "widgets/gitstatus/GitStatusView.h"
#include "widgets/gitstatus/GitStatusWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "support/ShownText.h"
#include "support/TestEnv.h"

#include <QAtomicInt>
#include <QDir>
#include <QLabel>
#include <QResizeEvent>
#include <gtest/gtest.h>

using namespace qv;
using GitKind = GitProjectReading::Kind;

namespace {

// Sets both live flags, which together with a repositoryPath setting let a shown tile read. With
// empty settings the tile stays unconfigured.
ViewEnvironment gitPlaced(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.widgetInstance = test::tileInstance(GitStatusWidget::kind, size, settings);
    return env;
}

// Qt holds back the resize event of a hidden widget until it is shown. Sending one by hand lets
// the view lay itself out for the new size first.
void gitSized(GitStatusView& view, QSize size)
{
    view.resize(size);
    QResizeEvent e(size, QSize());
    QCoreApplication::sendEvent(&view, &e);
}

bool showsText(const GitStatusView& view, const QString& text) { return test::seen(view.texts()).contains(text); }

// Conflicted files also count as changed, so both numbers rise together: the sample's 4 changed
// with 1 conflict becomes 5. The recent list is cut to at most the given length.
GitProjectStatus gitStatusWith(int conflicts, int recent)
{
    GitProjectStatus s = GitStatusWidget::sample(QDateTime::currentDateTimeUtc());
    s.conflicts = conflicts;
    s.changed += conflicts;
    s.recent = s.recent.mid(0, recent);
    return s;
}

} // namespace

TEST(GitStatusTile, PicturesShowTheSampleCardWithItsAges)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    // The ages are relative to this time, so pinning it keeps texts such as "40 min" the same on
    // each run.
    env.pinnedTime = QDateTime(QDate(2026, 6, 1), QTime(10, 0), Qt::UTC);
    env.widgetInstance = test::tileInstance(GitStatusWidget::kind, WidgetSize::wideTall, {{"repositoryPath", QStringLiteral("/etc")}});
    GitStatusView view(WidgetSize::wideTall, env);
    gitSized(view, {280, 184});
    view.show();
    // The configured /etc is never read: a picture keeps to the sample.
    EXPECT_EQ(view.readingsStarted(), 0);
    for (const char* t : {"Refine the sidebar spacing", "40 min", "5 hr", "1 day", "design/navigation", "4 changed", "Recent commits", "Lantern Notes"})
        EXPECT_TRUE(showsText(view, QString::fromUtf8(t))) << t;
    EXPECT_FALSE(showsText(view, QStringLiteral("Latest commit")));

    GitStatusView large(WidgetSize::large, env);
    gitSized(large, {184, 184});
    EXPECT_TRUE(showsText(large, QStringLiteral("Latest commit")));
    EXPECT_TRUE(large.partFrame(QStringLiteral("tracking")));
}

TEST(GitStatusTile, ReadsAShownPlacedFolderOnceAndAgainOnItsTurn)
{
    // Unconfigured: nothing runs.
    GitStatusView none(WidgetSize::large, gitPlaced(WidgetSize::large, {}));
    none.show();
    EXPECT_TRUE(showsText(none, QStringLiteral("Choose a project")));
    EXPECT_EQ(none.readingsStarted(), 0);

    // Declared before the view because the loader captures them by reference. The atomic counter
    // stays correct even if the loader runs on another thread.
    QAtomicInt calls = 0;
    GitProjectStatus answer = gitStatusWith(0, 1);
    GitStatusView view(WidgetSize::large, gitPlaced(WidgetSize::large, {{"repositoryPath", QStringLiteral("/work/one")}}));
    view.setLoader([&](const GitRepositorySelection& s) {
        ++calls;
        GitProjectStatus st = answer;
        // Uses the last path segment as the branch name, so the card tells which folder was read:
        // /work/one shows "one".
        st.head = GitProjectStatus::Branch{s.path.section(u'/', -1)};
        return GitProjectReading::ready(st);
    });
    gitSized(view, {184, 184});
    EXPECT_EQ(view.readingsStarted(), 0); // not shown yet
    view.show();
    EXPECT_TRUE(showsText(view, QStringLiteral("Reading project\u2026")));
    ASSERT_TRUE(test::waitUntil([&] { return view.shownReading().kind == GitKind::ready; }, 3000));
    EXPECT_TRUE(showsText(view, QStringLiteral("one")));
    EXPECT_EQ(calls.loadAcquire(), 1);
    // A reading is due only while the tile is visible; hiding it turns that off without dropping
    // the card.
    EXPECT_TRUE(view.readingDue());
    view.hide();
    EXPECT_FALSE(view.readingDue());
    view.show();
    EXPECT_EQ(view.readingsStarted(), 1); // the same folder waits for its turn

    // Another folder: "Reading project…" at once, then its own card.
    ViewEnvironment other = gitPlaced(WidgetSize::large, {{"repositoryPath", QStringLiteral("/work/two")}});
    view.setEnvironment(other);
    // Checked before any waiting, so the first folder's card cannot linger under the second
    // folder's setting.
    EXPECT_EQ(view.shownReading().kind, GitKind::loading);
    ASSERT_TRUE(test::waitUntil([&] { return view.shownReading().kind == GitKind::ready; }, 3000));
    EXPECT_TRUE(showsText(view, QStringLiteral("two")));

    // Not allowed to sample: nothing more runs.
    other.hardwareSamplingAllowed = false;
    view.setEnvironment(other);
    EXPECT_FALSE(view.readingDue());
}

TEST(GitStatusTile, CardRowsFollowTheReadingAndTheSize)
{
    // Builds a shown tile that has finished reading the given status. The loader copies the
    // status, because the view is returned and may outlive the argument. The wait uses EXPECT_TRUE
    // since gtest's ASSERT macros cannot be used in a function that returns a value.
    const auto shown = [](WidgetSize size, const GitProjectStatus& s) {
        auto view = std::make_unique<GitStatusView>(size, gitPlaced(size, {{"repositoryPath", QStringLiteral("/p/x")}}));
        view->setLoader([s](const GitRepositorySelection&) { return GitProjectReading::ready(s); });
        gitSized(*view, size == WidgetSize::wide ? QSize(184, 80) : QSize(size == WidgetSize::wideTall ? 280 : 184, 184));
        view->show();
        EXPECT_TRUE(test::waitUntil([&] { return view->shownReading().kind == GitKind::ready; }, 3000));
        return view;
    };
    const GitProjectStatus conflicted = gitStatusWith(1, 3);
    EXPECT_TRUE(showsText(*shown(WidgetSize::wide, conflicted), QStringLiteral("Conflicts \u00B7 1")));
    const auto large = shown(WidgetSize::large, conflicted);
    EXPECT_TRUE(showsText(*large, QStringLiteral("5 changed")));
    EXPECT_TRUE(large->partFrame(QStringLiteral("conflicts")));
    const auto list = shown(WidgetSize::wideTall, conflicted);
    // Three commits are supplied, but with a conflict the list stops before recent.2 and the
    // tracking cell gives way. Without conflicts that cell is back.
    EXPECT_TRUE(list->partFrame(QStringLiteral("recent.1")));
    EXPECT_FALSE(list->partFrame(QStringLiteral("recent.2")));
    EXPECT_FALSE(list->partFrame(QStringLiteral("trackingCell")));
    EXPECT_TRUE(shown(WidgetSize::wideTall, gitStatusWith(0, 3))->partFrame(QStringLiteral("trackingCell")));
    // With a single commit, the wideTall card uses the same "Latest commit" heading as the large
    // one.
    EXPECT_TRUE(showsText(*shown(WidgetSize::wideTall, gitStatusWith(0, 1)), QStringLiteral("Latest commit")));

    GitProjectStatus detached = gitStatusWith(0, 1);
    detached.head = GitProjectStatus::Detached{QStringLiteral("0123abcd")};
    EXPECT_TRUE(showsText(*shown(WidgetSize::large, detached), QStringLiteral("Detached \u00B7 0123abcd")));
    // Only the head is set; the rest keeps its defaults, so the card has no commit to show and no
    // changes to count.
    GitProjectStatus unborn;
    unborn.head = GitProjectStatus::Unborn{QStringLiteral("main")};
    const auto fresh = shown(WidgetSize::large, unborn);
    EXPECT_TRUE(showsText(*fresh, QStringLiteral("No commits yet")));
    EXPECT_TRUE(showsText(*fresh, QStringLiteral("Clean")));

    for (const auto& [kind, title] : std::vector<std::pair<GitKind, const char*>>{
             {GitKind::notRepository, "No Git working copy"}, {GitKind::inaccessible, "Folder unavailable"},
             {GitKind::needsGit, "Git tools missing"}, {GitKind::unavailable, "Status unavailable"}})
        EXPECT_EQ(GitStatusWidget::message(kind).first, QString::fromUtf8(title));
    EXPECT_EQ(GitStatusWidget::message(GitKind::needsGit).second, QStringLiteral("Install the git package to read this project."));
}

TEST(GitStatusSettings, ChoosingAFolderStoresItsPathAndDropsTheBookmark)
{
    // One key must disappear when a folder is chosen and the other must survive, which shows that
    // the settings are edited and not replaced.
    WidgetInstance inst = test::tileInstance(GitStatusWidget::kind, WidgetSize::large,
                                             {{"repositoryBookmark", QStringLiteral("old")}, {"other", QStringLiteral("kept")}});
    WidgetInstanceBinding binding{[&] { return inst; }, [&](const WidgetInstance& w) { inst = w; }, {}, {}};
    QString offered;
    // The chooser returns whatever offered holds at the time of the call, so the test steers each
    // choose() by assigning to it. Before the first assignment the call counts as cancelled and
    // changes nothing.
    GitStatusSettings::setChooserForTests([&](QWidget*) { return offered; });
    GitStatusSettings view(binding);
    // The page is never shown, so isVisible() would be false either way. isVisibleTo() tells
    // whether the label would appear along with its page.
    EXPECT_FALSE(view.pathLabel()->isVisibleTo(&view));
    view.choose(); // cancelled
    EXPECT_EQ(inst.setting(QStringLiteral("repositoryBookmark")), QStringLiteral("old"));
    offered = QDir::homePath() + QStringLiteral("/src/project");
    view.choose();
    EXPECT_EQ(inst.setting(QStringLiteral("repositoryPath")), offered);
    EXPECT_FALSE(inst.setting(QStringLiteral("repositoryBookmark")));
    EXPECT_EQ(inst.setting(QStringLiteral("other")), QStringLiteral("kept"));
    // Only the label shortens the home folder to "~"; the stored setting keeps the full path.
    EXPECT_EQ(view.pathLabel()->text(), QStringLiteral("~/src/project"));
    EXPECT_TRUE(view.pathLabel()->isVisibleTo(&view));

    // This instance starts without any settings, so choosing must create them, with the path as
    // the sole entry.
    WidgetInstance bare;
    bare.kind = GitStatusWidget::kind;
    WidgetInstanceBinding second{[&] { return bare; }, [&](const WidgetInstance& w) { bare = w; }, {}, {}};
    GitStatusSettings fresh(second);
    fresh.choose();
    EXPECT_EQ(bare.settings, (WidgetSettings{{QStringLiteral("repositoryPath"), offered}}));
    // The chooser is shared by all pages and captures a local by reference, so it is cleared
    // before the test returns.
    GitStatusSettings::setChooserForTests({});
}
