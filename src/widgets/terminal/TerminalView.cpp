/*
 * Connects a Terminal tile's screen to a session and decides when commands run. setEnvironment()
 * is the main entry: it takes the new environment, picks the session, passes a complete state to
 * the screen and then restarts the monitor loop if its key changed. The screen's callbacks come
 * back here as editing, submit, history and Escape. Shell and monitor commands both end in the
 * session's run() with the same time limit. Keyboard focus is mostly given on a later event-loop
 * turn, guarded by m_wantsFocus, which says whether the prompt should still have it.
 */
#include "widgets/terminal/TerminalView.h"

#include "host/FilmState.h"
#include "host/SurfaceCover.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "services/terminal/TerminalApprovals.h"
#include "services/terminal/TerminalSession.h"
#include "services/terminal/TerminalSessions.h"
#include "widgets/terminal/TerminalOptions.h"
#include "widgets/terminal/TerminalScreen.h"
#include "widgets/terminal/TerminalWidget.h"

#include <QTimer>
#include <QWindow>

namespace qv {

TerminalView::TerminalView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setObjectName(QStringLiteral("terminal.tile"));
    m_screen = new TerminalScreen(this);
    // The filter lets the view notice the screen's paint events, which start a monitor run that
    // was put off.
    m_screen->installEventFilter(this);
    m_screen->onBegin = [this] { beginEditing(); };
    m_screen->onSubmit = [this] { submit(); };
    m_screen->onHistory = [this](int step) { stepHistory(step); };
    m_screen->onEscape = [this] { pressEscape(); };
    m_monitor = new QTimer(this);
    // A coarse timer may drift by about 5%, so a 30 s interval can be off by 1.5 s; in return the
    // system can group wake-ups.
    m_monitor->setTimerType(Qt::CoarseTimer);
    connect(m_monitor, &QTimer::timeout, this, &TerminalView::monitorTick);
    resize(sizeHint());
    // Must come last, as it uses the screen and the timer. The tile is not shown yet, so the loop
    // stays off until showEvent().
    setEnvironment(environment);
}

// Defined here, where TerminalSession is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TerminalView::~TerminalView() = default;

QSize TerminalView::sizeHint() const
{
    return nominalPoints(m_size).toSize();
}

bool TerminalView::usesPlaceholder() const
{
    return m_session && m_session == m_placeholder.get();
}

bool TerminalView::isMonitor() const
{
    return TerminalWidget::monitor(instance());
}

// With no approvals object, a marked command stays held.
bool TerminalView::commandHeld() const
{
    if (!TerminalWidget::holdsCommand(instance()))
        return false;
    return !(m_approvals && m_approvals->isApproved(TerminalWidget::monitorCommand(instance())));
}

// Everything that should restart the loop is in this text: "uptime|30" and "uptime|60" differ, so
// a new interval starts a new loop. A running key contains "|", so no command can be mistaken for
// "off".
QString TerminalView::monitorKey() const
{
    if (!isMonitor() || !m_env.fetchesLiveData || isStill() || commandHeld() || usesPlaceholder())
        return QStringLiteral("off");
    return TerminalWidget::monitorCommand(instance()) + QLatin1Char('|')
           + QString::number(TerminalWidget::interval(instance()));
}

bool TerminalView::monitorRuns() const
{
    return m_monitor->isActive();
}

