/*
 * Draws the football tile. The free functions in `sportsview` turn a match, a table row or a club
 * into kit views, and `relayout()` picks the data and colours, builds the tree for the tile's size
 * and runs it through `m_layout`. Minute ticks, service changes, scrolling, leaving, showing and
 * resizing change a little state and then call `relayout()`. That pass also stores counts, page
 * sizes and the pages shown, and the scroll handlers work on those stored numbers, so a step
 * refers to the last layout. Samples stand in for the service in snapshot and demo mode.
 */
#include "widgets/sports/SportsView.h"

#include "kit/AnimatedValue.h"
#include "kit/Font.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/GradientRamp.h"
#include "parts/PlateMaterial.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/sports/SportsRules.h"
#include "parts/RemoteImageView.h"
#include "services/images/RemoteImageCache.h"
#include "services/sports/SportsService.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/Cadence.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/common/TileMotion.h"
#include "widgets/sports/SportsOptions.h"
#include "widgets/sports/SportsSamples.h"
#include "widgets/sports/SportsTeamStyle.h"
#include "widgets/sports/SportsWidget.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <utility>

// What the tile shows, once per change, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcSportsTile, "quorvane.widgets.sports", QtWarningMsg)

namespace qv {

using namespace kit;
using Phase = SportsRules::Phase;

namespace sportsview {

// Id of the right-hand column on wideTall. Its frame is looked up after layout to tell which list
// a scroll step turns and where the table's waiting view sits.
const QString kTableColumn = QStringLiteral("tablecol");
// Id of the space under the header. `relayout()` measures its height in a trial layout to learn
// how many rows fit on a page.
const QString kListArea = QStringLiteral("listarea");

QColor faded(const QColor& c, double opacity)
{
    return TileTheme::withOpacity(c, opacity);
}

// A raised capsule in one colour, the plate of chips and score boxes. Its
// writing is white, so the colour darkens, in its hue, until white reads on
// it with a margin for the plate's gloss.
View plate(const QColor& wanted)
{
    // `contrast()` and `mixed()` need both colours as `ThemeColor`, so the white ink is spelled
    // out here as well.
    const ThemeColor white{1, 1, 1, 1};
    ThemeColor fill = ThemeColor::fromQColor(wanted).normalizedOpaque();
    // Each round mixes black into the wanted colour afresh instead of into the last result, so the
    // steps do not compound: round 1 uses a share of 0.05, round 2 0.10. A colour that already
    // reaches 6.2 is left as it is, and round 12 stops at 0.60 even if the target is not met.
    for (int i = 1; i <= 12 && white.contrast(fill) < 6.2; ++i)
        fill = ThemeColor::fromQColor(wanted).normalizedOpaque().mixed(ThemeColor{0, 0, 0, 1}, i * 0.05);
    const QColor color = fill.toQColor();
    // The colour is captured by value because the lambda runs at paint time, after this function
    // has returned. A painter without a device counts as scale 1.
    return Canvas([color](QPainter& p, const QRectF& r) {
        PlateMaterial{InsettableShape::capsule(), QBrush(color), true, 1, 1, p.device() ? p.device()->devicePixelRatioF() : 1.0, true}
            .paintIn(p, r);
    });
}

// The club's own picture once the shared cache holds it (live tiles only), else the drawn shield.
View crest(const SportsTeam& team, double size, RemoteImageCache* images = nullptr)
{
    // The choice is made anew at each paint: if there is no cache, no remote reference, or
    // `paint()` returns false, control falls through to the shield. Both drawings share one frame
    // of 0.86 × size by size, so a picture that arrives later does not move its neighbours.
    return Canvas([team, size, images](QPainter& p, const QRectF& r) {
               if (images && team.icon && RemoteImageCache::isRemote(*team.icon)
                   && RemoteImageView(images, *team.icon, RemoteImageView::ContentMode::fit, QColor(Qt::transparent)).paint(p, r))
                   return;
               SportsCrest::draw(p, team, size, r.topLeft());
           })
        .frame(size * 0.86, size);
}

QString kickoffText(const QDateTime& kickoff, const QString& skeleton)
{
    return SportsWidget::formatter(skeleton)->format(kickoff);
}

// Everything the builders need for one layout pass. `relayout()` fills it by position up to `now`,
// so the order of the fields matters; `nameScale` and `images` keep their defaults and are set
// afterwards. One shared `now` keeps a match from being live in one part of the tile and over in
// another.
struct Look {
    Theme theme;
    // `labelAccent` is the accent after `Theme::labelInk()`, for small writing such as the kickoff
    // time; `accent` itself fills dots and highlights.
    QColor primary, secondary, accent, labelAccent;
    SportsLeague league;
    // Empty when no club is chosen, and then no row is highlighted.
    std::optional<qint64> favorite;
    QDateTime now;
    // The scale every club name of the match rows is drawn at: the smallest
    // one a name shrank to, so that no club stands in a size of its own.
    double nameScale = 1;
    RemoteImageCache* images = nullptr; // crests, on a live tile only
};

// Both sides in the primary ink unless the match is over with two different counts.
std::pair<QColor, QColor> sideColors(const SportsMatch& m, const Look& k, bool decidedOnly)
{
    // Match rows and the cup card ask for `isDecided()`, the small and wide sizes for the phase
    // `over`. Beyond that the counts settle it: 2:1 gives the home side the primary ink and the
    // away side the secondary, while 1:1 or a missing count leaves both primary.
    const bool over = decidedOnly ? SportsRules::isDecided(m, k.now) : SportsRules::phase(m, k.now) == Phase::over;
    if (!over || !m.homeGoals || !m.awayGoals || *m.homeGoals == *m.awayGoals)
        return {k.primary, k.primary};
    return *m.homeGoals > *m.awayGoals ? std::pair{k.primary, k.secondary} : std::pair{k.secondary, k.primary};
}

// `f` is the text size; the ball symbol is half a point smaller. The padding does not grow with
// `f`.
View leagueChip(const Look& k, double f)
{
    return HStack({Symbol(QStringLiteral("soccerball")).font(Font::system(f - 0.5, Weight::Bold)),
                   Text(SportsWidget::chipName(k.league)).lineLimit(1)})
        .spacing(3)
        .font(Font::system(f, Weight::Bold))
        .foreground(QColor(Qt::white))
        .padding(Edge::Horizontal, 5)
        .padding(Edge::Vertical, 1.5)
        .background(plate(k.league.tint()))
        .fixedSize()
        .id(QStringLiteral("leagueChip"));
}

// With a count this is the header's chip for the round, such as "3 live"; without one it is the
// plain "Live" of a single match.
View liveChip(std::optional<int> count)
{
    const QString text = count ? L(QStringLiteral("sports.liveCount"), QStringLiteral("%d live"), *count)
                               : L(QStringLiteral("sports.live"), QStringLiteral("Live"));
    return HStack({Circle().fill(QColor(Qt::white)).frame(4, 4), Text(text).lineLimit(1)})
        .spacing(3)
        .font(Font::system(8.5, Weight::Heavy))
        .foreground(QColor(Qt::white))
        .padding(Edge::Horizontal, 5)
        .padding(Edge::Vertical, 1.5)
        .background(plate(SportsWidget::liveRed()))
        .fixedSize()
        .id(QStringLiteral("liveChip"));
}

// The upcoming case leaves the switch and falls to the kickoff text below, so each phase ends in a
// label. All three carry a label for the same spot, but a live match gets the chip with its own id
// instead of "phase".
View phaseLabel(const SportsMatch& m, const Look& k)
{
    switch (SportsRules::phase(m, k.now)) {
    case Phase::over:
        return Text(L(QStringLiteral("sports.fulltime"), QStringLiteral("Full time")))
            .font(Font::system(8.5, Weight::Bold))
            .foreground(k.secondary)
            .lineLimit(1)
            .id(QStringLiteral("phase"));
    case Phase::live:
        return liveChip(std::nullopt);
    case Phase::upcoming:
        break;
    }
    return Text(kickoffText(m.kickoff, SportsWidget::kickoffTemplate(m.kickoff, k.now)))
        .font(Font::system(8.5, Weight::Bold).monospacedDigit())
        .foreground(k.labelAccent)
        .lineLimit(1)
        .minimumScaleFactor(0.7)
        .id(QStringLiteral("phase"));
}

// Fills the place between two clubs. `f` scales text and padding together, so the box keeps its
// proportions: at 9.5 the side padding is 3.8, at 18 it is 7.2.
View scoreBox(const SportsMatch& m, const Look& k, double f, const QString& id = QStringLiteral("score"))
{
    const Phase phase = SportsRules::phase(m, k.now);
    // Before kickoff the time stands where the score will be, at 0.8 × `f` and free to shrink to
    // 0.55 of that, because a match row gives it only 44 points. It has no capsule and returns
    // early.
    if (phase == Phase::upcoming)
        return Text(kickoffText(m.kickoff, SportsWidget::kickoffTemplate(m.kickoff, k.now)))
            .font(Font::system(0.8 * f, Weight::Semibold).monospacedDigit())
            .foreground(k.secondary)
            .lineLimit(1)
            .minimumScaleFactor(0.55)
            .id(id);
    const bool live = phase == Phase::live;
    // A live match without a score reads 0:0, but a finished one gets a dash, so that an unknown
    // result is not shown as a goalless draw.
    const QString text = m.score().value_or(live ? QStringLiteral("0:0") : QStringLiteral("\u2013"));
    View box = Text(text)
                   .font(Font::system(f, Weight::Heavy, Design::Rounded).monospacedDigit())
                   .foreground(live ? QColor(Qt::white) : k.primary)
                   .lineLimit(1)
                   .padding(Edge::Horizontal, 0.4 * f)
                   .padding(Edge::Vertical, 0.06 * f);
    if (live)
        box = box.background(plate(SportsWidget::liveRed()));
    else
        box = box.background(Capsule().fill(faded(k.primary, 0.1)));
    return box.fixedSize().id(id);
}

View creditText(const Look& k)
{
    return Text(L(QStringLiteral("sports.creditShort"), QStringLiteral("Data: %@"), QStringLiteral("OpenLigaDB")))
        .font(Font::system(7.5, Weight::Medium))
        .foreground(TileTheme::quietInk(k.theme, k.secondary, 0.8))
        .lineLimit(1)
        .fixedSize()
        .id(QStringLiteral("credit"));
}

// The unlimited width lets the home and away sides take equal shares of the row, which keeps the
// score between them in the middle. Long names shrink to 0.6 before they are cut.
View side(const SportsTeam& team, double crestSize, double nameSize, const QColor& color, const QString& id, RemoteImageCache* images)
{
    return VStack({crest(team, crestSize, images), Text(team.shortName)
                                                .font(Font::system(nameSize, Weight::Semibold))
                                                .foreground(color)
                                                .lineLimit(1)
                                                .minimumScaleFactor(0.6)
                                                .id(id)})
        .spacing(2)
        .frame({.maxWidth = kInfinity});
}

View ballLine(const QString& text, const Look& k, const QString& id)
{
    return HStack({Symbol(QStringLiteral("soccerball")), Text(text).lineLimit(1).minimumScaleFactor(0.7)})
        .spacing(2)
        .font(Font::system(8.5, Weight::Medium))
        .foreground(k.secondary)
        .id(id);
}

View header(const SportsMatchday& md, const Look& k)
{
    // Counts over the whole round, not just the page on show, so the chip can tell of a live match
    // on another page.
    const int live = int(std::count_if(md.matches.cbegin(), md.matches.cend(),
                                       [&k](const SportsMatch& m) { return SportsRules::isLive(m, k.now); }));
    Views row{leagueChip(k, 9),
              Text(SportsRules::roundLabel(md)).font(Font::system(9, Weight::Semibold)).foreground(k.secondary).lineLimit(1)
                  .minimumScaleFactor(0.6).id(QStringLiteral("round")),
              Spacer(2)};
    if (live >= 1)
        row.push_back(liveChip(live));
    return HStack(row).spacing(4).id(QStringLiteral("header"));
}

// The page indicator; `eased` (0…1) is how far its move from page `from` has come.
View dots(int current, int matches, int tables, const Look& k, int from = -1, double eased = 1)
{
    // How lit a dot is, from 0 to 1. Moving from page 0 to page 2 with `eased` at 0.25, dot 2 is
    // at 0.25 and dot 0 at 0.75. Their widths are then 4.875 and 7.625, which add up to the 12.5
    // of a resting pair, so the row keeps its length throughout the move. The default `from` of -1
    // matches no dot.
    const auto lit = [&](int i) { return (i == current ? eased : 0.0) + (i == from && from != current ? 1 - eased : 0.0); };
    Views items;
    for (int i = 0; i < matches + tables; ++i) {
        const double on = std::clamp(lit(i), 0.0, 1.0);
        // Table pages follow match pages in one row of dots. With 3 match pages and 2 table pages
        // the list symbol goes in ahead of dot 3, dividing the two kinds.
        if (i == matches && tables > 0)
            items.push_back(Symbol(QStringLiteral("list.number"))
                                .font(Font::system(6.5, Weight::Bold))
                                .foreground(faded(k.secondary, 0.6 + 0.4 * on))
                                .padding(Edge::Horizontal, 1));
        const QColor rest = faded(k.secondary, 0.35);
        // Both ends use the exact colours; mixing happens only while a move is under way.
        const QColor fill = on >= 1 ? k.accent : on <= 0 ? rest : GradientRamp::mix(rest, k.accent, on);
        items.push_back(Capsule().fill(fill).frame(3.5 + 5.5 * on, 3.5));
    }
    return HStack(items).spacing(2.5).id(QStringLiteral("dots"));
}

// The smallest scale a club name of the match rows was drawn at.
double sharedNameScale(const kit::Layout& layout)
{
    // Starts at 1, so a page on which no name shrank reports 1, as does a name without a recorded
    // scale. The filter relies on the ids `matchRow()` gives. The cup card's "cup.home" and
    // "cup.away" do not start that way, so its names do not pull the list's size down.
    double scale = 1;
    for (const kit::Layout::Frame& f : layout.frames())
        if (f.id.startsWith(QLatin1String("home.")) || f.id.startsWith(QLatin1String("away.")))
            scale = std::min(scale, layout.textScale(f.id).value_or(1.0));
    return scale;
}

// One line of the list: home name, crest, score, crest, away name. The names take equal flexible
// widths around a score cell of fixed 44 points, so scores line up from row to row, and they are
// aligned inwards against their crests.
View matchRow(const SportsMatch& m, const Look& k, double height)
{
    const bool mine = k.favorite && (*k.favorite == m.home.id || *k.favorite == m.away.id);
    const auto [homeInk, awayInk] = sideColors(m, k, true);
    // Leaves a margin within the row: at the usual height of 16 the crest is 12.8, and taller rows
    // stop at 13.
    const double crestSize = std::min(height * 0.8, 13.0);
    const Weight weight = mine ? Weight::Heavy : Weight::Medium;
    // The match id goes into the ids of the row's parts, so they stay distinct among the rows of a
    // page and `sharedNameScale()` can read each name by itself.
    const QString at = QString::number(m.id);
    // On the first pass a name may shrink to 0.7. If one did, `relayout()` builds the rows again
    // with that scale, and shrinking is then switched off: a shared scale of 0.85 draws each name
    // at 9 × 0.85 = 7.65, with none going smaller on its own.
    const double nameMin = k.nameScale < 1 ? 1 : 0.7;
    View row = HStack({Text(m.home.shortName).font(Font::system(9 * k.nameScale, weight)).foreground(homeInk).lineLimit(1).minimumScaleFactor(nameMin)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Trailing}).id(QStringLiteral("home.") + at),
                       crest(m.home, crestSize, k.images),
                       scoreBox(m, k, 9.5, QStringLiteral("score.") + at).frame({.width = 44}),
                       crest(m.away, crestSize, k.images),
                       Text(m.away.shortName).font(Font::system(9 * k.nameScale, weight)).foreground(awayInk).lineLimit(1).minimumScaleFactor(nameMin)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}).id(QStringLiteral("away.") + at)})
                   .spacing(3)
                   .padding(Edge::Horizontal, 2)
                   .frame({.height = height});
    if (mine)
        row = row.background(RoundedRect(5).fill(faded(k.accent, 0.22)));
    return row.id(QStringLiteral("match.") + at);
}

