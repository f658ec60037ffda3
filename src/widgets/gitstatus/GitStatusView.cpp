/*
 * Draws the Git tile and decides when its folder is read. Environment changes, show events and
 * finished readings lead to follow, which reads a new selection at once or arms the one-shot timer
 * for the current one. A finished reading is stored only if its selection is still chosen;
 * relayout then turns shownReading into a view tree through GitLayout and runs the layout.
 * GitLayout lives for one relayout and borrows its pointers from the tile, while m_lastSelection,
 * m_lastReading and m_inFlight carry the state between readings.
 */
#include "widgets/gitstatus/GitStatusView.h"

#include "kit/IsolatedText.h"

#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "platform/OffMainThread.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/gitstatus/GitStatusWidget.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>

namespace qv {

using namespace kit;
using Kind = GitProjectReading::Kind;

namespace {

// Off unless QT_LOGGING_RULES asks; says what kind of reading came, never the folder or its names.
Q_LOGGING_CATEGORY(lcGitTile, "quorvane.widgets.gitstatus", QtWarningMsg)

struct GitLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    bool keepPicked = false;
    // May be null; state colours are then used untinted.
    const ThemeStore* store = nullptr;
    const Theme* widgetTheme = nullptr;
    QDateTime reference;
    // Points at the tile's own list and must be set before a view is built, since text() appends
    // without checking.
    QStringList* texts = nullptr;

    bool wide() const { return size == WidgetSize::wide; }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }
    QColor stateTint(const GitProjectStatus& s) const
    {
        // Conflicts outrank changes: 1 conflict among 4 changed files gives red, 4 changed without
        // conflict orange, and neither green.
        const QColor c = s.conflicts >= 1 ? QColor::fromRgbF(1.0f, 0.23f, 0.19f)
                         : s.changed >= 1 ? QColor::fromRgbF(1.0f, 0.58f, 0.0f)
                                          : QColor::fromRgbF(0.20f, 0.78f, 0.35f);
        return store ? store->tint(c, 0, widgetTheme) : c;
    }
    // Outside text (names, titles) is drawn as it stands, never as markup.
    View text(const QString& t, const QString& id = {}) const
    {
        // Each string is recorded as its view is built, so texts() lists them in building order,
        // which need not be the order on screen.
        texts->append(t);
        View v = Text(t);
        return id.isEmpty() ? v : v.id(id);
    }

    View header(const GitProjectStatus& s, const QString& name) const
    {
        // Tests in the same order as stateTint, so glyph and colour always tell the same state.
        const QString symbol = s.conflicts >= 1 ? QStringLiteral("exclamationmark.triangle.fill")
                               : s.changed >= 1 ? QStringLiteral("pencil")
                                                : QStringLiteral("checkmark.circle.fill");
        return HStack({Symbol(QStringLiteral("folder.fill")).foreground(ink()),
                       text(name, QStringLiteral("project")).lineLimit(1).truncationMode(Truncation::Middle).layoutPriority(2),
                       Spacer(2),
                       Symbol(symbol).foreground(stateTint(s)),
                       text(GitStatusWidget::stateText(s, wide()), QStringLiteral("state")).lineLimit(1).minimumScaleFactor(0.7).layoutPriority(1)})
            .spacing(5)
            .font(Font::system(wide() ? 10 : 11, Weight::Semibold))
            .foreground(secondary());
    }

    View head(const GitProjectStatus& s) const
    {
        return HStack({Symbol(GitStatusWidget::headSymbol(s)), text(kit::isolatedName(GitStatusWidget::headText(s)), QStringLiteral("head"))
                                                                    .lineLimit(1)
                                                                    .minimumScaleFactor(0.74)
                                                                    // A branch's tail tells it from its neighbours.
                                                                    .truncationMode(Truncation::Middle)})
            .spacing(5)
            .font(Font::system(wide() ? 14 : 19, Weight::Semibold, Design::Monospaced));
    }

