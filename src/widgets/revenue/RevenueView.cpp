/*
 * Draws the revenue tile from a store status or a sample and opens a figure's link on a click. The
 * work runs through relayout(), reached from the constructor, a new environment, show, resize and
 * the store's two signals. It asks the store, reads the status, derives the face and the figures,
 * puts up the waiting mark or notice, lays out the board and then sets click areas over the drawn
 * frames. The steps share m_face, m_figures and m_layout, so their order is fixed. The minute
 * signal goes past that path and asks the store directly.
 */
#include "widgets/revenue/RevenueView.h"

#include "kit/Drawing.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/sound/WidgetSound.h"
#include "settings/Localization.h"
#include "time/Cadence.h"
#include "widgets/common/DrawnButton.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPainter>

// What the tile shows and where its figures are, once per change, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcRevenueTile, "quorvane.widgets.revenue", QtWarningMsg)

namespace qv {

using namespace kit;

namespace revenueview {

RevenueView::Opener& opener()
{
    static RevenueView::Opener o;
    return o;
}

// Recognises a gap by its text. The two strings must stay the same as those gapText() writes in
// RevenueWidget.cpp; if one side changes alone, board() draws the gap in the primary colour like
// an amount.
bool missing(const RevenueFigure& f)
{
    return f.shortText == QStringLiteral("\u2014") || f.shortText == L(QStringLiteral("revenue.gap.access"), QStringLiteral("No access"));
}

// The id joins the two halves of a figure: board() names the drawn view with it and placeAreas()
// looks up the frame under it. It needs one figure per metric, which RevenueChoice ensures by
// dropping duplicates.
QString areaId(const RevenueFigure& f)
{
    return QStringLiteral("figure.") + Revenue::raw(f.metric);
}

} // namespace revenueview

void RevenueView::setOpenerForTesting(Opener o)
{
    revenueview::opener() = std::move(o);
}

RevenueView::RevenueView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // With an unchanged question ask() would find an equal trigger and return, so the minute tick
    // calls refresh() itself, after checking that the tile is active and visible.
    connect(&Cadence::shared(), &Cadence::minutes, this, [this] {
        if (active() && isVisible())
            if (RevenueStore* s = store())
                s->refresh(query());
    });
    follow();
    relayout();
}

RevenueView::~RevenueView() = default;

void RevenueView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    follow();
    relayout();
}

RevenueStore* RevenueView::store() const
{
    return m_store.data();
}

// Points the tile at the environment's store, which may be null. The store is not owned: m_store
// is a QPointer and turns null when the store is destroyed, so the code checks it before use.
void RevenueView::follow()
{
    RevenueStore* wanted = m_env.services.revenue ? m_env.services.revenue() : nullptr;
    if (wanted == m_store)
        return;
    QObject::disconnect(m_statusChanged);
    QObject::disconnect(m_revisionChanged);
    m_store = wanted;
    // This tile has not asked the new store anything yet. Forgetting the trigger makes the next
    // ask() go through even if query, revision and activity match the old ones.
    m_trigger.reset();
    if (m_store) {
        m_statusChanged = connect(m_store, &RevenueStore::statusChanged, this, [this] { relayout(); });
        m_revisionChanged = connect(m_store, &RevenueStore::revisionChanged, this, [this] { relayout(); });
    }
}

RevenueChoice RevenueView::choice() const
{
    const WidgetInstance* i = instance();
    return RevenueChoice(i ? i->settings : std::nullopt);
}

// Requests extra data just for figures that fit the size. On a small tile the limit is 2, so a
// balance standing third in the list adds nothing to the query.
RevenueStore::Query RevenueView::query() const
{
    const RevenueChoice c = choice();
    return {c.provider, c.period, RevenueWidget::wants(c.metrics, RevenueWidget::limit(m_size))};
}

