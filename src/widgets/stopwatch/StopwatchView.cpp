/*
 * Draws the stopwatch tile and turns clicks into engine calls. configure() builds the engine, the
 * paced timeline and the click areas; ticks and engine changes both arrive in frame(), which
 * either repaints the tile or refreshes only the dial view. paintEvent() lays out the tree from
 * body(), then moves each click area to the frame found under its object name, so names and ids
 * must match. m_look keeps the look of the last layout, and dialNow() brings its time up to date
 * while the dial is drawn on the overlay layer.
 */
#include "widgets/stopwatch/StopwatchView.h"

#include "kit/SymbolLibrary.h"
#include "look/ThemeStore.h"
#include "model/NoticeHub.h"
#include "parts/DialRing.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "host/TileOverlayLayer.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/stopwatch/StopwatchDialView.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace qv {

StopwatchView::StopwatchView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_options = StopwatchOptions::read(instance());
    configure();
}

StopwatchView::~StopwatchView() = default;

bool StopwatchView::live() const
{
    return m_env.isLiveSurface && m_env.fetchesLiveData && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// Wider than live(): pictures and demos get the controls too, though their table button leads to
// the example report instead of the settings.
bool StopwatchView::controlsOffered() const { return live() || m_env.snapshotMode || m_env.showsDemoContent; }

double StopwatchView::pacedInterval() const
{
    // Reduced motion wins over whatever pace is set and gives the same interval as a paused pace.
    if (m_env.reduceMotion)
        return 1;
    const AnimationPace& pace = m_env.animationPace;
    switch (pace.kind()) {
    case AnimationPace::Kind::capped: {
        // The cap can slow the tile but not take it past 30: a rate of 60 gives 1/30, a rate of 10
        // gives 1/10. Zero or a negative rate falls back to 1, which avoids the division.
        const double rate = std::min(pace.cappedRate(), 30.0);
        return rate > 0 ? 1 / rate : 1;
    }
    case AnimationPace::Kind::efficient:
        return 1.0 / 8;
    case AnimationPace::Kind::smooth:
        return 1.0 / 30;
    case AnimationPace::Kind::paused:
        return 1;
    }
    return 1;
}

void StopwatchView::setEnvironment(const ViewEnvironment& environment)
{
    // Two environments match when both lack an instance or both hold one with the same id. The
    // has_value() comparison must come first: it guarantees that m_env has an instance by the time
    // its id is read.
    const bool sameInstance = environment.widgetInstance.has_value() == m_env.widgetInstance.has_value()
                              && (!environment.widgetInstance || environment.widgetInstance->id == m_env.widgetInstance->id);
    // Must be taken before m_env is replaced, because live() reads m_env.
    const bool wasLive = live();
    m_env = environment;
    m_options = StopwatchOptions::read(instance());
    // The engine receives its liveness only when it is constructed, so a change there, or another
    // instance, needs a new engine. Otherwise the present one stays and is told what changed,
    // which keeps its connection and the click areas in place.
    if (!sameInstance || wasLive != live() || !m_engine) {
        configure();
    } else {
        m_engine->setDemo(m_env.interactionDemo);
        if (m_env.widgetInstance)
            m_engine->instanceChanged(*m_env.widgetInstance);
        if (m_paced)
            m_paced->setInterval(pacedInterval());
    }
    update();
}

void StopwatchView::configure()
{
    // Deleting through the QPointer also clears it, and on the first call it is null, which delete
    // accepts. The click areas go by deleteLater() instead, since deleting a child at once would
    // change the list this loop is walking.
    delete m_paced;
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child))
            area->deleteLater();
    // Replacing the engine destroys the previous one and its connection to this tile, so the old
    // engine can no longer trigger a frame.
    m_engine = std::make_unique<StopwatchEngine>(m_env, live(), [] { return SnapshotClock::now(); });
    m_engine->setDemo(m_env.interactionDemo);
    // Has to come before the timeline is made, which reads running() to decide whether it starts
    // paused. The connection is made later still, so a change signalled during this restore does
    // not reach frame().
    m_engine->restore();
    m_paced = new PacedTimelineView(pacedInterval(), !m_engine->running(), {}, this,
                                    [this](const PacedContext&) { frame(); });
    // Ticks stop with the stopwatch. update() follows frame() because frame() may refresh only the
    // dial view, while a new lap or another state also alters the status text and the buttons. Qt
    // merges repeated update() calls into one paint.
    connect(m_engine.get(), &StopwatchEngine::changed, this, [this] {
        if (m_paced)
            m_paced->setPaused(!m_engine->running());
        frame();
        update();
    });
    new DrawnButtonArea(this, QStringLiteral("start"), [this] { m_engine->toggle(); });
    new DrawnButtonArea(this, QStringLiteral("lap"), [this] { m_engine->addLap(); });
    new DrawnButtonArea(this, QStringLiteral("reset"), [this] { m_engine->reset(); });
    new DrawnButtonArea(this, QStringLiteral("table"), [this] { openLapTable(); });
    // Only exampleReport() uses this id, so while the dial is showing the area gets an empty
    // rectangle.
    new DrawnButtonArea(this, QStringLiteral("back"), [this] {
        m_exampleTable = false;
        update();
    });
}