    View statistic(const QString& value, const QString& label, const QString& id) const
    {
        return VStack({text(value, id).font(Font::system(16, Weight::Semibold, Design::Rounded).monospacedDigit()).lineLimit(1).minimumScaleFactor(0.6),
                       text(label).font(Font::system(9.5, Weight::Medium)).foreground(secondary()).lineLimit(1).minimumScaleFactor(0.65)})
            .spacing(1)
            .alignment(HAlign::Leading)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Vertical, 4)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .background(TileTheme::withOpacity(primary(), 0.06), Shape::roundedRect(7));
    }

    // Reads both counts unchecked; the caller must know that ahead and behind are set.
    static QString arrows(const GitProjectStatus& s, const QString& gap)
    {
        return QStringLiteral("\u2191") + QString::number(*s.ahead) + gap + QStringLiteral("\u2193") + QString::number(*s.behind);
    }

    View counters(const GitProjectStatus& s, bool listLayout) const
    {
        Views cells{statistic(QString::number(s.staged), L(QStringLiteral("gitstatus.staged"), QStringLiteral("Staged")), QStringLiteral("staged")),
                    statistic(QString::number(s.unstaged), L(QStringLiteral("gitstatus.modified"), QStringLiteral("Modified")), QStringLiteral("modified")),
                    statistic(QString::number(s.untracked), L(QStringLiteral("gitstatus.untracked"), QStringLiteral("Untracked")), QStringLiteral("untracked"))};
        // The list layout has no tracking row, so the upstream goes into a fourth cell, unless
        // there are conflicts or a count is unknown. The tests on ahead and behind ask whether a
        // number is present, not whether it is above zero: 2 and 0 still give "↑2 ↓0".
        if (listLayout && s.conflicts == 0 && s.upstream && s.ahead && s.behind)
            cells.push_back(statistic(arrows(s, QStringLiteral(" ")), *s.upstream, QStringLiteral("trackingCell")));
        return HStack(cells).spacing(5);
    }

    View conflictsLabel(const GitProjectStatus& s) const
    {
        return HStack({Symbol(QStringLiteral("exclamationmark.triangle")),
                       text(L(QStringLiteral("gitstatus.conflicts"), QStringLiteral("Conflicts \u00B7 %d"), qint64(s.conflicts)), QStringLiteral("conflicts"))})
            .spacing(4)
            .font(Font::system(10, Weight::Semibold))
            .foreground(stateTint(s));
    }

    // Needs s.upstream, which card checks first. With either count missing the upstream's name
    // stands alone.
    View tracking(const GitProjectStatus& s) const
    {
        Views parts{Symbol(QStringLiteral("arrow.up.arrow.down")),
                    text(kit::isolatedName(*s.upstream)).lineLimit(1).truncationMode(Truncation::Middle)};
        if (s.ahead && s.behind)
            parts.push_back(text(L(QStringLiteral("gitstatus.aheadBehind"), QStringLiteral("\u2191%1$d  \u2193%2$d"), *s.ahead, *s.behind))
                                .font(Font::system(10, Weight::Medium).monospacedDigit())
                                .fixedSize(Axes::Horizontal));
        return HStack(parts).spacing(5).font(Font::system(10, Weight::Medium)).foreground(secondary()).id(QStringLiteral("tracking"));
    }

    View commitLine(const GitProjectStatus& s) const
    {
        // Needs s.oid, which card checks first. Seven characters are shown, so "7b3e29cf" reads
        // "7b3e29c".
        Views parts{text(s.oid->left(7)).font(Font::system(9, Weight::Semibold, Design::Monospaced)).foreground(ink())};
        if (s.commitTitle)
            parts.push_back(text(*s.commitTitle, QStringLiteral("commitTitle")).font(Font::system(wide() ? 10 : 11)).lineLimit(2));
        return HStack(parts).spacing(5).alignment(VAlign::FirstTextBaseline).foreground(secondary()).id(QStringLiteral("commit"));
    }

    View commitList(const GitProjectStatus& s) const
    {
        Views rows{text(L(QStringLiteral("gitstatus.recentCommits"), QStringLiteral("Recent commits"))).font(Font::system(9.5, Weight::Semibold)).foreground(secondary())};
        // With conflicts the card also holds their label, so the list is cut to two rows: five
        // recent commits give 3 rows normally and 2 with a conflict. A shorter list is shown
        // whole.
        const int shown = std::min<int>(int(s.recent.size()), s.conflicts >= 1 ? 2 : 3);
        for (int i = 0; i < shown; ++i) {
            const GitProjectStatus::Commit& c = s.recent.at(i);
            Views parts{text(c.id.left(7)).font(Font::system(9, Weight::Semibold, Design::Monospaced)).foreground(ink()),
                        text(c.title).font(Font::system(11)).lineLimit(1), Spacer(4)};
            // A commit without a date keeps its row and only lacks the age. Ages count back from
            // the layout's reference time, not from the clock.
            if (c.date)
                parts.push_back(text(Formatters::age(*c.date, reference), QStringLiteral("age.") + QString::number(i))
                                    .font(Font::system(9.5, Weight::Medium).monospacedDigit())
                                    .foreground(TileTheme::quietInk(theme, secondary(), 0.8, keepPicked))
                                    .fixedSize(Axes::Horizontal));
            rows.push_back(HStack(parts).spacing(5).alignment(VAlign::FirstTextBaseline).foreground(secondary()).id(QStringLiteral("recent.") + QString::number(i)));
        }
        return VStack(rows).spacing(4).alignment(HAlign::Leading);
    }

    // Stacks the rows by size. Wide gets just the header, the head and the commit line; the larger
    // sizes add counters, then either conflicts or tracking, and a divider before the commits.
    View card(const GitProjectStatus& s, const QString& name) const
    {
        // The list needs at least two commits. A wideTall tile with one or none falls back to the
        // single commit line, so it still shows the latest commit or "No commits yet".
        const bool listLayout = size == WidgetSize::wideTall && s.recent.size() > 1;
        Views rows{header(s, name), head(s)};
        if (!wide()) {
            rows.push_back(counters(s, listLayout));
            // Conflicts take the place of the tracking row. Their number has to appear here
            // because stateText gives it only for the wide size.
            if (s.conflicts >= 1)
                rows.push_back(conflictsLabel(s));
            else if (!listLayout && s.upstream)
                rows.push_back(tracking(s));
            rows.push_back(Divider().foreground(TileTheme::withOpacity(theme.separator.toQColor(), 0.55)));
            if (listLayout)
                rows.push_back(commitList(s));
            else
                rows.push_back(text(L(QStringLiteral("gitstatus.lastCommit"), QStringLiteral("Latest commit"))).font(Font::system(9.5, Weight::Semibold)).foreground(secondary()));
        }
        if (!listLayout) {
            if (s.oid)
                rows.push_back(commitLine(s));
            else
                rows.push_back(text(L(QStringLiteral("gitstatus.noCommit"), QStringLiteral("No commits yet")), QStringLiteral("noCommit")).font(Font::system(11)).foreground(secondary()));
        }
        return VStack(rows).spacing(wide() ? 3 : 7).alignment(HAlign::Leading);
    }

    View messageView(Kind kind) const
    {
        const auto [title, detail] = GitStatusWidget::message(kind);
        Views rows{HStack({Symbol(QStringLiteral("arrow.triangle.branch")), text(L(QStringLiteral("widget.gitstatus.name"), QStringLiteral("Git Project")))})
                       .spacing(5)
                       .font(Font::system(11, Weight::Semibold))
                       .foreground(ink()),
                   text(title, QStringLiteral("title")).font(Font::system(wide() ? 13 : 17, Weight::Semibold)).foreground(primary())};
        if (!detail.isEmpty())
            rows.push_back(text(detail, QStringLiteral("detail")).font(Font::system(wide() ? 10 : 12)).foreground(secondary()).lineLimit(wide() ? 2 : 4));
        return VStack(rows).spacing(wide() ? 3 : 9).alignment(HAlign::Leading);
    }

    View body(const GitProjectReading& reading, const QString& name) const
    {
        // Only a ready reading has a status worth drawing; the other kinds are told by their
        // message alone.
        const View content = reading.kind == Kind::ready ? card(reading.status, name) : messageView(reading.kind);
        return content.foreground(primary()).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading});
    }
};

} // namespace