// The widths 13, 15, 22 and 19, the spacing of 3 and the side padding of 2 are the same as in
// `tableRow()`. Change them in both places, or the headings no longer stand over their figures.
View tableHeader(const Look& k, bool compact)
{
    const auto column = [](const QString& text, double width) {
        return Text(text).lineLimit(1).minimumScaleFactor(0.7).frame({.width = width, .alignment = Alignment::Trailing});
    };
    // The leading 14 stands in for the crest, which has no heading: a crest is at most 11 × 0.86 =
    // 9.46 wide, followed by 3 of spacing, so the word begins close to where the names do.
    Views items{column(QStringLiteral("#"), 13),
                Text(L(QStringLiteral("sports.col.team"), QStringLiteral("Team"))).lineLimit(1).minimumScaleFactor(0.7)
                    .padding(Edge::Leading, 14).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})};
    // The compact form is for the 106-point column of wideTall. Games and goal difference would
    // cost it 15 + 22 plus two gaps of 3, 43 in all, and leave little for the names. `tableRow()`
    // must drop the same two.
    if (!compact) {
        items.push_back(column(L(QStringLiteral("sports.col.played"), QStringLiteral("P")), 15));
        items.push_back(column(L(QStringLiteral("sports.col.diff"), QStringLiteral("GD")), 22));
    }
    items.push_back(column(L(QStringLiteral("sports.col.points"), QStringLiteral("Pts")), 19));
    return HStack(items).spacing(3).font(Font::system(7.5, Weight::Bold)).foreground(faded(k.secondary, 0.85))
        .padding(Edge::Horizontal, 2).id(QStringLiteral("tableHeader"));
}

