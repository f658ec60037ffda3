/*
 * Turns the four counts, the login, the heat map and the build state into a view tree chosen by
 * tile size, and puts a notice or waiting view in its place when there is no reading to draw.
 * Construction, an environment change, a resize and the service's changed signal lead to
 * relayout(), which asks shown() for the state, builds the tree, runs m_layout on it and then lays
 * click areas over the resulting frames. Beside this, follow() picks the service to listen to and
 * followRounds() runs the timer while the tile is visible. Both halves meet in m_service: rounds
 * ask it for data, and its signal brings the tile back to relayout().
 */
#include "widgets/github/GitHubView.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "model/WidgetAction.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/github/GitHubOptions.h"
#include "widgets/github/GitHubWidget.h"

#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

// What the tile shows, once per change, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcGitHubTile, "quorvane.widgets.github", QtWarningMsg)

namespace qv {

using namespace kit;

namespace githubview {

QString number(qint64 n)
{
    // Plain digits: no grouping, no abbreviation.
    return QString::number(n);
}

// One count as the layouts need it. The id forms the "card." and "value." part names, so it ties
// the drawn part to its click area, and path is the page that area opens.
struct Count {
    QString id;
    int value;
    QString title;
    QString shortTitle;
    QString symbol;
    QColor tint;
    QString path;
};

// A radius of 0 or less selects a circle, which is how the icon badges ask for theirs. The closure
// holds copies because it runs at paint time, after this call has returned; the pixel ratio is
// read there too, so it belongs to the device actually painted on.
View plate(double radius, QBrush fill, double depth)
{
    return Canvas([radius, fill, depth](QPainter& p, const QRectF& r) {
        PlateMaterial{radius <= 0 ? InsettableShape::circle() : InsettableShape::rounded(radius), fill, true, depth, 1,
                      p.device()->devicePixelRatioF(), true}
            .paintIn(p, r);
    });
}

View edge(double radius, const QColor& color)
{
    // The path is inset by half the 0.8 pen width, so the whole stroke falls inside the rectangle.
    // The corner shrinks by the same 0.4 to stay parallel to the plate below: a radius of 13 is
    // drawn as 12.6, and a radius under 0.4 becomes 0 rather than negative.
    return Canvas([radius, color](QPainter& p, const QRectF& r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), std::max(0.0, radius - 0.4)));
        p.restore();
    });
}

View symbol(const QString& name, double size, const QColor& color)
{
    return Symbol(name).font(Font::system(size, Weight::Bold)).foreground(color);
}

} // namespace githubview

GitHubView::GitHubView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The interval must be set before follow(), which can reach the code that starts the timer,
    // and follow() must come before relayout(), whose shown() looks at m_service. The tile is not
    // visible yet, so no request goes out here; the first one waits for showEvent().
    m_rounds.setInterval(roundMs);
    connect(&m_rounds, &QTimer::timeout, this, &GitHubView::round);
    follow();
    relayout();
}

GitHubView::~GitHubView() = default;

// One set flag among snapshot, demo content and interaction demo is enough to make the tile not
// live. This answer decides whether a service is followed, whether sample data is drawn and
// whether clicks do anything, so the three stay in step.
bool GitHubView::live() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && !m_env.interactionDemo;
}

void GitHubView::setEnvironment(const ViewEnvironment& environment)
{
    // follow() runs on the new environment and may itself start a round, which updates m_lastRepo.
    // The comparison after it then finds the names equal and sends no second request. The layout
    // comes last so that it sees the service chosen here.
    m_env = environment;
    follow();
    // A repository named meanwhile is asked for at once (the service reads a new one once).
    if (m_service && isVisible() && GitHubWidget::repoName(instance()) != m_lastRepo)
        round();
    relayout();
}