GitStatusView::GitStatusView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_loader([](const GitRepositorySelection& s) { return GitStatusService::read(s); })
{
    // Single shot, because follow arms it again after a reading ends. The interval thus runs from
    // the end of one reading to the start of the next, and a slow one cannot pile up others.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GitStatusView::startReading);
    relayout();
}

// Takes effect with the next reading; one already under way keeps its own copy of the former
// loader.
void GitStatusView::setLoader(Loader loader) { m_loader = std::move(loader); }

bool GitStatusView::live() const { return !m_env.showsDemoContent && !m_env.snapshotMode && m_env.fetchesLiveData; }

GitProjectReading GitStatusView::shownReading() const
{
    // The sample is dated from the pinned time when there is one, the same base relayout takes for
    // ages, so a pinned picture comes out with the same ages each time.
    if (!live())
        return GitProjectReading::ready(GitStatusWidget::sample(m_env.pinnedTime.value_or(QDateTime::currentDateTimeUtc())));
    const GitRepositorySelection selection = GitStatusWidget::selection(instance());
    if (selection.path.isEmpty())
        return GitProjectReading::of(Kind::unconfigured);
    // Before the first kept reading the optional is empty and equals no selection, so the tile
    // shows loading. While the same folder is read again the previous card stays, without a flash
    // of the loading message.
    if (m_lastSelection == selection)
        return m_lastReading;
    return GitProjectReading::of(Kind::loading);
}