// A live tile without an instance does nothing here: live() already rules out snapshots and demo
// content, so the second branch cannot apply to it.
void StopwatchView::openLapTable()
{
    // The widget's settings hold the lap table; pictures and demos show a report instead.
    if (live() && m_env.widgetInstance) {
        if (m_env.services.notices)
            m_env.services.notices->post(Notices::editWidget,
                                         {{QStringLiteral("id"), uuidText(m_env.widgetInstance->id)},
                                          {QStringLiteral("kind"), QStringLiteral("stopwatch")}});
    } else if (m_env.snapshotMode || m_env.showsDemoContent) {
        m_exampleTable = true;
        update();
    }
}

// Rebuilds m_reportLines on each call, so exampleReportLines() gives what the last built report
// contained.
kit::View StopwatchView::exampleReport(const QColor& primary)
{
    using namespace kit;
    // A back button, then the newest laps, newest first.
    const QFont backFont = drawnFont(12, QFont::DemiBold);
    const QFont lineFont = drawnFont(11, QFont::Normal);
    const QString back = L(QStringLiteral("stopwatch.table"), QStringLiteral("Lap table"));
    const QFontMetricsF bm(backFont), lm(lineFont);
    const StopwatchLapBook& book = m_engine->lapBook();
    m_reportLines.clear();
    const qsizetype most = m_size == WidgetSize::small ? 1 : 3;
    // Walks back from the last lap until the tile's limit is reached: with five laps, a large tile
    // lists indexes 4, 3 and 2, a small one just 4. An empty book starts i at -1 and skips the
    // loop, which relies on qsizetype being signed.
    for (qsizetype i = book.laps.size() - 1; i >= 0 && m_reportLines.size() < most; --i) {
        const auto c = StopwatchEngine::components(book.laps[i].split);
        m_reportLines << QString::number(book.laps[i].id.number) + QStringLiteral(" · ") + c.main + c.hundredths;
    }
    // The placeholder goes only into the drawn lines; m_reportLines stays empty when there are no
    // laps.
    const QStringList lines = m_reportLines.isEmpty()
                                  ? QStringList{L(QStringLiteral("stopwatch.noLaps"), QStringLiteral("No laps yet"))}
                                  : m_reportLines;
    // The painters capture by value because they run after this function has returned and its
    // fonts and strings are gone. The same holds for the canvases in body().
    Views rows{Canvas([=](QPainter& p, const QRectF& r) {
                   SymbolLibrary::instance().draw(p, QStringLiteral("chevron.backward"),
                                                  QRectF(r.left(), r.center().y() - 6, 12, 12), QBrush(primary));
                   p.setPen(primary);
                   p.setFont(backFont);
                   p.drawText(r.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, back);
               })
                   .frame(12 + 4 + bm.horizontalAdvance(back), std::max(20.0, bm.height()))
                   .id(QStringLiteral("back"))};
    for (const QString& line : lines)
        rows.push_back(Canvas([=](QPainter& p, const QRectF& r) {
                           p.setPen(primary);
                           p.setFont(lineFont);
                           p.drawText(r, Qt::AlignCenter, line);
                       }).frame({.height = lm.height(), .maxWidth = kInfinity}));
    return VStack(std::move(rows)).spacing(4);
}