// Takes the same `compact` as the header above it. `height` sets the crest too: 0.82 of it, at
// most 11, so a row of 16 gets 11 and a row of 12.5 gets 10.25.
View tableRow(const SportsTableRow& r, const Look& k, double height, bool compact)
{
    const bool mine = k.favorite && *k.favorite == r.team.id;
    // Ids are built from the table position, not from the club.
    const QString at = QString::number(r.position);
    Views items{Text(QString::number(r.position)).font(Font::system(8.5, Weight::Bold, Design::Rounded).monospacedDigit())
                    .foreground(k.secondary).frame({.width = 13, .alignment = Alignment::Trailing}),
                crest(r.team, std::min(height * 0.82, 11.0), k.images),
                Text(r.team.shortName).font(Font::system(9, mine ? Weight::Heavy : Weight::Medium)).foreground(k.primary).lineLimit(1)
                    .minimumScaleFactor(0.7).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}).id(QStringLiteral("team.") + at)};
    if (!compact) {
        items.push_back(Text(QString::number(r.games)).font(Font::system(8.5, Weight::Medium).monospacedDigit()).foreground(k.secondary)
                            .frame({.width = 15, .alignment = Alignment::Trailing}));
        items.push_back(Text(SportsRules::signedText(r.goalDiff)).font(Font::system(8.5, Weight::Medium).monospacedDigit())
                            .foreground(k.secondary).frame({.width = 22, .alignment = Alignment::Trailing}).id(QStringLiteral("diff.") + at));
    }
    items.push_back(Text(QString::number(r.points)).font(Font::system(9.5, Weight::Heavy, Design::Rounded).monospacedDigit())
                        .foreground(k.primary).frame({.width = 19, .alignment = Alignment::Trailing}));
    View row = HStack(items).spacing(3).padding(Edge::Horizontal, 2).frame({.height = height});
    if (mine)
        row = row.background(RoundedRect(4).fill(faded(k.accent, 0.24)));
    return row.id(QStringLiteral("row.") + at);
}