bool RevenueView::active() const
{
    return m_env.isLiveSurface && m_env.fetchesLiveData && m_env.hardwareSamplingAllowed && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// The order of the checks decides. A picture with a "_state" setting shows that named state;
// outside snapshot mode the setting is ignored. Next come the cases that get the sample report,
// among them a tile without a store. What is left reads the store, and no answer there counts as
// loading.
RevenueStore::Status RevenueView::shownStatus() const
{
    const RevenueChoice c = choice();
    const WidgetInstance* i = instance();
    if (m_env.snapshotMode && i && i->settings && i->settings->contains(QStringLiteral("_state")))
        return RevenueWidget::seeded(i->settings->value(QStringLiteral("_state")), c.period);
    if (m_env.snapshotMode || m_env.showsDemoContent || !m_env.fetchesLiveData || !m_store)
        return RevenueStore::Status::ofReport(RevenueWidget::example(c.period, c.currency.value_or(QStringLiteral("EUR"))));
    return m_store->statusOf(query()).value_or(RevenueStore::Status::of(RevenueStore::Status::Kind::loading));
}

// Runs on every layout but calls refresh() just when query, store revision or activity differ from
// the last time. An inactive state is remembered too, so a tile laid out while hidden asks once it
// is shown.
void RevenueView::ask()
{
    Trigger t{query(), m_store ? m_store->revision() : 0, active() && isVisible()};
    if (m_trigger == t)
        return;
    // Stored before refresh(): if the store signals at once, the nested relayout() finds an equal
    // trigger here and stops instead of asking again.
    m_trigger = t;
    if (t.active && m_store)
        m_store->refresh(t.query);
}

void RevenueView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // isVisible() is already true inside a show event, so ask() now sees a visible tile and can
    // send the request it held back while hidden.
    relayout();
}

void RevenueView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void RevenueView::open(const RevenueFigure& figure)
{
    // Sample figures carry links as well, and placeAreas() still gives them click areas on a live
    // surface; this check keeps such a click from opening a page.
    if (m_env.snapshotMode || m_env.showsDemoContent || !m_env.fetchesLiveData || !figure.link)
        return;
    if (WidgetSound::silenced())
        return;
    // Only a web address ever leaves the tile.
    const QUrl url = *figure.link;
    if (url.scheme() != QLatin1String("https"))
        return;
    if (revenueview::opener())
        revenueview::opener()(url);
    else
        QDesktopServices::openUrl(url);
}

// Keeps at most one of the two child widgets: the waiting mark while loading, the notice for
// connect, failed and empty, neither for the board. m_face must already be set by relayout().
void RevenueView::placeFaces(const RevenueStore::Status& status, const Theme& theme)
{
    using K = RevenueStore::Status::Kind;
    const bool small = m_size == WidgetSize::small;
    if (status.kind != K::loading)
        delete m_waiting;
    if (status.kind == K::loading || m_face == QLatin1String("board")) {
        delete m_notice;
        // The key has to go with the notice. If it stayed, the same notice coming back later would
        // match it, no widget would be made, and the last line would call through a null pointer.
        m_noticeKey.clear();
    }
    if (status.kind == K::loading) {
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("banknote"), std::nullopt, theme, small ? 20.0 : 24.0, m_env.snapshotMode, std::nullopt},
                                          m_env, this);
            m_waiting->setObjectName(QStringLiteral("revenueWaiting"));
            m_waiting->show();
        }
        m_waiting->setGeometry(rect());
        return;
    }
    if (m_face == QLatin1String("board"))
        return;
    const RevenueChoice c = choice();
    WidgetNotice::Content n;
    n.theme = theme;
    n.size = small ? 20 : 24;
    n.layout = m_size == WidgetSize::wide || m_size == WidgetSize::banner ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
    QString help;
    if (status.kind == K::missingKey) {
        n.symbol = QStringLiteral("chart.line.uptrend.xyaxis");
        if (!small)
            n.title = L(QStringLiteral("revenue.connect.title"), QStringLiteral("Connect %@"), Revenue::shownName(c.provider));
        n.message = small ? L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings"))
                          : L(QStringLiteral("revenue.connect"), QStringLiteral("Connect in widget settings."));
        n.tint = theme.accent.toQColor();
    } else if (status.kind == K::failed) {
        const RevenueWidget::Words w = RevenueWidget::words(status.error, c.provider);
        n.symbol = status.error.kind == RevenueError::Kind::offline ? QStringLiteral("wifi.slash") : QStringLiteral("exclamationmark.triangle.fill");
        if (!small)
            n.title = Revenue::shownName(c.provider);
        n.message = small ? w.shortText : w.full;
        n.tint = m_env.themeStore ? m_env.themeStore->tint(RevenueWidget::amber(), 0, &theme) : RevenueWidget::amber();
        help = w.full;
    } else {
        n.symbol = QStringLiteral("banknote");
        if (!small)
            n.title = Revenue::name(c.period);
        n.message = L(QStringLiteral("revenue.empty"), QStringLiteral("No paid sales."));
    }
    // Names the notice by its symbol, texts and colours. An equal key keeps the present widget, so
    // a resize moves it without building it again.
    const QString key = n.symbol + QLatin1Char('|') + n.title.value_or(QString()) + QLatin1Char('|') + n.message + QLatin1Char('|')
                        + theme.accent.toQColor().name(QColor::HexArgb) + theme.textPrimary.toQColor().name(QColor::HexArgb)
                        + (n.tint ? n.tint->name(QColor::HexArgb) : QString());
    if (key != m_noticeKey) {
        delete m_notice;
        m_notice = new WidgetNotice(n, this);
        m_notice->setObjectName(QStringLiteral("revenueNotice"));
        m_notice->setToolTip(help);
        m_notice->show();
        m_noticeKey = key;
    }
    m_notice->setGeometry(rect());
}