void StopwatchView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // configure() has restored once already; the engine restores again on each show. The
    // constructor sets m_engine, so it exists by now.
    m_engine->restore();
}

// A recorded lap takes precedence over the run state, so with laps switched on the latest lap
// stays in the line even after stopping. Without one the line is running, stopped with time on it,
// or ready.
QString StopwatchView::statusText() const
{
    const StopwatchEngine& e = *m_engine;
    const StopwatchOptions& o = m_options;
    if (o.laps && !e.laps().isEmpty()) {
        // Relies on lapSplits() having an entry whenever laps() has one.
        const double split = e.lapSplits().last();
        const auto c = StopwatchEngine::components(split);
        const QString time = c.main + c.hundredths;
        // Laps no longer held still count towards the number: 20 dropped and 50 kept make the
        // latest one lap 70.
        const qint64 number = e.droppedLaps() + e.laps().size();
        const StopwatchLapBook& book = e.lapBook();
        // The last lap in the book may belong to another run, so its name is used only when the
        // run matches the current one. An unnamed lap, or a tile that is not live, gets the
        // numbered line.
        if (live() && !book.laps.isEmpty() && book.laps.last().id.run == book.run && !book.laps.last().name.isEmpty())
            return book.laps.last().name + QStringLiteral(" · ") + time;
        return L(QStringLiteral("stopwatch.lapLine"), QStringLiteral("Lap %1$d · %2$@"), number, time);
    }
    if (e.running())
        return L(QStringLiteral("stopwatch.running"), QStringLiteral("Running"));
    if (e.accumulated() > 0)
        return L(QStringLiteral("stopwatch.stopped"), QStringLiteral("Stopped"));
    return L(QStringLiteral("stopwatch.ready"), QStringLiteral("Ready"));
}