// Swaps the service when the environment offers another one, or drops it when the tile is no
// longer live. The old connection is cut first, so a service left behind cannot trigger layouts
// here. With an unchanged service the connection stays as it is and only the timer is brought up
// to date.
void GitHubView::follow()
{
    GitHubService* wanted = live() && m_env.services.github ? m_env.services.github() : nullptr;
    if (wanted != m_service) {
        QObject::disconnect(m_changed);
        m_service = wanted;
        if (m_service)
            m_changed = connect(m_service, &GitHubService::changed, this, [this] {
                relayout();
                // The token's own fetch names no repository: the tile's is read right after it, not a minute later.
                const std::optional<QString> repo = GitHubWidget::repoName(instance());
                // Asking only while the repository is absent from repos() keeps a change that
                // already delivers it from starting another round. Waiting for the ready state
                // leaves loading, failed and tokenless states to the regular timer.
                if (m_service && isVisible() && repo && m_service->state().kind == GitHubService::State::Kind::ready
                    && !m_service->repos().contains(*repo))
                    round();
            });
    }
    followRounds();
}

// Brings the timer in line with visibility and may be called any number of times: relayout() does
// so on each pass, and the isActive() check keeps those calls from sending a request each.
void GitHubView::followRounds()
{
    if (!m_service || !isVisible()) {
        m_rounds.stop();
        return;
    }
    if (!m_rounds.isActive()) {
        // A QTimer fires first after a full interval, so without this direct call a tile just
        // shown would wait 60 seconds for its first request.
        round();
        m_rounds.start();
    }
}

void GitHubView::round()
{
    if (!m_service)
        return;
    // Remembered before the request so that setEnvironment() can tell a newly named repository
    // from the one last asked for. It is empty when no valid name is stored, and the refresh still
    // goes out for the counts.
    m_lastRepo = GitHubWidget::repoName(instance());
    m_service->refresh(m_lastRepo, false, QDateTime::currentDateTimeUtc());
}

void GitHubView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    followRounds();
}

void GitHubView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    // Stopped directly and not through followRounds(), because isVisible() still returns true
    // after a spontaneous hide, such as the one sent when the window is minimized.
    m_rounds.stop();
}

void GitHubView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Part frames, click areas and the notice's geometry all derive from the tile's size, so the
    // whole layout is run again.
    relayout();
}

// The order of the checks matters. A snapshot with a stored seed wins, which lets pictures show a
// state without a service; other tiles that are not live show content from the sample reading.
// Only a live tile gets as far as asking the service.
GitHubView::Shown GitHubView::shown() const
{
    if (m_env.snapshotMode) {
        if (const auto seed = GitHubOptions::stateSeed().stored(instance())) {
            if (*seed == QLatin1String("failed"))
                return Shown::failed;
            if (*seed == QLatin1String("loading"))
                return Shown::waiting;
            // A stored seed other than "failed" or "loading" ends here, so an unknown value also
            // gives the connect notice.
            return Shown::connect;
        }
    }
    if (!live())
        return Shown::content;
    if (!m_service)
        return Shown::connect;
    using K = GitHubService::State::Kind;
    switch (m_service->state().kind) {
    case K::failed: return Shown::failed;
    case K::loading: return Shown::waiting;
    case K::noToken: return Shown::connect;
    case K::ready: break;
    }
    // Ready alone is not enough: until a reading exists there are no counts to draw, and the
    // connect notice stands in.
    return m_service->reading() ? Shown::content : Shown::connect;
}

// Does not look at the state itself. relayout() calls it only for content, since a service in
// another state might still hold a reading.
std::optional<GitHubReading> GitHubView::shownReading() const
{
    if (!live())
        return GitHubReading::demo();
    return m_service ? m_service->reading() : std::nullopt;
}

std::optional<GitHubRepoStatus> GitHubView::shownRepo() const
{
    const std::optional<QString> name = GitHubWidget::repoName(instance());
    if (!live()) {
        GitHubRepoStatus s = GitHubRepoStatus::demo();
        // The sample status takes over the configured name, so a preview shows the user's own
        // repository with the sample build state. Without a valid name the sample's own name
        // stays.
        if (name)
            s.name = *name;
        return s;
    }
    if (!name || !m_service)
        return std::nullopt;
    const auto it = m_service->repos().constFind(*name);
    // Returns a copy of the entry, so the caller's value does not depend on later changes to the
    // service's table. A repository not read yet gives nullopt, and the layouts then leave out its
    // card or pill.
    return it == m_service->repos().cend() ? std::nullopt : std::optional<GitHubRepoStatus>(*it);
}

QString GitHubView::noticeTitle() const { return m_noticeTitle; }
QString GitHubView::noticeMessage() const { return m_noticeMessage; }