// Builds the view tree and places nothing itself; relayout() runs the layout. The first figure is
// drawn large and rest holds the others in chosen order. Each figure's view carries its areaId(),
// without which placeAreas() finds no frame to click.
View RevenueView::board(const RevenueFigure& first, const QList<RevenueFigure>& rest, const RevenueChoice& choice, const Theme& theme) const
{
    using namespace revenueview;
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor headerInk = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const WidgetSize sz = m_size;

    const auto header = [&](bool large) -> View {
        return VStack({HStack({Symbol(QStringLiteral("chart.line.uptrend.xyaxis")).font(Font::system(large ? 13 : 11, Weight::Semibold)).foreground(headerInk),
                               Text(Revenue::shownName(choice.provider)).font(Font::system(large ? 13 : 11, Weight::Semibold)).foreground(headerInk)
                                   .lineLimit(1).minimumScaleFactor(0.7)})
                            .spacing(4),
                       Text(Revenue::name(choice.period)).font(Font::system(large ? 10.5 : 9)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.8)})
            .spacing(1)
            .alignment(HAlign::Leading)
            .id(QStringLiteral("header"));
    };
    const auto hero = [&](const RevenueFigure& f, double font, bool caption) -> View {
        Views parts{Text(f.value).font(Font::system(font, Weight::Bold, Design::Rounded).monospacedDigit()).foreground(missing(f) ? secondary : primary)
                        .lineLimit(1).minimumScaleFactor(0.45).id(QStringLiteral("hero.value"))};
        if (caption)
            parts.push_back(Text(f.title).font(Font::system(font > 30 ? 10.5 : 9.5)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.7)
                                .id(QStringLiteral("hero.caption")));
        return VStack(parts).spacing(0).alignment(HAlign::Leading).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}).id(areaId(f));
    };
    const auto cell = [&](const RevenueFigure& f, bool roomy) -> View {
        const QColor plate = TileTheme::withOpacity(primary, 0.06);
        const QColor label = TileTheme::inkOn(theme, secondary, plate, TileTheme::keepsPickedColors(m_env));
        return VStack({Text(f.label).font(Font::system(roomy ? 9.5 : 8.5, Weight::Semibold)).foreground(label).lineLimit(1).minimumScaleFactor(0.7),
                       Text(f.shortText).font(Font::system(roomy ? 16 : 13, Weight::Bold, Design::Rounded).monospacedDigit())
                           .foreground(missing(f) ? secondary : primary).lineLimit(1).minimumScaleFactor(0.55)
                           .id(areaId(f) + QStringLiteral(".value"))})
            .spacing(roomy ? 2 : 0)
            .alignment(HAlign::Leading)
            .padding(EdgeInsets{3, 7, 3, 7})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})
            .background(Canvas([plate](QPainter& p, const QRectF& r) {
                PlateMaterial{InsettableShape::rounded(9), QBrush(plate), true, 2, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
            }))
            .id(areaId(f));
    };
    const auto line = [&](const RevenueFigure& f) -> View {
        const Font font = Font::system(9.5);
        return FirstThatFits({HStack({Text(f.label).font(font).foreground(secondary).lineLimit(1), Spacer(2),
                                      Text(f.shortText).font(Font::system(9.5, Weight::Semibold).monospacedDigit()).foreground(primary).lineLimit(1)})
                                  .spacing(3),
                              HStack({Symbol(f.symbol).font(Font::system(8, Weight::Semibold)).foreground(secondary),
                                      Text(f.shortText).font(Font::system(9.5, Weight::Semibold).monospacedDigit()).foreground(primary).lineLimit(1)
                                          .minimumScaleFactor(0.6),
                                      Spacer(0)})
                                  .spacing(3)},
                             Axes::Horizontal)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .id(areaId(f));
    };

    // The limit for these sizes is two figures, so rest holds at most one and a single line shows
    // it. The large figure has its caption just when that line is absent.
    if (sz == WidgetSize::small || sz == WidgetSize::tall) {
        Views column{header(false), Spacer(0), hero(first, 17, rest.isEmpty())};
        if (!rest.isEmpty())
            column.push_back(line(rest.first()));
        return VStack(column).spacing(2).alignment(HAlign::Leading);
    }
    if (sz == WidgetSize::wide || sz == WidgetSize::banner) {
        QList<QList<RevenueFigure>> columns;
        if (sz == WidgetSize::wide) {
            if (!rest.isEmpty())
                columns << rest;
        } else {
            QList<RevenueFigure> a, b;
            // Alternates between the columns so that the order reads across: four figures 0 to 3
            // give the columns 0, 2 and 1, 3.
            for (int i = 0; i < rest.size(); ++i)
                (i % 2 == 0 ? a : b) << rest.at(i);
            if (!a.isEmpty())
                columns << a;
            if (!b.isEmpty())
                columns << b;
        }
        // The large figure shrinks as cells take width. On a banner no cells give font 34, one
        // column font 28 and width 128, two columns font 23 and width 82; the wide size keeps its
        // column at 76.
        double font = 23, width = 76;
        if (sz == WidgetSize::wide)
            font = rest.isEmpty() ? 28 : 23;
        else if (columns.isEmpty())
            font = 34;
        else if (columns.size() == 1)
            font = 28, width = 128;
        else
            width = 82;
        Views row{VStack({header(false), Spacer(0), hero(first, font, true)}).spacing(2).alignment(HAlign::Leading)
                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})};
        for (const auto& figures : columns) {
            Views cells;
            for (const RevenueFigure& f : figures)
                cells.push_back(cell(f, figures.size() == 1));
            row.push_back(VStack(cells).spacing(5).frame({.width = width}));
        }
        return HStack(row).spacing(8);
    }
    Views column{header(true)};
    // With no or one other figure the large one is set at 40 between two spacers. From two on it
    // drops to 32 and the spacers go, leaving the height to the cells.
    const bool few = rest.size() < 2;
    if (few)
        column.push_back(Spacer(0));
    column.push_back(hero(first, few ? 40 : 32, true));
    if (few)
        column.push_back(Spacer(0));
    if (!rest.isEmpty()) {
        Views rows;
        for (int i = 0; i < rest.size(); i += 2) {
            Views cells;
            const bool single = i + 1 >= rest.size();
            cells.push_back(cell(rest.at(i), single));
            if (!single)
                cells.push_back(cell(rest.at(i + 1), false));
            rows.push_back(HStack(cells).spacing(6));
        }
        View block = VStack(rows).spacing(6);
        // A cell stretches to the height it is offered, so a lone one is capped to keep it from
        // filling the tile.
        if (rest.size() == 1)
            block = block.frame({.maxHeight = 46});
        column.push_back(block);
    }
    return VStack(column).spacing(8).alignment(HAlign::Leading);
}