kit::View StopwatchView::body()
{
    using namespace kit;
    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    // m_exampleTable survives a change of environment, so the mode is checked again here; a tile
    // that has become live shows its dial even if the flag is still set.
    if (m_exampleTable && (m_env.snapshotMode || m_env.showsDemoContent))
        return exampleReport(primary);

    const bool uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    const QColor orange(255, 149, 0);
    // With uniform colours a running dial keeps the accent. Otherwise it turns orange, adjusted by
    // the theme store when there is one.
    const QColor runningColor = uniform ? accent
                                        : (m_env.themeStore ? m_env.themeStore->tint(orange, 0, &theme) : orange);
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const StopwatchEngine& e = *m_engine;
    const StopwatchOptions& o = m_options;
    const bool running = e.running();
    // Read once, so ring and readout show the same moment.
    const double elapsed = e.elapsedNow();
    const QColor dialColor = running ? runningColor : accent;
    const bool small = m_size == WidgetSize::small;
    // Covers each size other than small and wide, so further sizes take the large measures too.
    const bool large = !small && m_size != WidgetSize::wide;
    // Laps already in the book keep the table reachable even when the lap option is switched off.
    const bool offersTable = controlsOffered() && (o.laps || !e.lapBook().laps.isEmpty());
    const QColor plate = TileTheme::withOpacity(secondary, 0.12);

    // A button without an id draws but takes no clicks.
    auto circleButton = [](const QString& id, const QString& symbol, const QColor& symbolColor, const QColor& plate,
                           double share, double opacity, double side) {
        const View button = Canvas([=](QPainter& p, const QRectF& r) {
                                paintDrawnCircleButton(p, r, symbol, symbolColor, plate, share, opacity);
                            }).frame(side, side);
        return id.isEmpty() ? button : button.id(id);
    };
    // Start/pause on a raised plate of the state's colour.
    auto start = [&](double side) {
        const QString symbol = running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
        return Canvas([=](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setPen(Qt::NoPen);
                   p.setBrush(TileTheme::withOpacity(dialColor, 0.35));
                   // Reaches 1.5 beyond the button's frame on each side. The frame used for layout
                   // and clicks stays at the given side.
                   p.drawEllipse(r.adjusted(-1.5, -1.5, 1.5, 1.5));
                   p.restore();
                   paintDrawnCircleButton(p, r, symbol, Qt::white, dialColor, 0.42, 1);
               })
            .frame(side, side)
            .id(QStringLiteral("start"));
    };
    auto tableCapsule = [&](const QColor& edge, const QColor& fill) {
        // Copies both colours, since the painter outlives the references passed to the outer
        // lambda.
        return [=](QPainter& p, const QRectF& r) {
            p.setPen(QPen(edge, 0.7));
            p.setBrush(fill);
            // The inset is half the 0.7 pen, which keeps the whole outline inside the frame.
            p.drawRoundedRect(r.adjusted(0.35, 0.35, -0.35, -0.35), r.height() / 2, r.height() / 2);
        };
    };
    const QColor tableEdge = TileTheme::withOpacity(ink, 0.3), tableFill = TileTheme::withOpacity(accent, 0.10);

    const double sideButton = large ? 28 : 24;
    const double sideStart = large ? 36 : 30;
    const double gap = large ? 14 : 8;
    const QString status = statusText();
    const QFont statusFont = drawnFont(9, QFont::DemiBold);
    const QFont lapFont = drawnFont(10, QFont::Medium);
    const QList<double> splits = e.lapSplits();
    const int lapRows = large && o.laps ? int(std::min<qsizetype>(2, e.laps().size())) : 0;
    // The status line is as wide as its text (and the table icon), or as the lap rows.
    const double infoWidth = std::max(QFontMetricsF(statusFont).horizontalAdvance(status) + (offersTable ? 36 : 0),
                                      lapRows ? 150.0 : 0.0);

    View column;
    if (!small) {
        // Info column: table button or status line, then the latest laps.
        Views info;
        if (offersTable) {
            const auto capsule = tableCapsule(tableEdge, tableFill);
            // The capsule's height of 22 plus 1 of padding above and below equals the 24 of the
            // plain line, so the rows beneath sit at the same height in both cases.
            info.push_back(Canvas([=](QPainter& p, const QRectF& r) {
                               capsule(p, r);
                               p.setFont(statusFont);
                               p.setPen(secondary);
                               p.drawText(r.adjusted(7, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                          QFontMetricsF(statusFont).elidedText(status, Qt::ElideRight, r.width() - 31));
                               SymbolLibrary::instance().draw(p, QStringLiteral("tablecells"),
                                                              QRectF(r.right() - 22, r.top() + 3, 16, 16), QBrush(ink));
                           })
                               .frame({.height = 22, .maxWidth = kInfinity})
                               .id(QStringLiteral("table"))
                               .padding(Edge::Vertical, 1));
        } else {
            info.push_back(Canvas([=](QPainter& p, const QRectF& r) {
                               p.setFont(statusFont);
                               p.setPen(secondary);
                               p.drawText(r, Qt::AlignCenter,
                                          QFontMetricsF(statusFont).elidedText(status, Qt::ElideRight, r.width()));
                           }).frame({.height = 24, .maxWidth = kInfinity}));
        }
        for (int i = 0; i < lapRows; ++i) {
            // Picks the last laps in recording order: with five laps and two rows, indexes 3 and
            // 4.
            const qsizetype index = e.laps().size() - lapRows + i;
            const auto s = StopwatchEngine::components(splits[index]);
            const QString time = s.main + s.hundredths;
            // Titles count from 1 and include dropped laps: index 3 after 10 dropped laps asks for
            // the title of lap 14.
            const QString title = e.lapTitle(e.droppedLaps() + index + 1);
            info.push_back(Canvas([=](QPainter& p, const QRectF& r) {
                               const QFontMetricsF metrics(lapFont);
                               // The time is measured first and kept whole; the title is shortened
                               // to what remains, less a gap of 6.
                               const double tw = metrics.horizontalAdvance(time);
                               p.setFont(lapFont);
                               p.setPen(secondary);
                               p.drawText(r.adjusted(0, 0, -tw - 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                          metrics.elidedText(title, Qt::ElideRight, r.width() - tw - 6));
                               p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, time);
                           }).frame({.height = 14, .maxWidth = 150}));
        }
        // Controls: lap (pressable while running), start/pause, reset (while there is something to reset).
        View lap;
        // While stopped, the button is dimmed and has no id, so paintEvent() finds no frame for
        // its click area. Reset below works the same way when the engine has no content.
        if (o.laps)
            lap = circleButton(running ? QStringLiteral("lap") : QString(), QStringLiteral("flag.fill"),
                               secondary, plate, 0.4, running ? 1 : 0.52, sideButton);
        const View reset = circleButton(e.hasContent() ? QStringLiteral("reset") : QString(),
                                        QStringLiteral("arrow.counterclockwise"), secondary, plate, 0.4,
                                        e.hasContent() ? 1 : 0.52, sideButton);
        column = VStack({VStack(std::move(info)).spacing(0).alignment(HAlign::Leading).frame({.maxWidth = infoWidth}),
                         HStack({lap, start(sideStart), reset}).spacing(gap)})
                     .spacing(8);
    }
    // On a small tile the column is still an empty view at this point.
    const double side = dialSide(column);

    // Readout: minutes and seconds, then the hundredths smaller, shrinking to half size at most.
    const bool above = dialDrawnAbove();
    // A small tile leaves the hundredths out even when the option is on.
    DialLook look = dialLook(elapsed, side, !small && o.centiseconds, dialColor, primary,
                             running ? runningColor : secondary);
    look.whitePlate = m_env.solidWhiteTile;
    // Saved for dialNow() and frame(), which need the fonts, colours and width this layout was
    // made with.
    m_look = look;
    m_shownMain = look.main;
    m_shownHundredths = look.hundredths;
    // Only the painting is skipped when the layer draws the readout. The frame keeps its size, so
    // nothing around it moves and m_readoutRect still tells where the text belongs.
    const View readout = Canvas([look, above](QPainter& p, const QRectF&) {
                             if (!above)
                                 paintReadout(p, QPointF(), look);
                         })
                             .frame(look.width, look.height)
                             .id(QStringLiteral("readout"));

    // Small tiles: lap or reset, start/pause and the table button in a row under the readout.
    View row;
    if (small) {
        // 28% of the dial but at least 20: a side of 100 gives 28, while a side of 60 would give
        // 16.8 and is raised to 20.
        const double startSmall = std::max(0.28 * side, 20.0);
        View leading;
        // Lap and reset share one place: lap while running, reset once stopped with something to
        // clear. Running with laps switched off leaves it empty.
        if (controlsOffered() && running && o.laps)
            leading = circleButton(QStringLiteral("lap"), QStringLiteral("flag.fill"), ink,
                                   TileTheme::withOpacity(accent, 0.12), 0.4, 1, 18);
        else if (controlsOffered() && !running && e.hasContent())
            leading = circleButton(QStringLiteral("reset"), QStringLiteral("arrow.counterclockwise"), secondary, plate,
                                   0.4, 1, 18);
        View table;
        if (offersTable) {
            // The compact table button: the icon alone on a capsule.
            const auto capsule = tableCapsule(tableEdge, tableFill);
            table = Canvas([=](QPainter& p, const QRectF& r) {
                        capsule(p, r);
                        SymbolLibrary::instance().draw(p, QStringLiteral("tablecells"), r.adjusted(5, 5, -5, -5),
                                                       QBrush(ink));
                    })
                        .frame(22, 22)
                        .id(QStringLiteral("table"));
        }
        row = HStack({leading, start(startSmall), table}).spacing(2).frame({.height = startSmall});
    }
    // The ring fills once a minute; running over a lifted overlay layer, ring and readout are drawn there.
    const View dial = Canvas([look, above](QPainter& p, const QRectF& r) {
                          if (!above)
                              paintRing(p, r, look);
                      })
                          .frame(side, side)
                          .id(QStringLiteral("ring"))
                          .overlay(VStack({readout, row}).spacing(0.04 * side));
    if (small)
        return dial;
    if (m_size == WidgetSize::wide)
        return HStack({dial, column.frame({.maxWidth = kInfinity})}).spacing(12);
    return VStack({dial, column}).spacing(10);
}

// Sets the type from the dial's side, then shrinks it once if the text is too wide for the ring.
StopwatchView::DialLook StopwatchView::dialLook(double elapsed, double side, bool hundredths, const QColor& dial,
                                                const QColor& primary, const QColor& hundredthsColor)
{
    DialLook look;
    // The remainder within the minute: 75 seconds leave 15, so the ring is a quarter full. Zero or
    // negative time leaves it empty.
    look.fraction = elapsed > 0 ? std::fmod(elapsed, 60.0) / 60.0 : 0;
    look.dial = dial;
    look.primary = primary;
    look.hundredthsColor = hundredthsColor;
    const auto c = StopwatchEngine::components(elapsed);
    look.main = c.main;
    // An empty string marks hundredths as switched off; dialNow() and paintReadout() go by it.
    look.hundredths = hundredths ? c.hundredths : QString();
    double fontSize = 0.17 * side;
    const double room = 0.66 * side;
    look.mainFont = drawnFont(fontSize, QFont::DemiBold);
    look.hundredthsFont = drawnFont(0.55 * fontSize, QFont::DemiBold);
    look.width = QFontMetricsF(look.mainFont).horizontalAdvance(look.main)
                 + QFontMetricsF(look.hundredthsFont).horizontalAdvance(look.hundredths);
    if (look.width > room) {
        // With a side of 200 the font is 34 and the room 132. Text 165 wide scales by 0.8 to a
        // font of 27.2; text 330 wide would need 0.4 but stops at 0.5, a font of 17.
        fontSize *= std::max(0.5, room / look.width);
        look.mainFont = drawnFont(fontSize, QFont::DemiBold);
        look.hundredthsFont = drawnFont(0.55 * fontSize, QFont::DemiBold);
        // Measured again with the new fonts, as text width need not scale exactly with font size.
        look.width = QFontMetricsF(look.mainFont).horizontalAdvance(look.main)
                     + QFontMetricsF(look.hundredthsFont).horizontalAdvance(look.hundredths);
    }
    look.height = QFontMetricsF(look.mainFont).height();
    return look;
}

void StopwatchView::paintRing(QPainter& p, const QRectF& square, const DialLook& look)
{
    // Takes what varies from the look alone, so it needs no tile and can paint on any painter.
    DialRing::paint(p, square, look.fraction, look.dial, std::nullopt, look.whitePlate, 0.35);
}

void StopwatchView::paintReadout(QPainter& p, const QPointF& at, const DialLook& look)
{
    const QFontMetricsF metrics(look.mainFont);
    p.setFont(look.mainFont);
    p.setPen(look.primary);
    // drawText() places text by its baseline; adding the ascent makes the given point the top left
    // corner of the readout.
    p.drawText(at + QPointF(0, metrics.ascent()), look.main);
    if (!look.hundredths.isEmpty()) {
        p.setFont(look.hundredthsFont);
        p.setPen(look.hundredthsColor);
        // Uses the ascent of the main font, not its own smaller one, so both parts stand on one
        // baseline.
        p.drawText(at + QPointF(metrics.horizontalAdvance(look.main), metrics.ascent()), look.hundredths);
    }
}

// Tells where the dial belongs now, while m_dialAbove records what the last paint did. The two can
// differ until the tile paints again.
bool StopwatchView::dialDrawnAbove() const
{
    const TileOverlayLayer* layer = existingOverlayLayer();
    return m_dialView && m_engine && m_engine->running() && layer && layer->isLifted();
}

std::optional<StopwatchView::DialLook> StopwatchView::dialNow() const
{
    // Tests m_dialAbove rather than dialDrawnAbove(), so no look is given out until the tile has
    // painted without its own dial; otherwise the dial could appear twice.
    if (!m_dialAbove || !m_engine)
        return std::nullopt;
    // Starts from the last layout and replaces only the time, so fonts, colours and width stay as
    // they were laid out.
    DialLook look = m_look;
    const double elapsed = m_engine->elapsedNow();
    look.fraction = elapsed > 0 ? std::fmod(elapsed, 60.0) / 60.0 : 0;
    const auto c = StopwatchEngine::components(elapsed);
    look.main = c.main;
    if (!look.hundredths.isEmpty())
        look.hundredths = c.hundredths;
    return look;
}

void StopwatchView::frame()
{
    // Made on the first frame that finds the stopwatch running on a live surface, and kept after
    // it stops.
    if (!m_dialView && m_env.isLiveSurface && !m_env.snapshotMode && m_engine->running())
        m_dialView = new StopwatchDialView(this);
    // The content leaves the dial to the layer once it has drawn the gap; a
    // readout of another width lays the tile out again.
    const auto look = dialNow();
    // The new text is measured in the fonts of the last layout. A different width, as when the
    // readout gains a digit, needs body() to choose the font size and frame again, so the whole
    // tile is updated.
    if (!dialDrawnAbove() || !look
        || QFontMetricsF(look->mainFont).horizontalAdvance(look->main)
                   + QFontMetricsF(look->hundredthsFont).horizontalAdvance(look->hundredths)
               != m_look.width) {
        update();
        return;
    }
    // Reached only when dialDrawnAbove() holds, which includes m_dialView being set.
    m_dialView->refresh();
}

void StopwatchView::paintEvent(QPaintEvent* event)
{
    ++m_paints;
    // body() runs for each paint and sets m_look and the shown texts on the way, so it must come
    // before the code below that depends on them.
    m_layout.run(body(), size());
    // An id missing from the layout gives an empty rectangle, which is how buttons that are not
    // shown lose their place.
    auto place = [this](const QString& id) { return m_layout.frame(id).value_or(QRectF()); };
    m_ringRect = place(QStringLiteral("ring"));
    m_readoutRect = place(QStringLiteral("readout"));
    const bool wasAbove = m_dialAbove;
    m_dialAbove = dialDrawnAbove();
    // Comes after the rectangles and m_dialAbove are set, since dialNow() depends on that flag.
    // Checking wasAbove adds one last refresh when the dial returns to the tile, at which point
    // dialNow() gives nothing.
    if (m_dialView && (m_dialAbove || wasAbove))
        m_dialView->refresh();
    m_start = place(QStringLiteral("start"));
    m_lap = place(QStringLiteral("lap"));
    m_reset = place(QStringLiteral("reset"));
    m_table = place(QStringLiteral("table"));
    const bool running = m_engine->running();
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child)) {
            const QString name = area->objectName();
            area->place(place(name));
            // The last alternative serves both the table and the back button, whose drawn caption
            // is the same text.
            const QString label =
                name == QLatin1String("start")
                    ? (running ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                               : L(QStringLiteral("speedtest.go"), QStringLiteral("Start")))
                : name == QLatin1String("lap")   ? L(QStringLiteral("controls.lap"), QStringLiteral("Record lap"))
                : name == QLatin1String("reset") ? L(QStringLiteral("common.reset"), QStringLiteral("Reset"))
                                                 : L(QStringLiteral("stopwatch.table"), QStringLiteral("Lap table"));
            // Set only when it differs, so repeated paints do not announce an unchanged name to
            // assistive tools.
            if (area->accessibleName() != label)
                area->setAccessibleName(label);
        }
    LaidOutTileView::paintEvent(event);
}

} // namespace qv
