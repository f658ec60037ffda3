/*
 * Draws the timer tile and passes clicks and clock dates to the engine. configure() builds an
 * engine for the current instance, and the engine's changed() signal or a clock tick leads to
 * showFrame(), which lays out body() and paints it. The flags m_ticking, m_inFrame and
 * m_quietChange hold this together: they stop a tick from drawing twice, stop a layout from
 * starting another frame inside itself, and decide whether the ring sweeps. Invisible button areas
 * are placed over the drawn buttons after each layout, matched by name.
 */
#include "widgets/pomodoro/PomodoroView.h"

#include "kit/Symbol3D.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/SweepingRing.h"
#include "parts/TileTheme.h"
#include "services/personal/FocusCompanionProgress.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/pomodoro/PomodoroEngine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace qv {

namespace {

// The symbol, the translation key and the English text of a phase. The pointers refer to string
// literals, so copies of this struct are cheap and stay valid.
struct PomodoroChip {
    const char* symbol;
    const char* key;
    const char* english;
};

PomodoroChip pomodoroChip(PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::work:
        return {"brain.head.profile", "pomodoro.work", "Focus"};
    case PomodoroPhase::shortBreak:
        return {"cup.and.saucer", "pomodoro.short", "Break"};
    case PomodoroPhase::longBreak:
        return {"figure.walk", "pomodoro.long", "Long break"};
    }
    // Covers a value outside the enum by showing it as work, as pomodoroPhaseRaw() does.
    return {"brain.head.profile", "pomodoro.work", "Focus"};
}

} // namespace

PomodoroView::PomodoroView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    configure();
}

PomodoroView::~PomodoroView() = default;

// A finished set stays full until the next work phase ends. With four rounds, a count of 3 fills 3
// dots, 4 fills all 4 and 5 fills 1.
int PomodoroView::filledDots(qint64 count, qint64 rounds)
{
    if (rounds <= 0 || count <= 0)
        return 0;
    const qint64 r = count % rounds;
    return int(r == 0 ? rounds : r);
}

void PomodoroView::setEnvironment(const ViewEnvironment& environment)
{
    // The same instance means the same id, or none both before and now. In that case the engine is
    // kept, so a running phase goes on undisturbed; otherwise configure() makes a new one.
    const bool sameInstance = environment.widgetInstance.has_value() == m_env.widgetInstance.has_value()
                              && (!environment.widgetInstance || environment.widgetInstance->id == m_env.widgetInstance->id);
    m_env = environment;
    if (!sameInstance) {
        configure();
    } else {
        applyEnvironment();
        if (m_env.widgetInstance)
            m_engine->instanceChanged(*m_env.widgetInstance);
        // The store, the surface and the alarm; the instance is the one just taken.
        m_engine->setEnvironment(m_env);
        // Subscribes again because the new environment may bring another ticker.
        followClock();
    }
    redraw();
}

// Has to run before restore(), which may find a work phase that ran out and report it through the
// reward set here.
void PomodoroView::applyEnvironment()
{
    m_motion.setHeld(!m_env.allowsMotion());
    m_engine->setDemo(m_env.interactionDemo);
    // Previews and pictures count no finished focus phase.
    if (auto* progress = m_env.fetchesLiveData ? m_env.services.focusProgress : nullptr)
        m_engine->setFocusReward([progress](const QUuid& id, const QDateTime& end) { progress->record(id, end); });
    else
        m_engine->setFocusReward({});
}

double PomodoroView::shownFraction()
{
    return m_motion.part<SweepingRing>(QStringLiteral("ring"))->fractionAt(m_motion.now());
}

void PomodoroView::configure()
{
    // Deletion is put off because deleting a child at once would change the list being walked. It
    // also lets an area finish handling an event it may be in the middle of.
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child))
            area->deleteLater();
    // Previews and pictures have no store: they run in the view and write nothing.
    m_engine = std::make_unique<PomodoroEngine>(m_env, [] { return SnapshotClock::now(); });
    applyEnvironment();
    // Comes before the connection to changed() below, so the restored state doesn't draw a frame
    // while the tile is still being set up.
    m_engine->restore();
    followClock();
    connect(m_engine.get(), &PomodoroEngine::changed, this, [this] {
        // During a tick the subscription draws the frame itself, after it knows whether the phase
        // changed.
        if (!m_ticking)
            redraw();
    });
    // The areas look up m_engine when clicked, not now. Their names must equal the ids given to
    // the drawn buttons in body(), because layOut() places them by name.
    new DrawnButtonArea(this, QStringLiteral("play"), [this] { m_engine->toggle(); });
    new DrawnButtonArea(this, QStringLiteral("reset"), [this] { m_engine->reset(); });
    new DrawnButtonArea(this, QStringLiteral("skip"), [this] { m_engine->advance(true); });
}