void GitHubView::open(const QString& path) const
{
    // Previews and pictures have no page to open, so the call ends before a URL is built.
    if (!live())
        return;
    const QUrl url = GitHubWidget::page(path);
    if (url.isValid())
        WidgetAction::run(QStringLiteral("url"), url.toString());
}

// Keeps at most one of the two child widgets alive, matching the given state. For content neither
// branch below runs, so after the cleanup the tile's own drawing is left uncovered.
void GitHubView::placeStateViews(Shown shown)
{
    const Theme theme = TileTheme::resolve(m_env);
    // Small and tall tiles get a smaller symbol and a message without a title. Wide and banner
    // tiles set the notice as a row, and the remaining sizes stack it in a column.
    const bool small = m_size == WidgetSize::small || m_size == WidgetSize::tall;
    const bool row = m_size == WidgetSize::wide || m_size == WidgetSize::banner;
    // m_stateShown starts empty, so the first call always passes. The pointers are reset after
    // deletion because the code below takes null as the sign to build a new view, and the texts
    // are cleared so that noticeTitle() and noticeMessage() do not report a notice that is gone.
    if (m_stateShown != shown) {
        delete m_notice;
        m_notice = nullptr;
        delete m_waiting;
        m_waiting = nullptr;
        m_noticeTitle.clear();
        m_noticeMessage.clear();
        m_stateShown = shown;
    }
    QString failure;
    // A snapshot has no real failure to quote, so it uses the localized offline text; a live tile
    // quotes the service's message.
    if (shown == Shown::failed)
        failure = m_env.snapshotMode || !m_service ? L(QStringLiteral("data.offline"), QStringLiteral("No connection")) : m_service->state().message;
    if (shown == Shown::failed || shown == Shown::connect) {
        WidgetNotice::Content c;
        c.theme = theme;
        c.size = small ? 20 : 24;
        c.layout = row ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
        const QColor accent = theme.accent.toQColor();
        if (shown == Shown::failed) {
            c.symbol = QStringLiteral("exclamationmark.triangle.fill");
            c.tint = m_env.themeStore ? m_env.themeStore->tint(GitHubWidget::amber(), 0, &theme) : GitHubWidget::amber();
            if (!small)
                c.title = L(QStringLiteral("github.problem"), QStringLiteral("GitHub problem"));
            c.message = failure;
        } else {
            c.symbol = QStringLiteral("chevron.left.forwardslash.chevron.right");
            c.tint = accent;
            if (small) {
                c.message = L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings"));
            } else {
                c.title = L(QStringLiteral("github.connect"), QStringLiteral("Connect GitHub"));
                c.message = L(QStringLiteral("github.connect.hint"), QStringLiteral("Add a token in this widget's settings."));
            }
        }
        // The widget is kept across layouts while its message stays the same. If the state remains
        // failed but the service's message changes, the notice is replaced. Clearing m_reported
        // lets the counts be logged again when content returns, even if the numbers are the same
        // as before.
        if (!m_notice || m_noticeMessage != c.message) {
            delete m_notice;
            m_noticeTitle = c.title.value_or(QString());
            m_noticeMessage = c.message;
            m_reported.clear();
            m_notice = new WidgetNotice(c, this);
            // Mouse events pass through to the tile underneath, so the notice does not swallow
            // clicks or drags meant for it.
            m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_notice->show();
            if (live())
                qCInfo(lcGitHubTile).noquote() << "GitHub tile shows the notice:" << (m_noticeTitle.isEmpty() ? m_noticeMessage : m_noticeTitle);
        }
        m_notice->setGeometry(rect().adjusted(8, 8, -8, -8));
    } else if (shown == Shown::waiting) {
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("chevron.left.forwardslash.chevron.right"), std::nullopt, theme, 22, false, std::nullopt},
                                          m_env, this);
            m_waiting->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_waiting->show();
            if (live())
                qCInfo(lcGitHubTile) << "GitHub tile shows the waiting view";
        }
        // Done on each call and not just at creation, so a waiting view that stays up follows a
        // new environment or size.
        m_waiting->setEnvironment(m_env);
        m_waiting->setGeometry(rect());
    }
}