bool GitStatusView::shouldRead() const
{
    return live() && m_env.hardwareSamplingAllowed && isVisible() && !GitStatusWidget::selection(instance()).path.isEmpty();
}

// May be called at any time and repeatedly: a running timer is not restarted, so frequent
// environment changes cannot put off the next reading.
void GitStatusView::follow()
{
    if (!shouldRead()) {
        m_timer.stop();
        return;
    }
    // A new folder is read at once; the same one when its turn comes.
    const GitRepositorySelection selection = GitStatusWidget::selection(instance());
    // If another folder is still being read, startReading returns without starting, and that
    // reading's end calls follow again, which then reads the new one. If this very selection is in
    // flight, neither branch acts.
    if (m_lastSelection != selection && m_inFlight != selection)
        startReading();
    else if (!m_timer.isActive() && !m_inFlight)
        m_timer.start(intervalMs);
}

void GitStatusView::startReading()
{
    m_timer.stop();
    // Conditions are checked again here, since the timer calls this directly and not through
    // follow.
    if (!shouldRead())
        return;
    if (m_inFlight) {
        // One reading at a time: the next starts when this one ends.
        return;
    }
    const GitRepositorySelection selection = GitStatusWidget::selection(instance());
    // Marked before the work is handed over, so a follow during the reading starts no second one.
    m_inFlight = selection;
    ++m_started;
    platform::runOffMainThread(
        this, [loader = m_loader, selection] { return loader(selection); },
        [selection](GitStatusView& view, GitProjectReading reading) {
            // Cleared even when the result will be dropped; otherwise follow would take the
            // reading as still running and never start or schedule another.
            view.m_inFlight.reset();
            qCInfo(lcGitTile) << "reading" << int(reading.kind) << "changed" << reading.status.changed;
            // A reading of a folder no longer chosen is dropped.
            if (GitStatusWidget::selection(view.instance()) == selection) {
                view.m_lastSelection = selection;
                view.m_lastReading = std::move(reading);
                view.relayout();
            }
            // Comes after the result is stored: a kept reading arms the timer, a dropped one makes
            // follow read the new folder at once, and a hidden tile stops here.
            view.follow();
        });
}

void GitStatusView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first, because both follow and relayout decide from m_env.
    m_env = environment;
    follow();
    relayout();
}

void GitStatusView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    follow();
}

void GitStatusView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    // A reading under way is not cancelled, and its result is kept if the folder is still chosen.
    // When shown again, a folder already read waits a full interval.
    m_timer.stop();
}

void GitStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void GitStatusView::relayout()
{
    GitLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.store = m_env.themeStore;
    // Points into m_env, which outlives the local layout object.
    l.widgetTheme = m_env.widgetTheme ? &*m_env.widgetTheme : nullptr;
    l.reference = live() ? QDateTime::currentDateTimeUtc() : m_env.pinnedTime.value_or(QDateTime::currentDateTimeUtc());
    // Emptied before the tree is built, or each relayout would add its strings to those of the
    // last.
    m_texts.clear();
    l.texts = &m_texts;
    QString name = GitStatusWidget::sampleProjectName();
    if (live()) {
        const QString path = GitStatusWidget::selection(instance()).path;
        name = QFileInfo(path).fileName();
        // A path such as "/" has no last component, so the whole path serves as the name.
        if (name.isEmpty())
            name = path;
        // A folder's name is outside text: isolated, it shows in stored order.
        name = kit::isolatedName(name);
    }
    const GitProjectReading reading = shownReading();
    m_layout.run(l.body(reading, name).frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    update();
}

} // namespace qv