// Fills the right-hand column for the cup, which has no table, with one match: phase, clubs and
// score, the latest goals, the date and the data credit.
View cupCard(const SportsMatch& m, const Look& k)
{
    const auto [homeInk, awayInk] = sideColors(m, k, true);
    // Goals that were not delivered are treated like none: the list stays empty and the card keeps
    // its layout.
    const QList<SportsGoal> goals = m.goals.value_or(QList<SportsGoal>{});
    Views lines;
    // Shows the last five goals of the list: with 7 goals it starts at index 2. With fewer than
    // five the difference is negative, which the signed `qsizetype` can hold, and the lower limit
    // of 0 takes over.
    for (qsizetype i = std::max<qsizetype>(0, goals.size() - 5); i < goals.size(); ++i) {
        const SportsGoal& g = goals[i];
        // The minute is followed by a prime sign. Without a minute the text is empty and just the
        // scorer is shown.
        const QString minute = g.minute ? QString::number(*g.minute) + QChar(0x2032) : QString();
        View minuteText = Text(minute).font(Font::system(8, Weight::Medium).monospacedDigit()).foreground(k.secondary);
        View word = Text(SportsRules::scorerWord(g.name)).font(Font::system(8, Weight::Medium)).foreground(k.primary).lineLimit(1);
        // Home goals sit on the left with the minute first, away goals on the right mirrored, each
        // under its club. The id takes the size of the list before this line is added, so the
        // first is "goal.0".
        lines.push_back((g.home ? HStack({minuteText, word, Spacer(0)}) : HStack({Spacer(0), word, minuteText})).spacing(3)
                            .id(QStringLiteral("goal.") + QString::number(lines.size())));
    }
    // The goal list is the part that stretches in height, so the clubs stay at the top and the
    // date and credit at the bottom however many goals there are.
    return VStack({phaseLabel(m, k),
                   HStack({side(m.home, 24, 8.5, homeInk, QStringLiteral("cup.home"), k.images), scoreBox(m, k, 13).layoutPriority(1),
                           side(m.away, 24, 8.5, awayInk, QStringLiteral("cup.away"), k.images)})
                       .spacing(2),
                   VStack(lines).spacing(1.5).padding(Edge::Horizontal, 4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                   Text(kickoffText(m.kickoff, QStringLiteral("EEEEdMMMM"))).font(Font::system(8, Weight::Medium)).foreground(k.secondary)
                       .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("cup.date")),
                   creditText(k)})
        .spacing(4)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .id(QStringLiteral("cupCard"));
}

} // namespace sportsview

SportsView::SportsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The minute drives both steps because a match can change phase by time alone, without new
    // data. The refresh goes first, with the tick's own time, and returns at once when the tile
    // has no service.
    connect(&Cadence::shared(), &Cadence::minutes, this, [this](const QDateTime& date) {
        refresh(date);
        relayout();
    });
    // A step arrives without a position, so the cursor is compared with the table column of the
    // last layout. Where the layout has no such column the answer is false and the step goes to
    // the matches.
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) {
        const auto column = m_layout.frame(sportsview::kTableColumn);
        scrollSteps(steps, column && column->contains(mapFromGlobal(QCursor::pos())));
    });
    // The service has to be settled before the first layout, since `relayout()` reads `m_service`
    // and `m_images`.
    followService();
    followEnvironment(m_motion, m_env);
    relayout();
}

SportsView::~SportsView() = default;

// Notice and waiting view are child widgets held by guarded pointers: deleting one clears its
// pointer, so null means that none is on show.
WidgetNotice* SportsView::notice() const { return m_notice.data(); }
WidgetWaiting* SportsView::waiting() const { return m_waiting.data(); }

// The environment is stored first because the calls after it read `m_env`. A hidden tile does not
// ask for data here; `showEvent()` does so when it appears.
void SportsView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followService();
    followEnvironment(m_motion, m_env);
    if (isVisible())
        leagueTask();
    relayout();
}

bool SportsView::asksService() const
{
    // One reason against is enough: a snapshot, demo content, an interaction demo, or an
    // environment that fetches no live data.
    return !m_env.snapshotMode && !m_env.showsDemoContent && !m_env.interactionDemo && m_env.fetchesLiveData;
}

// Sets `m_service` and `m_images` to match the environment. It can be called as often as wanted:
// the same service returns early, so connections do not pile up and one change does not cause
// several layouts.
void SportsView::followService()
{
    SportsService* wanted = asksService() && m_env.services.sports ? m_env.services.sports() : nullptr;
    if (wanted == m_service)
        return;
    // The old service is let go before the pointer changes; otherwise its signals would go on
    // causing layouts in a tile that reads from another one.
    QObject::disconnect(m_changed);
    m_service = wanted;
    if (m_service)
        m_changed = connect(m_service, &SportsService::changed, this, [this] { relayout(); });
    // Crests load only for a tile that asks the live service.
    QObject::disconnect(m_imagesArrived);
    m_images = m_service && m_env.services.remoteImages ? m_env.services.remoteImages() : nullptr;
    // An arriving picture calls for a repaint but no new layout, as a crest's frame does not
    // depend on what is drawn in it.
    if (m_images)
        m_imagesArrived = RemoteImageView::repaintOnArrival(m_images, this);
}

SportsLeague SportsView::league() const
{
    const SportsLeague chosen = SportsLeague::of(instance() ? instance()->settings : std::nullopt);
    // The samples hold one league round and one cup round.
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return chosen == SportsLeague::dfb ? SportsLeague::dfb : SportsLeague::bl1;
    return chosen;
}

// The stored option is text, while clubs are compared by number, so it is converted here. With
// nothing stored there is no favourite.
std::optional<qint64> SportsView::favorite() const
{
    const auto text = SportsOptions::team().stored(instance());
    return text ? SportsRules::integer(*text) : std::nullopt;
}

// A page or match preset in the tile's settings, read only for snapshots and interaction demos; a
// live tile ignores such a key. Where one is present it wins over scrolling, see `picked()` and
// `wanted` in `relayout()`.
std::optional<qint64> SportsView::override(const QString& key) const
{
    if (!(m_env.snapshotMode || m_env.interactionDemo) || !instance() || !instance()->settings)
        return std::nullopt;
    const auto it = instance()->settings->constFind(key);
    return it == instance()->settings->cend() ? std::nullopt : SportsRules::integer(*it);
}

// No value means that nothing is known yet, whereas a matchday without matches is an empty round.
// `relayout()` shows different states for the two, so keep them apart. A matchday from the service
// is copied out, so the layout works on its own data.
std::optional<SportsMatchday> SportsView::matchday(const QDateTime& now) const
{
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return league() == SportsLeague::dfb ? SportsSamples::cup(now) : SportsSamples::matchday(now);
    if (!m_service)
        return std::nullopt;
    const auto it = m_service->matchdays().constFind(league().rawValue());
    return it == m_service->matchdays().cend() ? std::nullopt : std::optional<SportsMatchday>(*it);
}