// Rebuilds everything from the current state; nothing of the tree is kept between calls. While the
// tree is built, the card helpers fill paths and tips under the same ids they give their views,
// and placeAreas() later uses those ids to find the frames.
void GitHubView::relayout()
{
    using namespace githubview;
    const Shown state = shown();
    const std::optional<GitHubReading> reading = state == Shown::content ? shownReading() : std::nullopt;
    // Content without a reading is turned into the connect notice, so the tile is never left
    // blank.
    placeStateViews(reading ? Shown::content : (state == Shown::content ? Shown::connect : state));
    QHash<QString, QString> paths;
    QHash<QString, QString> tips;
    if (!reading) {
        // An empty tree clears the part frames, and the empty maps make placeAreas() hide the
        // areas of an earlier layout, so no click target remains under the notice. followRounds()
        // still runs, because a tile without data has to keep asking.
        m_layout.run(View(), size());
        placeAreas(paths, tips);
        followRounds();
        update();
        return;
    }

    const Theme theme = TileTheme::resolve(m_env);
    const bool keep = TileTheme::keepsPickedColors(m_env);
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const auto tint = [&](const QColor& c, int shade) { return m_env.themeStore ? m_env.themeStore->tint(c, shade, &theme) : c; };
    const auto ink = [&](const QColor& c) { return theme.labelInk(ThemeColor::fromQColor(c), keep).toQColor(); };
    const QColor review = tint(GitHubWidget::purple(), 0);
    const std::optional<GitHubRepoStatus> repo = shownRepo();
    const GitHubReading& r = *reading;

    // The layouts address this list by position: 0 reviews, 1 assigned, 2 own pull requests, 3
    // inbox. A new order here would move the cards and change what the hero shows. Absent
    // notifications count as 0 here, while the small layout leaves them out.
    const QList<Count> counts = {
        {QStringLiteral("reviews"), r.reviewRequests, L(QStringLiteral("github.reviews"), QStringLiteral("To review")),
         L(QStringLiteral("github.short.reviews"), QStringLiteral("Review")), QStringLiteral("eye.fill"), review, QStringLiteral("/pulls/review-requested")},
        {QStringLiteral("assigned"), r.assigned, L(QStringLiteral("github.assigned"), QStringLiteral("Assigned")),
         L(QStringLiteral("github.short.assigned"), QStringLiteral("Issues")), QStringLiteral("circle.dotted"), tint(GitHubWidget::green(), 1),
         QStringLiteral("/issues/assigned")},
        {QStringLiteral("prs"), r.openPRs, L(QStringLiteral("github.myPRs"), QStringLiteral("My PRs")), L(QStringLiteral("github.short.prs"), QStringLiteral("PRs")),
         QStringLiteral("arrow.triangle.pull"), tint(GitHubWidget::amber(), 2), QStringLiteral("/pulls")},
        {QStringLiteral("inbox"), r.notifications.value_or(0), L(QStringLiteral("github.inbox"), QStringLiteral("Inbox")),
         L(QStringLiteral("github.short.inbox"), QStringLiteral("Inbox")), QStringLiteral("bell.fill"), theme.accent.toQColor(), QStringLiteral("/notifications")},
    };
    const auto ciTint = [&](const GitHubRepoStatus& s) { return tint(GitHubWidget::ciColor(s.ci), 0); };
    // An empty string means the total is not known; the caption and the bottom row test for that
    // before adding the text.
    const QString total = r.totalContributions
                              ? L(QStringLiteral("github.contributions"), QStringLiteral("%d contributions in the last year"), qint64(*r.totalContributions))
                              : QString();

    // A count below 1 is drawn faint: 0 gives a gradient from 14 to 5 percent opacity and a number
    // in the secondary color, while 3 gives 30 to 10 percent and the primary color. ObjectMode
    // makes the gradient's 0 to 1 span the card's own height, whatever its size.
    const auto statCard = [&](const Count& c, bool shortTitle) {
        const bool faint = c.value < 1;
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, TileTheme::withOpacity(c.tint, faint ? 0.14 : 0.30));
        g.setColorAt(1, TileTheme::withOpacity(c.tint, faint ? 0.05 : 0.10));
        paths.insert(QStringLiteral("card.") + c.id, c.path);
        return VStack({ZStack({plate(0, QBrush(TileTheme::withOpacity(c.tint, 0.22)), 1), Symbol3D(c.symbol, 9.5).foreground(ink(c.tint))}).frame(18, 18),
                       Text(number(c.value)).font(Font::system(20, Weight::Bold, Design::Rounded).monospacedDigit()).foreground(faint ? secondary : primary)
                           .lineLimit(1).id(QStringLiteral("value.") + c.id),
                       Text(shortTitle ? c.shortTitle : c.title).font(Font::system(9.5, Weight::Semibold)).foreground(secondary).lineLimit(1)
                           .minimumScaleFactor(0.65)})
            .spacing(1)
            .padding(Edge::Vertical, 5)
            .padding(Edge::Horizontal, 2)
            .frame({.maxWidth = kInfinity})
            .background(plate(13, QBrush(g), 2))
            .overlay(edge(13, TileTheme::withOpacity(c.tint, faint ? 0.18 : 0.40)))
            .id(QStringLiteral("card.") + c.id);
    };
    const auto lineItem = [&](const Count& c) {
        paths.insert(QStringLiteral("card.") + c.id, c.path);
        // This compact row has a symbol and a number but no title, so the tooltip is where the
        // title can be read.
        tips.insert(QStringLiteral("card.") + c.id, c.title);
        return HStack({ZStack({plate(0, QBrush(TileTheme::withOpacity(c.tint, 0.20)), 1), Symbol3D(c.symbol, 9.5).foreground(ink(c.tint))}).frame(17, 17), Spacer(2),
                       Text(number(c.value)).font(Font::system(14, Weight::Bold, Design::Rounded).monospacedDigit())
                           .foreground(c.value < 1 ? secondary : primary).lineLimit(1).id(QStringLiteral("value.") + c.id)})
            .spacing(7)
            .padding(Edge::Horizontal, 6)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .background(plate(9, QBrush(TileTheme::withOpacity(primary, 0.07)), 2))
            .id(QStringLiteral("card.") + c.id);
    };
    // Registers no path, so a mini count has no click area of its own; in the small layout it lies
    // inside the hero's area.
    const auto mini = [&](const QString& sym, int value, const QString& id) {
        return HStack({symbol(sym, 8.5, secondary), Text(number(value)).font(Font::system(11, Weight::Semibold).monospacedDigit()).foreground(secondary)})
            .spacing(2)
            .id(QStringLiteral("mini.") + id);
    };
    const auto loginLine = [&] {
        return HStack({symbol(QStringLiteral("chevron.left.forwardslash.chevron.right"), 9, review),
                       Text(QStringLiteral("@") + r.login).font(Font::system(11.5, Weight::Bold)).foreground(primary).lineLimit(1).id(QStringLiteral("login"))})
            .spacing(5);
    };
    const auto heatmap = [&](int weeks, bool caption) {
        // Keeps the last entries of the list: with 53 weeks stored and 18 wanted, the slice starts
        // at index 35. A shorter list is taken whole, because the start is held at 0 or above.
        const QList<QList<int>> shownWeeks = r.weeks.mid(std::max<qsizetype>(0, r.weeks.size() - weeks));
        const QColor heatTint = tint(GitHubWidget::green(), 1);
        const QColor heatInk = ink(heatTint);
        // The cell color is the midpoint of the tint and its label ink, channel by channel, and
        // fully opaque; paintHeatmap() sets the alpha for each level.
        const QColor cell = QColor::fromRgbF((heatTint.redF() + heatInk.redF()) / 2, (heatTint.greenF() + heatInk.greenF()) / 2,
                                             (heatTint.blueF() + heatInk.blueF()) / 2, 1.0);
        const QColor empty = TileTheme::withOpacity(primary, 0.09);
        const int n = int(shownWeeks.size());
        // One column per week and seven rows give the ratio, so 26 weeks make 26/7, about 3.7
        // times as wide as high. With no weeks it is computed for one column, which keeps the
        // ratio above zero.
        Views column{Canvas([shownWeeks, cell, empty](QPainter& p, const QRectF& area) { GitHubWidget::paintHeatmap(p, area, shownWeeks, cell, empty); })
                         .aspectRatio(double(std::max(n, 1)) / 7.0)
                         .id(QStringLiteral("heatmap"))};
        if (caption && !total.isEmpty())
            column.push_back(Text(total).font(Font::system(9)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("caption")));
        return VStack(column).spacing(3).alignment(HAlign::Leading);
    };
    const auto ciPill = [&](const GitHubRepoStatus& s) {
        // The name already holds owner and repository, so "octo/app" leads to "/octo/app/actions".
        paths.insert(QStringLiteral("pill"), QStringLiteral("/") + s.name + QStringLiteral("/actions"));
        return HStack({Symbol(GitHubWidget::ciSymbol(s.ci)).font(Font::system(11)).foreground(ciTint(s)),
                       Text(GitHubWidget::shortName(s.name)).font(Font::system(10, Weight::Semibold)).foreground(primary).lineLimit(1)})
            .spacing(4)
            .fixedSize()
            .id(QStringLiteral("pill"));
    };
    const auto repoCard = [&](const GitHubRepoStatus& s) {
        paths.insert(QStringLiteral("repoCard"), QStringLiteral("/") + s.name + QStringLiteral("/actions"));
        return HStack({Symbol3D(GitHubWidget::ciSymbol(s.ci), 16).foreground(ciTint(s)),
                       VStack({Text(s.name).font(Font::system(11, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.6),
                               Text(GitHubWidget::label(s.ci)).font(Font::system(9.5)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.7)})
                           .spacing(1)
                           .alignment(HAlign::Leading),
                       Spacer(4)})
            .spacing(8)
            .padding(Edge::Horizontal, 10)
            .padding(Edge::Vertical, 7)
            .background(plate(10, QBrush(TileTheme::withOpacity(ciTint(s), 0.10)), 2))
            .id(QStringLiteral("repoCard"));
    };
    // Shared by the wide and banner sizes. The hero keeps a fixed width of 74 and the three rows
    // beside it stretch over what is left.
    const auto wideLayout = [&] {
        QLinearGradient g(0, 0, 1, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, TileTheme::withOpacity(review, 0.52));
        g.setColorAt(1, TileTheme::withOpacity(review, 0.23));
        paths.insert(QStringLiteral("hero"), counts.at(0).path);
        const View hero = VStack({Text(number(r.reviewRequests)).font(Font::system(34, Weight::Bold, Design::Rounded).monospacedDigit()).foreground(primary)
                                      .lineLimit(1).id(QStringLiteral("value.reviews")),
                                  Text(counts.at(0).title).font(Font::system(10, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7)})
                              .spacing(0)
                              .frame({.width = 74, .maxHeight = kInfinity})
                              .background(plate(14, QBrush(g), 2))
                              .overlay(edge(14, TileTheme::withOpacity(Qt::white, 0.25)))
                              .shadow(TileTheme::withOpacity(review, 0.35), 6, 0, 2)
                              .id(QStringLiteral("hero"));
        return HStack({hero, VStack({lineItem(counts.at(1)), lineItem(counts.at(2)), lineItem(counts.at(3))}).spacing(3).frame({.minWidth = 66, .maxWidth = kInfinity})})
            .spacing(10);
    };

    View body;
    // Only the helpers called for the chosen size add their paths, so the click areas match the
    // parts that size draws.
    switch (m_size) {
    case WidgetSize::small:
    case WidgetSize::tall: {
        const Fill glow = Fill::radial({{0.0, TileTheme::withOpacity(review, 0.35)}, {1.0, Qt::transparent}}, QPointF(0.5, 0.5), 0, 52);
        Views minis{mini(QStringLiteral("circle.dotted"), r.assigned, QStringLiteral("assigned")),
                    mini(QStringLiteral("arrow.triangle.pull"), r.openPRs, QStringLiteral("prs"))};
        if (r.notifications)
            minis.push_back(mini(QStringLiteral("bell.fill"), *r.notifications, QStringLiteral("inbox")));
        // The id sits on the frame that fills the tile, so a click anywhere in it opens the review
        // page.
        paths.insert(QStringLiteral("hero"), counts.at(0).path);
        body = ZStack({Circle().fill(glow).frame(76, 76),
                       VStack({Text(number(r.reviewRequests)).font(Font::system(m_size == WidgetSize::tall ? 40 : 32, Weight::Bold, Design::Rounded).monospacedDigit())
                                   .foreground(primary).lineLimit(1).id(QStringLiteral("value.reviews")),
                               Text(counts.at(0).title).font(Font::system(11, Weight::Semibold)).foreground(secondary).lineLimit(1),
                               HStack(minis).spacing(8).padding(Edge::Top, 5)})
                           .spacing(1)})
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                   .id(QStringLiteral("hero"));
        break;
    }
    case WidgetSize::wide:
        body = wideLayout().padding(8);
        break;
    case WidgetSize::banner: {
        Views row{wideLayout()};
        // Without a repository status the row holds just the shared layout, which then has the
        // full width.
        if (repo)
            row.push_back(repoCard(*repo).frame({.width = 118}));
        body = HStack(row).spacing(12).padding(8);
        break;
    }
    case WidgetSize::wideTall: {
        Views left{VStack({HStack({statCard(counts.at(0), false), statCard(counts.at(1), false)}).spacing(8),
                           HStack({statCard(counts.at(2), false), statCard(counts.at(3), false)}).spacing(8)})
                       .spacing(6)};
        if (repo)
            left.push_back(repoCard(*repo));
        body = HStack({VStack(left).spacing(6),
                       VStack({loginLine(), heatmap(18, true)}).spacing(6).alignment(HAlign::Leading).frame({.maxWidth = 170, .maxHeight = kInfinity})})
                   .spacing(12)
                   .padding(8);
        break;
    }
    // Takes the sizes not named above. The heat map goes without its caption here because the
    // total has its own place in the bottom row; if the total is unknown, a spacer fills that
    // place and pushes the pill to the far side.
    default: {
        Views bottom;
        if (!total.isEmpty())
            bottom.push_back(Text(total).font(Font::system(10, Weight::Medium)).foreground(secondary).lineLimit(2).minimumScaleFactor(0.75).fixedSize(Axes::Vertical)
                                 .id(QStringLiteral("contributions")).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}).layoutPriority(1));
        else
            bottom.push_back(Spacer(4));
        if (repo)
            bottom.push_back(ciPill(*repo));
        body = VStack({HStack({statCard(counts.at(0), true), statCard(counts.at(1), true), statCard(counts.at(2), true), statCard(counts.at(3), true)})
                           .spacing(7),
                       heatmap(26, false), HStack(bottom).spacing(6)})
                   .spacing(6)
                   .padding(10);
        break;
    }
    }
    // The inner frame lets the body grow and the outer one pins it to the widget's size. This has
    // to run before placeAreas(), which reads the frames it produces.
    m_layout.run(body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).frame(std::max(0, width()), std::max(0, height())), size());
    // The level is checked first so that the text is not built when logging is off. Counts of 2, 5
    // and 3 without notifications give "2 5 3 0", written once until a number changes.
    if (live() && lcGitHubTile().isInfoEnabled()) {
        const QString report = QStringLiteral("%1 %2 %3 %4").arg(r.reviewRequests).arg(r.assigned).arg(r.openPRs).arg(r.notifications.value_or(0));
        if (report != m_reported) {
            m_reported = report;
            qCInfo(lcGitHubTile).noquote() << "GitHub tile shows counts" << report;
        }
    }
    placeAreas(paths, tips);
    followRounds();
    update();
}

// Matches the click areas to the layout just run. Areas whose id is not in paths belong to an
// earlier layout and are hidden at the end.
void GitHubView::placeAreas(const QHash<QString, QString>& paths, const QHash<QString, QString>& tips)
{
    QSet<QString> placed;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        const QString path = it.value();
        // The path is captured by value because the map belongs to the relayout() call and is gone
        // by the time of a click.
        DrawnButtonArea* a = m_areas.area(it.key(), [this, path] { open(path); });
        // Titles and names are plain text, also as a tooltip.
        a->setToolTip(tips.value(it.key()).toHtmlEscaped());
        // A part without a frame gets an empty rectangle, and so does each part of a tile that is
        // not live, so previews offer nothing to click.
        a->place(live() ? m_layout.frame(it.key()).value_or(QRectF()) : QRectF());
        placed.insert(it.key());
    }
    m_areas.hideOthers(placed);
}

} // namespace qv
