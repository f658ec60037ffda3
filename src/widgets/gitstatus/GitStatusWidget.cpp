/*
 * Holds what the Git kind offers to the rest of the program: the factories for its tile and
 * settings view, the reading of its stored selection, the sample project and the wording of
 * states. The view calls these helpers for each layout and keeps no wording of its own for
 * messages, state or head. Apart from the definition, built once, they hold no state and work from
 * their arguments.
 */
#include "widgets/gitstatus/GitStatusWidget.h"

#include "settings/Localization.h"
#include "widgets/gitstatus/GitStatusOptions.h"
#include "widgets/gitstatus/GitStatusSettings.h"
#include "widgets/gitstatus/GitStatusView.h"

namespace qv {

const WidgetDefinition& GitStatusWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new GitStatusView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new GitStatusSettings(instance, chrome); },
    };
    return definition;
}

GitRepositorySelection GitStatusWidget::selection(const WidgetInstance* instance)
{
    // A missing path becomes an empty string, which the view takes as unconfigured and never
    // reads. The older reference stays optional, so its absence can be told from an empty one.
    return {GitStatusOptions::repositoryPath().stored(instance).value_or(QString()),
            GitStatusOptions::repositoryBookmark().stored(instance)};
}

GitProjectStatus GitStatusWidget::sample(const QDateTime& now)
{
    GitProjectStatus s;
    s.head = GitProjectStatus::Branch{QStringLiteral("design/navigation")};
    s.oid = QStringLiteral("7b3e29cf");
    const QString first = L(QStringLiteral("gitstatus.sampleCommit"), QStringLiteral("Refine the sidebar spacing"));
    s.commitTitle = first;
    s.upstream = QStringLiteral("origin/main");
    s.ahead = 2;
    s.behind = 0;
    // The sample's numbers agree with each other: 2 staged, 1 unstaged and 1 untracked make 4
    // changed.
    s.changed = 4;
    s.staged = 2;
    s.unstaged = 1;
    s.untracked = 1;
    // The first entry repeats the oid and title above, so the single commit line and the list name
    // the same latest commit. The ages are 40 minutes, 5 hours and 26 hours before now.
    s.recent = {
        {QStringLiteral("7b3e29cf"), first, now.addSecs(-2400)},
        {QStringLiteral("c41d07a2"), L(QStringLiteral("gitstatus.sampleCommit2"), QStringLiteral("Add keyboard shortcuts to the menu")),
         now.addSecs(-18000)},
        {QStringLiteral("9e02b6d1"), L(QStringLiteral("gitstatus.sampleCommit3"), QStringLiteral("Fix the layout on small screens")),
         now.addSecs(-93600)},
    };
    return s;
}

QString GitStatusWidget::sampleProjectName() { return L(QStringLiteral("gitstatus.sampleProject"), QStringLiteral("Lantern Notes")); }

std::pair<QString, QString> GitStatusWidget::message(GitProjectReading::Kind kind)
{
    using K = GitProjectReading::Kind;
    // Shared by the unconfigured and notRepository cases, as both are solved by choosing a folder.
    const QString pick = L(QStringLiteral("gitstatus.pickDetail"), QStringLiteral("Select a local Git folder in this widget\u2019s settings."));
    switch (kind) {
    case K::unconfigured: return {L(QStringLiteral("gitstatus.pickTitle"), QStringLiteral("Choose a project")), pick};
    case K::loading: return {L(QStringLiteral("gitstatus.loading"), QStringLiteral("Reading project\u2026")), QString()};
    case K::notRepository: return {L(QStringLiteral("gitstatus.notRepo"), QStringLiteral("No Git working copy")), pick};
    case K::inaccessible:
        return {L(QStringLiteral("gitstatus.noAccess"), QStringLiteral("Folder unavailable")),
                L(QStringLiteral("gitstatus.accessHint"), QStringLiteral("Choose a readable local working copy again in Settings."))};
    case K::needsGit:
        return {L(QStringLiteral("gitstatus.needsGit"), QStringLiteral("Git tools missing")),
                L(QStringLiteral("gitstatus.toolsHint"), QStringLiteral("Install the git package to read this project."))};
    // Ready has no message of its own and would get the unavailable text; the view draws a card
    // for it and does not ask.
    case K::ready:
    case K::unavailable: break;
    }
    return {L(QStringLiteral("gitstatus.unavailable"), QStringLiteral("Status unavailable")),
            L(QStringLiteral("gitstatus.retry"), QStringLiteral("The project will be checked again while this widget is visible."))};
}

QString GitStatusWidget::stateText(const GitProjectStatus& s, bool wide)
{
    // With 1 conflict among 4 changed files, wide says "Conflicts · 1" and the other sizes "4
    // changed", as their card has a separate conflicts row.
    if (wide && s.conflicts >= 1)
        return L(QStringLiteral("gitstatus.conflicts"), QStringLiteral("Conflicts \u00B7 %d"), qint64(s.conflicts));
    if (s.changed != 0)
        return L(QStringLiteral("gitstatus.changed"), QStringLiteral("%d changed"), qint64(s.changed));
    return L(QStringLiteral("gitstatus.clean"), QStringLiteral("Clean"));
}

QString GitStatusWidget::headText(const GitProjectStatus& s)
{
    if (const auto* d = std::get_if<GitProjectStatus::Detached>(&s.head))
        return L(QStringLiteral("gitstatus.detached"), QStringLiteral("Detached \u00B7 %@"), d->shortID);
    if (const auto* b = std::get_if<GitProjectStatus::Branch>(&s.head))
        return b->name;
    // Unborn is the one alternative left here. std::get throws on a mismatch, so a further kind of
    // head needs its own branch above.
    return std::get<GitProjectStatus::Unborn>(s.head).name;
}

QString GitStatusWidget::headSymbol(const GitProjectStatus& s)
{
    return std::holds_alternative<GitProjectStatus::Detached>(s.head) ? QStringLiteral("link") : QStringLiteral("arrow.triangle.branch");
}

} // namespace qv