void TerminalView::chooseSession()
{
    TerminalSession* chosen = nullptr;
    if (!isStill() && instance() && m_env.services.terminalSessions)
        chosen = m_env.services.terminalSessions->session(instance()->id);
    if (!chosen) {
        // The placeholder is made on first need and then kept, so going back to it does not create
        // another session.
        if (!m_placeholder)
            m_placeholder = std::make_unique<TerminalSession>();
        chosen = m_placeholder.get();
    }
    // Returning here keeps a repeated environment update from connecting to the same session
    // twice.
    if (chosen == m_session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = chosen;
    m_screen->setSession(chosen);
    // After the screen has enabled the field again: the prompt is ready once
    // the command it ran has ended.
    connect(chosen, &TerminalSession::changed, this, [this] {
        if (m_session && !m_session->running() && m_wantsFocus
            && (m_env.widgetKeyboardFocus.isKey || !m_env.widgetKeyboardFocus.isAvailable))
            focusFieldLater();
    });
}

void TerminalView::setEnvironment(const ViewEnvironment& environment)
{
    // Read before m_env is replaced, because the focus steps below act only on a change of the key
    // state.
    const bool wasKey = m_env.widgetKeyboardFocus.isKey;
    m_env = environment;
    TerminalApprovals* approvals = m_env.services.terminalApprovals ? m_env.services.terminalApprovals() : nullptr;
    if (approvals != m_approvals) {
        if (m_approvals)
            disconnect(m_approvals, nullptr, this, nullptr);
        m_approvals = approvals;
        if (approvals)
            connect(approvals, &TerminalApprovals::changed, this, [this] {
                refreshScreen();
                restartMonitor();
            });
    }
    chooseSession();
    if (wasKey && !m_env.widgetKeyboardFocus.isKey) {
        // The panel stopped being the key window: the prompt lets go.
        m_wantsFocus = false;
        m_screen->field()->clearFocus();
    } else if (!wasKey && m_env.widgetKeyboardFocus.isKey && m_wantsFocus) {
        m_screen->field()->setFocus(Qt::OtherFocusReason);
    }
    refreshScreen();
    // Last, because the monitor key depends on the session and the approvals chosen above.
    restartMonitor();
}

void TerminalView::refreshScreen()
{
    const Theme theme = TileTheme::resolve(m_env);
    const bool keep = TileTheme::keepsPickedColors(m_env);
    const auto tint = [&](const QColor& c) {
        return m_env.themeStore ? m_env.themeStore->tint(c, 0, &theme) : c;
    };
    const WidgetInstance* i = m_env.interactionDemo ? instance() : nullptr;
    TerminalScreen::State s;
    s.theme = theme;
    s.accentInk = theme.labelInk(theme.accent, keep).toQColor();
    s.promptInk = theme.labelInk(ThemeColor::fromQColor(tint(QColor::fromRgbF(0.36f, 0.86f, 0.52f))), keep).toQColor();
    s.errorInk = tint(QColor::fromRgbF(1, 0.45f, 0.42f));
    s.size = m_size;
    s.demo = isStill();
    s.still = isStill();
    s.film = m_env.interactionDemo;
    s.monitor = isMonitor();
    s.monitorCommand = TerminalWidget::monitorCommand(instance());
    // For a live tile this and the next value are opposites: when the keyboard is available but
    // not yet taken, a catcher is needed and the transcript takes no drags.
    s.needsCatcher = !isStill() && m_env.widgetKeyboardFocus.isAvailable && !m_env.widgetKeyboardFocus.isKey;
    s.selectable = !m_env.widgetKeyboardFocus.isAvailable || m_env.widgetKeyboardFocus.isKey;
    s.ranSeed = TerminalOptions::ranSeed().stored(i).value_or(QString());
    s.typedSeed = TerminalOptions::typedSeed().stored(i).value_or(QString());
    s.focusSeed = !TerminalOptions::focusSeed().stored(i).value_or(QString()).isEmpty();
    s.pressed = FilmState::of(m_env).presses(QStringLiteral("prompt"));
    s.held = commandHeld();
    s.animates = m_env.animatesChanges();
    s.frameRate = m_env.changeFrameRate();
    m_screen->setState(s);
}

void TerminalView::restartMonitor()
{
    const QString key = m_shown ? monitorKey() : QStringLiteral("off");
    // An unchanged key with a timer in the matching state leaves the loop alone. Without this,
    // each environment update would run the command again and restart the wait.
    if (key == m_runningKey && (key == QLatin1String("off")) == !m_monitor->isActive())
        return;
    m_runningKey = key;
    m_monitor->stop();
    m_due = false;
    if (key == QLatin1String("off"))
        return;
    // The first run at once, then one every interval.
    m_monitor->start(TerminalWidget::interval(instance()) * 1000);
    monitorTick();
}

// A window without a native handle yet is not ruled out here; only a handle that reports itself
// unexposed is.
bool TerminalView::seen() const
{
    const QWidget* top = window();
    return top && !(top->windowHandle() && !top->windowHandle()->isExposed()) && !SurfaceCover::isCovered(top);
}

void TerminalView::monitorTick()
{
    if (!m_session || usesPlaceholder())
        return;
    // A panel nobody can see runs nothing: the run waits for the next paint
    // (a panel shown for the first time) or the next tick.
    m_due = !seen();
    if (m_due)
        return;
    m_session->run(TerminalWidget::monitorCommand(instance()), false, TerminalWidget::timeout);
}

bool TerminalView::eventFilter(QObject* watched, QEvent* event)
{
    // The flag is cleared before the run is queued, so several paints in a row queue only one. The
    // run waits for the next turn, outside the paint event, and monitorTick() checks visibility
    // again.
    if (watched == m_screen && event->type() == QEvent::Paint && m_due && m_monitor->isActive() && seen()) {
        m_due = false;
        QTimer::singleShot(0, this, &TerminalView::monitorTick);
    }
    return TileView::eventFilter(watched, event);
}

void TerminalView::beginEditing()
{
    if (isStill() || isMonitor())
        return;
    m_wantsFocus = true;
    m_env.widgetKeyboardFocus.begin();
    // The panel turns key first; the field takes focus on the next turn (or
    // when the panel reports it is key).
    QTimer::singleShot(0, this, [this] {
        if (m_wantsFocus && (m_env.widgetKeyboardFocus.isKey || !m_env.widgetKeyboardFocus.isAvailable || window()->isActiveWindow()))
            m_screen->field()->setFocus(Qt::MouseFocusReason);
    });
}

// The text is read before the field is cleared, and m_wantsFocus is set before run(), so a change
// signal sent during the run already finds it. Resetting the index makes the next history step
// start from the end.
void TerminalView::submit()
{
    if (isStill() || !m_session)
        return;
    const QString text = m_screen->field()->text();
    m_screen->field()->clear();
    m_historyIndex.reset();
    m_wantsFocus = true;
    m_session->run(text, true, TerminalWidget::timeout);
    focusFieldLater();
}

void TerminalView::focusFieldLater()
{
    // The conditions are tested when the turn comes, not when it is asked for. If the field is
    // still disabled then, nothing happens, and the session's change handler asks again when the
    // command ends.
    QTimer::singleShot(0, this, [this] {
        if (m_wantsFocus && m_screen->field()->isEnabled() && m_screen->field()->isVisible())
            m_screen->field()->setFocus(Qt::OtherFocusReason);
    });
}

void TerminalView::stepHistory(int step)
{
    if (!m_session)
        return;
    const QStringList& history = m_session->history();
    if (history.isEmpty())
        return;
    const int length = int(history.size());
    // The index runs from 0 to length, where length stands for the empty line after the last
    // entry. With 3 entries and no index, a step of -1 gives 3 - 1 = 2, the last entry; +1 from
    // there gives 3 and empties the field. Further steps stop at either end.
    const int next = std::clamp(m_historyIndex.value_or(length) + step, 0, length);
    m_historyIndex = next;
    m_screen->field()->setText(next == length ? QString() : history.at(next));
}

void TerminalView::pressEscape()
{
    // Cleared first, so a command that ends later does not take the keyboard back.
    m_wantsFocus = false;
    m_screen->field()->clearFocus();
    m_env.widgetKeyboardFocus.end();
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    m_screen->setGeometry(rect());
}

void TerminalView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // Set before the restart, which treats a tile that is not shown as "off". Showing a tile again
    // therefore starts a new loop with an immediate first attempt.
    m_shown = true;
    restartMonitor();
}

void TerminalView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_shown = false;
    restartMonitor();
}

// The prompt is painted, not laid out: its centre is where a film clicks.
QMap<QString, QPointF> TerminalView::demoAnchors() const
{
    QMap<QString, QPointF> out;
    // The rectangle is in the screen's coordinates and the anchor in the tile's. Before the prompt
    // has a place, no anchor is given.
    if (m_screen && !m_screen->promptRect().isEmpty())
        out.insert(QStringLiteral("prompt"), m_screen->mapTo(this, m_screen->promptRect().center()));
    return out;
}

} // namespace qv