void RevenueView::relayout()
{
    using K = RevenueStore::Status::Kind;
    // Asking comes before shownStatus(), so that a status the store sets during refresh() is the
    // one drawn.
    ask();
    const Theme theme = TileTheme::resolve(m_env);
    const RevenueStore::Status status = shownStatus();
    const RevenueChoice c = choice();
    // The waiting, connect and failed faces leave the list empty; the body then stays transparent
    // and placeAreas() hides the areas of the former board.
    m_figures.clear();
    QString face;
    if (status.kind == K::loading)
        face = QStringLiteral("waiting");
    else if (status.kind == K::missingKey)
        face = QStringLiteral("connect");
    else if (status.kind == K::failed)
        face = QStringLiteral("failed");
    else {
        m_figures = status.report ? RevenueWidget::figures(*status.report, c, RevenueWidget::limit(m_size)) : QList<RevenueFigure>{};
        face = m_figures.isEmpty() ? QStringLiteral("empty") : QStringLiteral("board");
    }
    m_face = face;
    placeFaces(status, theme);
    View body = Color(Qt::transparent);
    if (!m_figures.isEmpty()) {
        const double padding = m_size == WidgetSize::small || m_size == WidgetSize::tall ? 12 : 14;
        body = board(m_figures.first(), m_figures.mid(1), c, theme).padding(padding).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }
    m_layout.run(body.frame(std::max(0, width()), std::max(0, height())), size());
    placeAreas();
    update();
}

