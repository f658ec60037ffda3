/*
 * Runs one timer for two independent wishes, the desktop's and the preview's, and stops it when
 * neither is left. A start publishes the snapshot clock's time and seeds Cadence; each later tick
 * goes through fire(), which publishes the system time, advances Cadence and reports to the
 * watchdog. The watchdog's callback leads back to fire() when a minute was missed. Subscribers
 * hang on nowChanged and hear of starts and ticks alike.
 */
#include "TickCoordinator.h"

#include "Cadence.h"
#include "LocalCalendar.h"
#include "SnapshotClock.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QLoggingCategory>
#include <QThread>
#include <cmath>

Q_LOGGING_CATEGORY(lcTick, "quorvane.tick")

namespace qv {

namespace {

// Mirrors a view's visibility into a clock's preview flag.
class PreviewWatcher : public QObject {
public:
    // The watcher is a child of the view and dies with it. A view that is already visible sends no
    // new show event, so its state is read here once.
    PreviewWatcher(QObject* view, TickCoordinator& ticker)
        : QObject(view)
        , m_ticker(&ticker)
    {
        view->installEventFilter(this);
        if (view->property("visible").toBool())
            set(true);
    }
    ~PreviewWatcher() override { set(false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Show)
                set(true);
            else if (event->type() == QEvent::Hide)
                set(false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void set(bool shown)
    {
        // The clock may be destroyed before the view, in which case the guarded pointer is null
        // and nothing is sent.
        if (m_ticker && shown != m_shown)
            m_ticker->setPreviewActive(shown);
        m_shown = shown;
    }
    QPointer<TickCoordinator> m_ticker;
    bool m_shown = false;
};

} // namespace

TickCoordinator::TickCoordinator(QObject* parent)
    : TickCoordinator(Cadence::shared(), parent)
{
}

TickCoordinator::TickCoordinator(Cadence& cadence, QObject* parent)
    : QObject(parent)
    , m_cadence(cadence)
    , m_now(SnapshotClock::now())
    , m_watchdog([this] { restartAfterMissedMinute(); })
{
    // The timer is our member, so a released clock can never be ticked.
    connect(&m_timer, &ClockTimer::fired, this, &TickCoordinator::fire);
}

void TickCoordinator::setInterval(double seconds)
{
    // This test has to come before the clamp: std::max(NaN, 1.0) returns NaN, which would also
    // pass the equality test below.
    if (!std::isfinite(seconds)) {
        qCWarning(lcTick) << "Ignoring an undefined tick interval.";
        return;
    }
    seconds = std::max(seconds, 1.0);
    // Compared after clamping, so 0.4 on a clock running at 1 s changes nothing and does not
    // restart the timer.
    if (seconds == m_interval)
        return;
    m_interval = seconds;
    qCDebug(lcTick, "Ticker interval=%f", m_interval);
    if (!m_active)
        return;
    m_timer.stop();
    // Starting again also publishes the time and seeds Cadence, so subscribers get an extra call
    // when the interval changes.
    start();
}

void TickCoordinator::followEnergyMode(const AppSettings& settings)
{
    setInterval(settings.tickInterval());
    // The signal reports only later changes, hence the direct call above. The connection ends with
    // either object.
    connect(&settings, &AppSettings::effectiveEnergyModeChanged, this,
            [this, s = &settings] { setInterval(s->tickInterval()); });
}

void TickCoordinator::setActive(bool active)
{
    if (active == m_desktopActive)
        return;
    m_desktopActive = active;
    reconcile();
}

void TickCoordinator::setPreviewActive(bool active)
{
    if (active == m_previewActive)
        return;
    m_previewActive = active;
    reconcile();
}

// Acts only when the combined wish flips: opening the preview while the desktop is active neither
// restarts the timer nor emits activeChanged.
void TickCoordinator::reconcile()
{
    const bool wanted = m_desktopActive || m_previewActive;
    if (wanted == m_active)
        return;
    // Set before start(), so receivers of the first nowChanged already see an active clock.
    m_active = wanted;
    if (wanted) {
        start();
    } else {
        m_timer.stop();
        m_watchdog.stop();
    }
    qCDebug(lcTick, "Ticker active=%s (desktop=%s preview=%s) interval=%f", m_active ? "true" : "false",
            m_desktopActive ? "true" : "false", m_previewActive ? "true" : "false", m_interval);
    emit activeChanged(m_active);
}

void TickCoordinator::start()
{
    publish(SnapshotClock::now());
    // Seeds from m_now, which publish() has just set; the order matters.
    m_cadence.seed(m_now);
    m_timer.start(m_interval);
    m_watchdog.started();
}

void TickCoordinator::restartAfterMissedMinute()
{
    // The minute goes out now, and the timer starts afresh.
    m_timer.stop();
    fire();
    m_timer.start(m_interval);
}

void TickCoordinator::fire()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Ticks always carry the system time; only a start reads the pinned one.
    const QDateTime date = SnapshotClock::systemNow();
    // The zone is looked up once a tick for the whole program, before any view
    // reads local time through LocalCalendar.
    LocalCalendar::refreshZone();
    publish(date);
    // Cadence moves on after the nowChanged receivers on this thread have run.
    m_cadence.advance(date);
    m_watchdog.ticked(date);
}

void TickCoordinator::publish(const QDateTime& date)
{
    // Stored before the signal, so a receiver that calls now() gets the same time it was handed.
    m_now = date;
    emit nowChanged(m_now);
}

QMetaObject::Connection TickCoordinator::subscribe(QObject* context,
                                                   std::function<void(const QDateTime&)> receiver) const
{
    // On an idle clock this is the time of the last tick or start, not the present. The receiver
    // must not be empty, since calling an empty std::function throws.
    receiver(m_now);
    return connect(this, &TickCoordinator::nowChanged, context, std::move(receiver));
}

void TickCoordinator::previewWhileShown(QObject* view, TickCoordinator* ticker)
{
    if (view)
        new PreviewWatcher(view, orDetached(ticker));
}

TickCoordinator& TickCoordinator::orDetached(TickCoordinator* ticker)
{
    return ticker ? *ticker : DetachedTicker::shared();
}

TickCoordinator& DetachedTicker::shared()
{
    // Created on first use and kept for the life of the process.
    static TickCoordinator* instance = new TickCoordinator;
    return *instance;
}

} // namespace qv