std::optional<SportsTable> SportsView::table() const
{
    // This comes before the sample branch so that the cup has no table in demo mode either.
    if (!league().hasTable())
        return std::nullopt;
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return SportsSamples::table();
    if (!m_service)
        return std::nullopt;
    const auto it = m_service->tables().constFind(league().rawValue());
    return it == m_service->tables().cend() ? std::nullopt : std::optional<SportsTable>(*it);
}

// A pinned time wins over the ticker; an invalid result of either is replaced by the snapshot
// clock, so the phase rules get a usable time.
QDateTime SportsView::now() const
{
    QDateTime t = m_env.pinnedTime ? *m_env.pinnedTime : TickCoordinator::orDetached(m_env.tickerReference).now();
    if (!t.isValid())
        t = SnapshotClock::now();
    return t;
}

void SportsView::refresh(const QDateTime& now)
{
    if (!m_service)
        return;
    // The second argument is true just for the two sizes that can show a table.
    m_service->refreshIfStale(league(), m_size == WidgetSize::large || m_size == WidgetSize::wideTall, now);
}

// Runs its body once per league. An unchanged code returns early, so a new environment with the
// same league keeps the page the user scrolled to.
void SportsView::leagueTask()
{
    const QString code = league().rawValue();
    if (code == m_taskLeague)
        return;
    m_taskLeague = code;
    // Page numbers and the offset belong to the former league's data. Empty pages mean that the
    // tile again starts at the featured match and the favourite's row, and an offset of 0 is the
    // featured match itself.
    m_page.reset();
    m_tablePage.reset();
    m_pick = 0;
    refresh(now());
}

void SportsView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // As `leagueTask()` then runs in full, pages scrolled to before the tile was hidden are
    // dropped too.
    m_taskLeague.clear(); // every appearance asks
    leagueTask();
    relayout();
}

void SportsView::leaveEvent(QEvent* event)
{
    LaidOutTileView::leaveEvent(event);
    // When the pointer leaves, a small or wide tile returns to its featured match with a slower
    // fade than a step has, 0.2 s against 0.12 s. Pages of the large sizes stay where they are.
    if (m_pick != 0) {
        m_pick = 0;
        easeIn(QStringLiteral("pick"), 0.2, 0);
        relayout();
    }
}

void SportsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows per page depend on the height, and a notice or waiting view covers the tile by explicit
    // geometry, so both need a new pass.
    relayout();
}

// Returns the index to show and the featured index it was counted from; `relayout()` keeps the
// latter as the base for `stepPick()`.
std::pair<int, int> SportsView::picked(const QList<SportsMatch>& matches, const QDateTime& now) const
{
    const int featured = SportsRules::featuredIndex(matches, favorite(), now).value_or(0);
    const qint64 offset = override(SportsOptions::pickSeed().key).value_or(m_pick);
    // With 9 matches, match 4 featured and an offset of 6, the sum of 10 is held to 8. The upper
    // bound is kept from falling below 0, because `std::clamp` requires its bounds in order.
    const qint64 index = std::clamp<qint64>(featured + offset, 0, std::max<qint64>(0, matches.size() - 1));
    return {int(index), featured};
}

// Starts the fade named `id` and notes for the dots which page it leaves. Call it before
// `relayout()`, so that the new content is built at the start of the fade and not at full
// strength.
void SportsView::easeIn(const QString& id, double seconds, int from)
{
    (id == QLatin1String("tablePage") ? m_tableDotsFrom : m_dotsFrom) = from;
    const auto eased = m_motion.part<kit::AnimatedValue>(id);
    // Back to 0 each time, so quick steps one after another each begin their own fade.
    eased->jumpTo(0);
    eased->setTarget(1, kit::ValueMotion::ease(seconds, QEasingCurve::OutCubic)); // at once while held
}

double SportsView::easedIn(const QString& id) const
{
    // Only looks the value up and does not create one. Before the first step there is none, and 1
    // then means fully shown.
    const auto eased = std::dynamic_pointer_cast<kit::AnimatedValue>(m_motion.existing(id));
    return eased ? std::clamp(eased->value(), 0.0, 1.0) : 1.0;
}

// `m_pick` is an offset from the featured match, not an index. With 9 matches and match 4 featured
// it stays between -4 and 4. A step against either end leaves it unchanged, so no fade or layout
// follows.
void SportsView::stepPick(int delta, int count, int featured)
{
    const int next = std::min(std::max(m_pick + delta, -featured), count - featured - 1);
    if (next != m_pick) {
        m_pick = next;
        easeIn(QStringLiteral("pick"), 0.12, 0);
        relayout();
    }
}

void SportsView::scrollSteps(int steps, bool overTable)
{
    // The small and wide sizes show one match and step through matches; the other sizes turn
    // pages.
    if (m_size == WidgetSize::small || m_size == WidgetSize::wide) {
        stepPick(steps, m_matchCount, m_featured);
        return;
    }
    const bool table = overTable && m_size == WidgetSize::wideTall;
    // A reference, so that the assignment below lands in the member for the list being turned.
    std::optional<int>& chosen = table ? m_tablePage : m_page;
    const int count = table ? m_tablePageCount : m_pageCount;
    // Used until a page has been chosen: the page that holds the featured match or the favourite's
    // row. Item 7 at 5 per page is on page 1, counted from 0. The lower limit of 1 avoids a
    // division by zero while no page size has been measured.
    const int start = table ? m_favoriteRow / std::max(1, m_tablePer) : m_featured / std::max(1, m_per);
    const int base = chosen.value_or(start);
    const int next = std::clamp(base + steps, 0, std::max(0, count - 1));
    // A step against the end of a chosen page does nothing. Without a chosen page even the
    // starting page is stored, and from then on the list stays on it instead of following the
    // featured match.
    if (chosen && *chosen == next)
        return;
    chosen = next;
    // Hands over the page on show as the one being left. This must come before `relayout()`, which
    // overwrites `m_shownPage` and `m_shownTablePage`.
    easeIn(table ? QStringLiteral("tablePage") : QStringLiteral("page"), 0.15, table ? m_shownTablePage : m_shownPage);
    relayout();
}

// Removes the state views the coming layout does not want. The flags keep a view that is likely to
// be used again, so it is not destroyed and rebuilt each minute.
void SportsView::clearStates(bool keepNotice, bool keepWaiting)
{
    if (!keepNotice && m_notice) {
        delete m_notice;
        m_noticeKey.clear();
    }
    if (!keepWaiting && m_waiting)
        delete m_waiting;
}

// `key` names what the notice's look depends on: its kind, the primary colour and, where the title
// names it, the league. An equal key keeps the widget and just fits it to the tile. `make` must
// set `m_notice`, which is used right after it.
void SportsView::placeNotice(const QString& key, const std::function<void()>& make)
{
    if (key != m_noticeKey || !m_notice) {
        delete m_notice;
        make();
        m_noticeKey = key;
    }
    m_notice->setGeometry(rect());
}