void PomodoroView::followClock()
{
    // Without this an earlier subscription would stay alive and each date would be handled twice.
    disconnect(m_tickConnection);
    m_tickConnection = TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime& t) {
        // A stopped timer shows nothing that depends on the clock, so it isn't redrawn.
        if (!m_engine->running())
            return;
        // The clock's dates move the ring without a sweep; a phase change sweeps.
        const PomodoroPhase before = m_engine->phase();
        m_ticking = true;
        m_engine->tick(t);
        m_ticking = false;
        // Compared after the tick, as the engine may have moved to the next phase during it.
        // body() reads the flag when the frame below is laid out.
        m_quietChange = m_engine->phase() == before;
        // The tick's new second is drawn once, as the clock's dates leave it.
        showFrame();
    });
}

void PomodoroView::showFrame()
{
    // A part that starts to move as the frame is laid out asks for the frame
    // being drawn.
    if (m_inFrame)
        return;
    m_inFrame = true;
    const bool kept = m_kept.show(*this, [this](QPainter& p) {
        layOut();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    });
    m_inFrame = false;
    // When no frame could be kept, an ordinary paint event draws the tile.
    if (!kept)
        update();
    // Stopped, no frame follows to be told from this one: its paint draws it.
    else if (!m_engine->running())
        m_kept.drop();
}

void PomodoroView::redraw()
{
    // Drawn at once like a frame: the change repaints only what it changes.
    if (m_inFrame) {
        // A change during a layout can't start a second one inside it. The kept frame is dropped,
        // so the paint event lays the tile out afresh with the new state.
        m_kept.drop();
        update();
        return;
    }
    showFrame();
}

// A phase may have run out while the tile was hidden, so the run state is read from the settings
// again before it is seen.
void PomodoroView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    m_engine->restore();
}