void RevenueView::placeAreas()
{
    QSet<QString> placed;
    QStringList shown;
    const bool clickable = m_env.isLiveSurface && !m_env.snapshotMode;
    if (clickable) {
        for (const RevenueFigure& f : std::as_const(m_figures)) {
            const QString id = revenueview::areaId(f);
            // The click handler keeps its own copy. m_figures is cleared at the next layout, so a
            // captured reference would dangle.
            const RevenueFigure figure = f;
            DrawnButtonArea* a = m_areas.area(id, [this, figure] { open(figure); });
            // Gives the text that is drawn: the long value for the first figure, the short one for
            // the others. Metrics do not repeat, so comparing them picks out the first.
            a->setAccessibleName(f.title + QStringLiteral(": ") + (f.metric == m_figures.first().metric ? f.value : f.shortText));
            // Titles and notes are the program's own words, drawn as plain text.
            a->setToolTip((f.note ? f.title + QStringLiteral(". ") + *f.note : f.title).toHtmlEscaped());
            a->place(m_layout.frame(id).value_or(QRectF()));
            placed.insert(id);
            if (lcRevenueTile().isInfoEnabled() && a->isVisible()) {
                const QPoint at = mapTo(window(), a->geometry().center());
                shown << QStringLiteral("%1=%2 at %3,%4").arg(Revenue::raw(f.metric), f.value).arg(at.x()).arg(at.y());
            }
        }
    }
    m_areas.hideOthers(placed);
    if (lcRevenueTile().isInfoEnabled() && m_env.isLiveSurface) {
        const QString report = m_face + QLatin1Char(' ') + (m_notice ? m_notice->content().title.value_or(QString()) : QString()) + QLatin1Char(' ')
                               + shown.join(QStringLiteral("; "));
        // Logs a change once. The positions are part of the text, so a figure that moves within
        // the window is reported again too.
        if (report != m_reported) {
            m_reported = report;
            qCInfo(lcRevenueTile, "Revenue tile shows %s", qPrintable(report));
        }
    }
}

} // namespace qv