void SportsView::report(const QString& line)
{
    // The line is remembered only when it is really logged. While the category is off nothing is
    // stored, so the current state is still reported once it is switched on.
    if (line != m_reported && asksService() && lcSportsTile().isInfoEnabled()) {
        m_reported = line;
        qCInfo(lcSportsTile, "Football tile shows %s", qPrintable(line));
    }
}

void SportsView::relayout()
{
    using namespace sportsview;
    const QDateTime t = now();
    const Theme theme = TileTheme::resolve(m_env);
    const bool keep = TileTheme::keepsPickedColors(m_env);
    // The initializers follow the order of the fields in `Look`: theme, four colours, league,
    // favourite, time.
    Look k{theme,
           theme.textPrimary.toQColor(),
           theme.textSecondary.toQColor(),
           theme.accent.toQColor(),
           theme.labelInk(theme.accent, keep).toQColor(),
           league(),
           favorite(),
           t};
    k.images = m_images;
    const double w = std::max(0, width());
    const double h = std::max(0, height());
    const std::optional<SportsMatchday> md = matchday(t);
    const bool small = m_size == WidgetSize::small;
    const bool wide = m_size == WidgetSize::wide;

    // Both "nothing known" and "empty round" end in this block; the branches below tell them
    // apart.
    if (!md || md->matches.isEmpty()) {
        // Leaves nothing to step through while no match is on show.
        m_matchCount = 0;
        // An empty layout replaces the former one, so no frame of it, such as the table column,
        // can be found any longer.
        m_layout.run(View().frame(w, h), size());
        // Without a service the league counts as carried, so the tile waits instead of claiming
        // that there is no source.
        const bool carried = !m_service || m_service->carries(k.league);
        // The waiting view is kept under the same conditions that lead to the last branch below:
        // no matchday, a carried league and no failure. If the branches change, this test has to
        // follow. The notice is left to `placeNotice()`, which knows whether it still fits.
        clearStates(true, !md && carried && !(m_service && m_service->failed().contains(k.league.rawValue())));
        if (!md && !carried) {
            // No source keeps this competition: an honest empty state, never the failure text.
            placeNotice(QStringLiteral("uncarried|") + k.league.rawValue() + k.primary.name(), [&] {
                WidgetNotice::Content c;
                c.symbol = QStringLiteral("soccerball");
                if (!small)
                    c.title = k.league.title();
                c.message = L(QStringLiteral("sports.uncarried"), QStringLiteral("No results for this league yet."));
                c.theme = theme;
                c.size = small ? 18 : 22;
                c.layout = wide ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
                m_notice = new WidgetNotice(c, this);
                m_notice->setObjectName(QStringLiteral("sportsNotice"));
                m_notice->show();
            });
            report(QStringLiteral("no source for ") + k.league.rawValue());
        } else if (md) {
            placeNotice(QStringLiteral("empty|") + k.league.rawValue() + k.primary.name(), [&] {
                WidgetNotice::Content c;
                c.symbol = QStringLiteral("soccerball");
                if (!small)
                    c.title = k.league.title();
                c.message = L(QStringLiteral("sports.empty"), QStringLiteral("No matches in this round yet."));
                c.theme = theme;
                c.size = small ? 18 : 22;
                c.layout = wide ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
                m_notice = new WidgetNotice(c, this);
                m_notice->setObjectName(QStringLiteral("sportsNotice"));
                m_notice->show();
            });
            report(QStringLiteral("an empty round of ") + k.league.rawValue());
        } else if (m_service && m_service->failed().contains(k.league.rawValue())) {
            // Reached only without a matchday: if one is held, a failed request does not push its
            // matches off the tile. This text names no league, so the key has none either.
            placeNotice(QStringLiteral("offline|") + k.primary.name(), [&] {
                WidgetNotice::Content c;
                c.symbol = QStringLiteral("wifi.exclamationmark");
                const QString title = L(QStringLiteral("sports.offline.title"), QStringLiteral("No results right now"));
                // The small tile has room for one line, so the short title becomes the message and
                // the explanation is left out.
                if (small) {
                    c.message = title;
                } else {
                    c.title = title;
                    c.message = L(QStringLiteral("sports.offline"),
                                  QStringLiteral("The results could not be loaded. The widget tries again in a few minutes."));
                }
                c.theme = theme;
                c.size = small ? 18 : 22;
                c.layout = wide ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
                m_notice = new WidgetNotice(c, this);
                m_notice->setObjectName(QStringLiteral("sportsNotice"));
                m_notice->show();
            });
            report(QStringLiteral("the offline notice of ") + k.league.rawValue());
        } else {
            // Here the notice goes and the waiting view stays, since the call above kept the
            // notice for the other branches.
            clearStates(false, true);
            // Built once and then reused, so later passes just fit it to the tile.
            if (!m_waiting) {
                m_waiting = new WidgetWaiting({QStringLiteral("soccerball"),
                                               small ? std::nullopt
                                                     : std::optional<QString>(L(QStringLiteral("sports.waiting"), QStringLiteral("Asking for the results…"))),
                                               theme, small ? 22.0 : 26.0, false, std::nullopt},
                                              m_env, this);
                m_waiting->setObjectName(QStringLiteral("sportsWaiting"));
                m_waiting->show();
            }
            m_waiting->setGeometry(rect());
            report(QStringLiteral("the waiting view of ") + k.league.rawValue());
        }
        // The state views draw themselves over a body that paints nothing:
        // a minute that keeps it so finds the body unchanged and repaints nothing.
        updateIfChanged();
        return;
    }

    // With matches at hand a waiting view over the whole tile has to go. On wideTall a valid
    // `m_waitingRect` says that it belongs to the table column, and it stays until the end of this
    // pass decides.
    clearStates(false, m_size == WidgetSize::wideTall && m_waiting && m_waitingRect.isValid());

    const QList<SportsMatch>& matches = md->matches;
    m_matchCount = int(matches.size());
    View body;
    if (small || wide) {
        const auto [index, featured] = picked(matches, t);
        m_featured = featured;
        const SportsMatch& m = matches[index];
        const Phase phase = SportsRules::phase(m, t);
        const auto [homeInk, awayInk] = sideColors(m, k, false);
        if (small) {
            // One club's line in the small tile. Missing goals give an empty text instead of
            // leaving the part out, so the line has the same parts before and after kickoff.
            const auto scoreLine = [&](const SportsTeam& team, std::optional<qint64> goals, const QColor& ink, const QString& id) {
                const bool mine = k.favorite && *k.favorite == team.id;
                return HStack({crest(team, 20, k.images),
                               Text(team.shortName).font(Font::system(10, mine ? Weight::Heavy : Weight::Semibold)).foreground(ink)
                                   .lineLimit(1).minimumScaleFactor(0.5).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                                   .id(id + QStringLiteral(".name")),
                               Text(goals ? QString::number(*goals) : QString())
                                   .font(Font::system(19, Weight::Heavy, Design::Rounded).monospacedDigit()).foreground(ink).fixedSize()
                                   .id(id + QStringLiteral(".goals"))})
                    .spacing(4);
            };
            // Counts are held back until the match has started, even if the source already
            // delivers them.
            const bool started = phase != Phase::upcoming;
            // The small tile asks `goalsLine()` with 1, the wide one with 2. Without a line the
            // bottom shows the round here and the date in the wide tile, under the same id.
            const auto line = started ? SportsRules::goalsLine(m, 1) : std::nullopt;
            body = VStack({HStack({phaseLabel(m, k), Spacer(0)}).spacing(3),
                           scoreLine(m.home, started ? m.homeGoals : std::nullopt, homeInk, QStringLiteral("home")),
                           scoreLine(m.away, started ? m.awayGoals : std::nullopt, awayInk, QStringLiteral("away")),
                           line ? ballLine(*line, k, QStringLiteral("bottom"))
                                : Text(SportsRules::roundLabel(*md)).font(Font::system(8.5, Weight::Medium)).foreground(k.secondary)
                                      .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("bottom"))})
                       .spacing(3)
                       .alignment(HAlign::Leading)
                       .padding(Edge::Horizontal, 2)
                       .padding(Edge::Vertical, 1)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        } else {
            Views top{leagueChip(k, 8.5),
                      Text(SportsRules::roundLabel(*md)).font(Font::system(8.5, Weight::Semibold)).foreground(k.secondary).lineLimit(1)
                          .minimumScaleFactor(0.7).id(QStringLiteral("round")),
                      Spacer(2)};
            // Before kickoff the label is left out, because `scoreBox()` already shows the time in
            // the middle.
            if (phase != Phase::upcoming)
                top.push_back(phaseLabel(m, k));
            const auto line = phase != Phase::upcoming ? SportsRules::goalsLine(m, 2) : std::nullopt;
            View bottomText = line ? ballLine(*line, k, QStringLiteral("bottom"))
                                   : Text(kickoffText(m.kickoff, QStringLiteral("EEEEdMMMM"))).font(Font::system(8.5, Weight::Medium))
                                         .foreground(k.secondary).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("bottom"));
            body = VStack({HStack(top).spacing(4),
                           HStack({side(m.home, 27, 9, homeInk, QStringLiteral("home.name"), k.images), scoreBox(m, k, 18).layoutPriority(1),
                                   side(m.away, 27, 9, awayInk, QStringLiteral("away.name"), k.images)})
                               .spacing(4)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                           HStack({bottomText, Spacer(2),
                                   Text(QStringLiteral("%1/%2").arg(index + 1).arg(matches.size()))
                                       .font(Font::system(7.5, Weight::Semibold).monospacedDigit()).foreground(faded(k.secondary, 0.8))
                                       .fixedSize().id(QStringLiteral("counter"))})
                               .spacing(4)})
                       .spacing(3)
                       .padding(Edge::Horizontal, 3)
                       .padding(Edge::Vertical, 1)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        }
        // A stepped-to match fades in.
        if (const double eased = easedIn(QStringLiteral("pick")); eased < 1)
            body = body.opacity(eased);
        m_layout.run(body.frame(w, h), size());
        report(QStringLiteral("%1 matches of %2, match %3").arg(matches.size()).arg(k.league.rawValue()).arg(index + 1));
        updateIfChanged();
        return;
    }

    // Large and wideTall: measure the list area first, then fill it.
    const bool tall = m_size == WidgetSize::wideTall;
    const std::optional<SportsTable> tbl = table();
    // The frame around the list area. The trial layout and the final one of the large size both
    // use it, so the measured height is the height the list gets. The wideTall body is put
    // together by `whole` below, which must keep the same 106, spacings and padding.
    const auto frameOf = [&](const View& listArea) {
        View left = VStack({header(*md, k), listArea}).spacing(4);
        View right;
        if (tall)
            right = Color(Qt::transparent).frame({.width = 106, .maxHeight = kInfinity}).id(kTableColumn);
        View whole = tall ? View(HStack({left.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), right}).spacing(8).alignment(VAlign::Top))
                          : left;
        return whole.padding(EdgeInsets{1, 2, 0, 2}).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
    };
    {
        // A layout of its own, so `m_layout` is not touched by the trial. A transparent area takes
        // whatever the header leaves, and its height is what the rows may use.
        kit::Layout measure;
        measure.run(frameOf(Color(Qt::transparent).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).id(kListArea)).frame(w, h), size());
        const double listHeight = measure.frame(kListArea).value_or(QRectF()).height();
        // Both page sizes must come out as at least 1, also for a height of 0 when no frame is
        // found: the starting pages below divide by them.
        m_per = SportsWidget::matchRowsPerPage(listHeight);
        const double columnHeight = measure.frame(kTableColumn).value_or(QRectF()).height();
        // On the large size the table takes turns with the matches in the same area, so its page
        // size follows from theirs; on wideTall it has a column with its own height.
        m_tablePer = tall ? SportsWidget::columnTableRowsPerPage(columnHeight) : SportsWidget::largeTableRowsPerPage(m_per);
    }
    const int featured = SportsRules::featuredIndex(matches, k.favorite, t).value_or(0);
    m_featured = featured;
    const auto matchPages = SportsWidget::pages(matches, m_per);
    const int M = int(matchPages.size());
    // Without a table the rows are empty, which gives the large size no table pages and sends
    // wideTall to the cup card or the waiting view.
    const QList<SportsTableRow> rows = tbl ? tbl->rows : QList<SportsTableRow>{};
    // A page scrolled to fades in as the dots move to it.
    const double pageIn = easedIn(QStringLiteral("page")), tableIn = easedIn(QStringLiteral("tablePage"));
    const auto fadingIn = [](View v, double eased) { return eased < 1 ? v.opacity(eased) : v; };
    // The height is fixed at 10, so a list has the same room whether or not there are dots; they
    // appear from two pages on. On wideTall only the right-hand column carries the credit, so it
    // is not shown twice.
    const auto footer = [&](int current, int matchCount, int tableCount, bool credit, int from, double eased) {
        Views items;
        if (matchCount + tableCount >= 2)
            items.push_back(dots(current, matchCount, tableCount, k, from, eased));
        items.push_back(Spacer(2));
        if (credit)
            items.push_back(creditText(k));
        return HStack(items).spacing(4).frame({.height = 10});
    };
    const auto matchList = [&](const QList<SportsMatch>& page) {
        Views list;
        for (const SportsMatch& m : page)
            list.push_back(matchRow(m, k, 16));
        return VStack(list).spacing(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
    };
    // A preset wins over the page scrolled to, and that over the start. The result stays 64 bits
    // wide so that callers clamp it before narrowing it to `int`.
    const auto wanted = [&](const QString& seed, const std::optional<int>& chosen, int start) {
        const auto seeded = override(seed);
        return seeded ? qint64(*seeded) : qint64(chosen.value_or(start));
    };
    View listArea;
    if (!tall) {
        const auto tablePages = SportsWidget::pages(rows, m_tablePer);
        const int T = int(tablePages.size());
        // One sequence for both lists: with 2 match pages and 3 table pages, pages 0 and 1 show
        // matches and pages 2 to 4 the table, whose own index is `current - M`.
        const int total = M + T;
        // At least 1, so the upper bound of the clamp below does not fall under 0.
        m_pageCount = std::max(total, 1);
        const int current = int(std::clamp<qint64>(wanted(SportsOptions::pageSeed().key, m_page, featured / m_per), 0, std::max(total, 1) - 1));
        m_shownPage = current;
        View page;
        if (current < M) {
            page = matchList(matchPages[current]);
        } else {
            Views list{tableHeader(k, false).frame({.height = 14.4})};
            for (const SportsTableRow& r : tablePages[current - M])
                list.push_back(tableRow(r, k, 16, false));
            page = VStack(list).spacing(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
        }
        listArea = VStack({fadingIn(page, pageIn), footer(current, M, T, true, m_dotsFrom, pageIn)}).spacing(3).id(kListArea);
        m_layout.run(frameOf(listArea).frame(w, h), size());
        // Once the first pass shows how far the tightest name shrank, the page is built again with
        // that scale for all names. `matchList` holds `k` by reference and so sees the new value.
        // The limit of 0.999 saves a second pass over a rounding difference, and table pages have
        // no such names.
        if (const double shared = sharedNameScale(m_layout); shared < 0.999 && current < M) {
            k.nameScale = shared;
            listArea = VStack({fadingIn(matchList(matchPages[current]), pageIn), footer(current, M, T, true, m_dotsFrom, pageIn)})
                           .spacing(3)
                           .id(kListArea);
            m_layout.run(frameOf(listArea).frame(w, h), size());
        }
    } else {
        // Only match pages count here; the table column has its own page count and position, so
        // each side scrolls by itself.
        m_pageCount = std::max(M, 1);
        const int current = int(std::clamp<qint64>(wanted(SportsOptions::pageSeed().key, m_page, featured / m_per), 0, std::max(M, 1) - 1));
        m_shownPage = current;
        listArea = VStack({fadingIn(matchList(matchPages.value(current)), pageIn), footer(current, M, 0, false, m_dotsFrom, pageIn)})
                       .spacing(3)
                       .id(kListArea);
        View right;
        bool waitingRight = false;
        // The column shows the table if there is one, else the cup card for the cup, else a
        // waiting view until rows arrive.
        if (!rows.isEmpty()) {
            const auto tablePages = SportsWidget::pages(rows, m_tablePer);
            const int count = int(tablePages.size());
            m_tablePageCount = count;
            // Reset on each pass, so a favourite missing from this table starts it at the top. A
            // favourite at index 11 with 9 rows a page opens page 1, the second.
            m_favoriteRow = 0;
            if (k.favorite)
                for (int i = 0; i < rows.size(); ++i)
                    if (rows[i].team.id == *k.favorite) {
                        m_favoriteRow = i;
                        break;
                    }
            const int currentTable = int(std::clamp<qint64>(
                wanted(SportsOptions::tablePageSeed().key, m_tablePage, m_favoriteRow / m_tablePer), 0, count - 1));
            m_shownTablePage = currentTable;
            Views list{tableHeader(k, true).frame({.height = 12.5})};
            for (const SportsTableRow& r : tablePages[currentTable])
                list.push_back(tableRow(r, k, 12.5, true));
            right = VStack({fadingIn(VStack(list).spacing(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top}),
                                     tableIn),
                            footer(currentTable, count, 0, true, m_tableDotsFrom, tableIn)})
                        .spacing(3);
        } else if (k.league == SportsLeague::dfb) {
            // The index is usable here because a round without matches has already returned above.
            right = cupCard(matches[featured], k);
        } else {
            // An empty plate of the column's size: the waiting widget is laid over it once the
            // layout has given its frame.
            right = Color(Qt::transparent);
            waitingRight = true;
        }
        // A lambda because the body may be built twice. It refers to `listArea` and `right`, so
        // the second call takes up the list rebuilt with the shared name scale.
        const auto whole = [&] {
            View left = VStack({header(*md, k), listArea}).spacing(4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
            return HStack({left, right.frame({.width = 106, .maxHeight = kInfinity}).id(kTableColumn)})
                .spacing(8)
                .alignment(VAlign::Top)
                .padding(EdgeInsets{1, 2, 0, 2})
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
        };
        body = whole();
        m_layout.run(body.frame(w, h), size());
        // The same second pass as on the large size; the right-hand column goes in unchanged.
        if (const double shared = sharedNameScale(m_layout); shared < 0.999) {
            k.nameScale = shared;
            listArea = VStack({fadingIn(matchList(matchPages.value(current)), pageIn), footer(current, M, 0, false, m_dotsFrom, pageIn)})
                           .spacing(3)
                           .id(kListArea);
            body = whole();
            m_layout.run(body.frame(w, h), size());
        }
        if (waitingRight) {
            // Besides placing the widget, a valid rectangle marks for the next pass that the
            // waiting view belongs to this column.
            m_waitingRect = m_layout.frame(kTableColumn).value_or(QRectF());
            if (!m_waiting) {
                m_waiting = new WidgetWaiting({QStringLiteral("list.number"), std::nullopt, theme, 18, false, std::nullopt}, m_env, this);
                m_waiting->setObjectName(QStringLiteral("sportsTableWaiting"));
                m_waiting->show();
            }
            m_waiting->setGeometry(m_waitingRect.toRect());
        } else {
            // The column has content now. Clearing the rectangle along with the widget keeps the
            // next pass from taking a later full-tile waiting view for the column's own.
            m_waitingRect = QRectF();
            delete m_waiting;
        }
    }
    // The live count is part of the reported line, so a match starting or ending yields a new
    // report even when the page stays the same.
    const int live = int(std::count_if(matches.cbegin(), matches.cend(), [&t](const SportsMatch& m) { return SportsRules::isLive(m, t); }));
    const std::optional<SportsTable> shownTable = table();
    QString line = QStringLiteral("%1 matches of %2, %3 live, %4 table rows").arg(matches.size()).arg(k.league.rawValue()).arg(live)
                       .arg(shownTable ? shownTable->rows.size() : 0);
    if (!small && !wide)
        line += QStringLiteral(", page %1 of %2").arg(m_shownPage + 1).arg(m_pageCount);
    report(line);
    updateIfChanged();
}

} // namespace qv