// Describes the whole tile anew for each layout from the engine's current state. The paint
// callbacks run after this method has returned, so they capture their values by copy. Small tiles
// are the dial alone with the play button inside; wide ones put the controls beside the dial and
// the others put them below.
kit::View PomodoroView::body()
{
    using namespace kit;
    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor green = QColor::fromRgbF(0.31f, 0.78f, 0.47f);
    const PomodoroEngine& e = *m_engine;
    const PomodoroPlan plan = e.plan();
    const bool work = e.phase() == PomodoroPhase::work;
    m_phaseColor = work ? accent : (m_env.themeStore ? m_env.themeStore->tint(green, 2, &theme) : green);
    const QColor phaseColor = m_phaseColor;
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();

    const double left = e.remainingNow();
    const double duration = plan.duration(e.phase());
    // The first test keeps the division away from zero. The clamp covers a plan shortened during a
    // phase: 1500 s left of a phase now 1200 s long would give -0.25 and shows as 0.
    const double progress = duration < 1 ? 0 : std::clamp(1 - left / duration, 0.0, 1.0);
    const bool small = m_size == WidgetSize::small;
    const bool wide = m_size == WidgetSize::wide;
    const double button = wide ? 28 : 36;
    const double outlined = 0.76 * button;
    const double spacing = 0.32 * button;
    const QColor outline = TileTheme::withOpacity(secondary, 0.18);
    auto circleButton = [](const QString& id, const QString& symbol, const QColor& symbolColor, const QColor& plate,
                           double side) {
        return Canvas([=](QPainter& p, const QRectF& r) {
                   paintDrawnCircleButton(p, r, symbol, symbolColor, plate, 0.44, 1);
               })
            .frame(side, side)
            .id(id);
    };
    auto play = [&](double side) {
        return circleButton(QStringLiteral("play"), e.running() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                            Qt::white, phaseColor, side);
    };

    // The phase chip on a raised capsule, then the round dots.
    const PomodoroChip chipText = pomodoroChip(e.phase());
    const QString label = L(QString::fromLatin1(chipText.key), QString::fromLatin1(chipText.english)).toUpper();
    const QString symbol = QString::fromLatin1(chipText.symbol);
    const double chipType = wide ? 8.5 : 10;
    QFont chipFont = drawnFont(chipType, QFont::DemiBold);
    chipFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QFontMetricsF cm(chipFont);
    const double padX = wide ? 6 : 8, padY = wide ? 2 : 3;
    // The width is padding, symbol, a gap of 4 and the text: 30 plus the text normally, 24.5 plus
    // the text on wide tiles. The text's offset in the painter below uses the same sum, so change
    // both together.
    const QSizeF chipSize(2 * padX + chipType + 4 + cm.horizontalAdvance(label), 2 * padY + std::max(cm.height(), chipType));
    const QColor chipInk = TileTheme::mix(primary, phaseColor, 0.66);
    const double dpr = devicePixelRatioF();
    const View chip = Canvas([=](QPainter& p, const QRectF& r) {
                          PlateMaterial{InsettableShape::capsule(), QBrush(TileTheme::withOpacity(phaseColor, 0.16)), true,
                                        1, 1, dpr}
                              .paint(p, r.size());
                          kit::Symbol3DPictures::paint(p, symbol, chipType,
                                                       QRectF(padX, r.center().y() - chipType / 2, chipType, chipType),
                                                       QBrush(chipInk));
                          p.setFont(chipFont);
                          p.setPen(chipInk);
                          p.drawText(r.adjusted(padX + chipType + 4, 0, -padX, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                     label);
                      }).frame(chipSize.width(), chipSize.height());
    const int filled = filledDots(e.completed(), plan.roundsBeforeLongBreak);
    const QColor empty = TileTheme::withOpacity(secondary, 0.7);
    Views dots;
    for (qint64 i = 0; i < plan.roundsBeforeLongBreak; ++i) {
        const bool on = i < filled;
        dots.push_back(Canvas([=](QPainter& p, const QRectF& r) {
                           if (on) {
                               p.setPen(Qt::NoPen);
                               p.setBrush(ink);
                               p.drawEllipse(r);
                           } else {
                               p.setPen(QPen(empty, 1));
                               p.setBrush(Qt::NoBrush);
                               // The pen is centred on the outline, so half its width of 1 is
                               // taken off each side to keep the ring inside the 6 by 6 frame.
                               p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
                           }
                       }).frame(6, 6));
    }
    // A small tile has no column, so its reset and skip buttons don't exist in the layout and the
    // phase chip and dots aren't shown.
    const View column = small ? View()
                              : VStack({VStack({chip, HStack(std::move(dots)).spacing(5)}).spacing(6),
                                        HStack({circleButton(QStringLiteral("reset"),
                                                             QStringLiteral("arrow.counterclockwise"), secondary,
                                                             outline, outlined),
                                                play(button),
                                                circleButton(QStringLiteral("skip"), QStringLiteral("forward.fill"),
                                                             secondary, outline, outlined)})
                                            .spacing(spacing)})
                                    .spacing(8);
    const double side = dialSide(column);

    // The ring, and on it the time left (shrinking to half size at most) over the play button on small tiles.
    const auto ringPart = m_motion.part<SweepingRing>(QStringLiteral("ring"));
    ringPart->setFraction(progress, {phaseColor, TileTheme::withOpacity(secondary, 0.28), false, 0.35}, !m_quietChange);
    // The flag holds for one layout. Cleared here, it lets a later change that doesn't come from a
    // tick, such as a reset, sweep the ring.
    m_quietChange = false;
    m_shownTime = PomodoroEngine::timeText(left);
    double type = 0.22 * side;
    QFont timeFont = drawnFont(type, QFont::Bold);
    const double room = 0.68 * side;
    const double w = QFontMetricsF(timeFont).horizontalAdvance(m_shownTime);
    // For a side of 100 the type starts at 22 and the room is 68. Text 80 wide is scaled by 0.85
    // to 18.7; text 150 wide would need 0.45 but stops at 0.5, which gives 11.
    if (w > room) {
        type *= std::max(0.5, room / w);
        timeFont = drawnFont(type, QFont::Bold);
    }
    const QString time = m_shownTime;
    const View timeLine = Canvas([=](QPainter& p, const QRectF& r) {
                              p.setFont(timeFont);
                              p.setPen(primary);
                              p.drawText(r, Qt::AlignCenter, time);
                          }).frame(side, QFontMetricsF(timeFont).height());
    // The ring part belongs to m_motion and is fetched by name, so its movement carries on from
    // one layout to the next although the views are rebuilt. The play button on it is at least 20
    // across: a side of 60 would give 16.8.
    const View dial = Canvas([ringPart](QPainter& p, const QRectF& r) { ringPart->paint(p, r); })
                          .frame(side, side)
                          .overlay(VStack({timeLine, small ? play(std::max(0.28 * side, 20.0)) : View()})
                                       .spacing(0.04 * side));
    if (small)
        return dial;
    if (wide)
        return HStack({dial, column.frame({.maxWidth = kInfinity})}).spacing(12);
    return VStack({dial, column}).spacing(10);
}

void PomodoroView::paintEvent(QPaintEvent* event)
{
    {
        // The braces end this painter before the base class paints below, because a widget can
        // have only one active painter at a time.
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    // The layout may set a part moving, which asks for a frame; the flag makes showFrame() turn
    // that request away, since this paint already draws it.
    m_inFrame = true;
    layOut();
    m_inFrame = false;
    LaidOutTileView::paintEvent(event);
}

void PomodoroView::layOut()
{
    m_layout.run(body(), size());
    const PomodoroEngine& e = *m_engine;
    m_play = m_layout.frame(QStringLiteral("play")).value_or(QRectF());
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child)) {
            const QString name = area->objectName();
            // A button not in the current layout gets an empty rectangle, so on small tiles the
            // reset and skip areas can't be clicked.
            area->place(m_layout.frame(name).value_or(QRectF()));
            const QString label =
                name == QLatin1String("play")
                    ? (e.running() ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                   : L(QStringLiteral("speedtest.go"), QStringLiteral("Start")))
                : name == QLatin1String("reset") ? L(QStringLiteral("common.reset"), QStringLiteral("Reset"))
                                                 : L(QStringLiteral("controls.skipPhase"), QStringLiteral("Skip phase"));
            // Layouts happen on every drawn frame, so the name is set only when it differs, to
            // spare screen readers repeated change notices.
            if (area->accessibleName() != label)
                area->setAccessibleName(label);
        }
}

} // namespace qv
