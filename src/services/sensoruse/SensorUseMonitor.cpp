/*
 * Turns device readings into the current state of camera and microphone use and a short history.
 * The first retain() starts the source and reads; later change notices restart a timer that ends
 * in refresh(). The source's answer goes to take(), which runs a copy of the state through apply()
 * and emits a signal for each part that differs. Hold objects pair retain() with release();
 * stopping the listeners leaves the state and history as they were.
 */
#include "services/sensoruse/SensorUseMonitor.h"

#include "services/sensoruse/SystemSensorUseSource.h"

#include <QLoggingCategory>
#include <algorithm>
#include <utility>

namespace qv {

Q_LOGGING_CATEGORY(lcSensorUse, "quorvane.sensoruse", QtWarningMsg)

SensorUseMonitor::Hold::Hold(SensorUseMonitor* monitor)
    : m_monitor(monitor)
{
    if (m_monitor)
        m_monitor->retain();
}

SensorUseMonitor::Hold::~Hold()
{
    // The pointer turns null when the monitor is destroyed, so a hold that outlives it releases
    // nothing.
    if (m_monitor)
        m_monitor->release();
}

// The share moves with the pointer, so the user count stays the same.
SensorUseMonitor::Hold::Hold(Hold&& other) noexcept
    : m_monitor(std::exchange(other.m_monitor, nullptr))
{
}

SensorUseMonitor::Hold& SensorUseMonitor::Hold::operator=(Hold&& other) noexcept
{
    // Without this test, moving a hold onto itself would release the share yet keep the pointer,
    // and the destructor would release it a second time.
    if (this != &other) {
        if (m_monitor)
            m_monitor->release();
        m_monitor = std::exchange(other.m_monitor, nullptr);
    }
    return *this;
}

// Takes ownership of the source, which must not be null because its signal is connected here.
SensorUseMonitor::SensorUseMonitor(std::unique_ptr<SensorUseSource> source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounceMs);
    connect(&m_pending, &QTimer::timeout, this, [this] { refresh(); });
    connect(m_source.get(), &SensorUseSource::changed, this, [this] { changed(); });
}

SensorUseMonitor::~SensorUseMonitor() = default;

SensorUseMonitor& SensorUseMonitor::shared()
{
    static auto* monitor = new SensorUseMonitor(std::make_unique<SystemSensorUseSource>());
    return *monitor;
}

void SensorUseMonitor::retain()
{
    if (m_users++ == 0) {
        startListening();
        refresh();
    }
}

void SensorUseMonitor::release()
{
    // A release without a matching retain() leaves the count at 0 instead of making it negative,
    // which would stop the next user from starting the listeners.
    const int before = m_users;
    m_users = std::max(m_users - 1, 0);
    if (before <= 1)
        stopListening();
}

void SensorUseMonitor::startListening()
{
    if (m_listening)
        return;
    m_listening = true;
    m_source->startListening();
    qCInfo(lcSensorUse, "listening for camera and microphone use");
}

void SensorUseMonitor::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    m_pending.stop();
    m_source->stopListening();
    qCInfo(lcSensorUse, "stopped listening for camera and microphone use");
}

void SensorUseMonitor::changed()
{
    // Starting a running timer begins its wait anew: notices at 0, 100 and 250 ms lead to one
    // refresh at 450 ms.
    m_pending.start();
}

void SensorUseMonitor::refresh()
{
    // However many requests arrive during a read, they merge into one repeat.
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = true;
    m_source->read([guard = QPointer<SensorUseMonitor>(this)](const SensorUseReading& reading) {
        if (!guard)
            return;
        guard->m_reading = false;
        guard->take(reading);
        // The flag is cleared before the repeat starts, so a request made during that read can set
        // it again.
        if (std::exchange(guard->m_again, false))
            guard->refresh();
    });
}

void SensorUseMonitor::take(const SensorUseReading& reading)
{
    // When several cameras run, the first one in the reading gives the name.
    const SensorCamera* running = nullptr;
    for (const SensorCamera& c : reading.cameras)
        if (c.running) {
            running = &c;
            break;
        }
    const bool microphoneOn = !reading.microphoneApps.isEmpty() || reading.inputDeviceRunning;
    // apply() finds what started or ended by comparing with the old state, so it must begin from a
    // copy of it.
    SensorUse next = m_use;
    next.hasCamera = !reading.cameras.isEmpty();
    next.cameraName = running ? std::optional<QString>(running->name) : std::nullopt;
    // The history is edited in place, so a copy is needed to tell whether it changed.
    const QList<SensorEvent> before = m_earlier;
    apply(running != nullptr, reading.cameraApps, microphoneOn, reading.microphoneApps, m_clock(), next, m_earlier);
    // Counts only: which programs use a sensor stays off the log.
    qCDebug(lcSensorUse, "camera %s with %d apps, microphone %s with %d apps, %d earlier uses", next.cameraOn ? "on" : "off",
            int(next.cameraApps.size()), next.microphoneOn ? "on" : "off", int(next.microphoneApps.size()),
            int(m_earlier.size()));
    if (next != m_use) {
        m_use = std::move(next);
        emit useChanged();
    }
    if (m_earlier != before)
        emit earlierChanged();
}

namespace {

// Exactly 1000 ms is kept and 999 ms is not. If the wall clock was set back past the start, the
// span is negative and the use is dropped too.
void record(QList<SensorEvent>& earlier, SensorEvent::Sensor sensor, const std::optional<QString>& app, const QDateTime& from,
            const QDateTime& to)
{
    // A use shorter than a second leaves nothing.
    if (from.msecsTo(to) < 1000)
        return;
    earlier.prepend(SensorEvent{QUuid::createUuid(), sensor, app, from, to});
    while (earlier.size() > SensorUseMonitor::keptEvents)
        earlier.removeLast();
}

// The new list in the reading's order: an application already listed keeps
// its entry and its since time; one new to the list starts `now`. Those that
// left are recorded from their own since time.
QList<SensorApp> follow(const QList<SensorApp>& old, const QList<SensorAppRef>& now, const QDateTime& at,
                        SensorEvent::Sensor sensor, QList<SensorEvent>& earlier)
{
    QList<SensorApp> next;
    for (const SensorAppRef& ref : now) {
        // Matched by id alone, so an application that stays listed keeps its first name even if a
        // later reading gives another.
        auto it = std::find_if(old.cbegin(), old.cend(), [&](const SensorApp& a) { return a.id == ref.id; });
        next.append(it != old.cend() ? *it : SensorApp{ref.id, ref.name, at});
    }
    for (const SensorApp& a : old)
        if (std::none_of(next.cbegin(), next.cend(), [&](const SensorApp& n) { return n.id == a.id; }))
            record(earlier, sensor, a.name, a.since, at);
    return next;
}

} // namespace

void SensorUseMonitor::apply(bool cameraOn, const QList<SensorAppRef>& cameraApps, bool microphoneOn,
                             const QList<SensorAppRef>& microphoneApps, const QDateTime& now, SensorUse& use,
                             QList<SensorEvent>& earlier)
{
    using Sensor = SensorEvent::Sensor;
    if (cameraOn && !use.cameraOn)
        use.cameraSince = now;
    if (!cameraOn && use.cameraOn) {
        const QDateTime start = use.cameraSince.value_or(now);
        // Each application gets its own event from its own start; a nameless event covers the
        // whole use only if no application is listed when the camera goes off.
        if (use.cameraApps.isEmpty())
            record(earlier, Sensor::camera, std::nullopt, start, now);
        else
            for (const SensorApp& a : std::as_const(use.cameraApps))
                record(earlier, Sensor::camera, a.name, a.since, now);
        use.cameraSince.reset();
        // follow() does not run while the camera is off, so entries left here would give the next
        // use their old start times.
        use.cameraApps.clear();
    }
    use.cameraOn = cameraOn;
    // The processes holding the camera name its applications at once; they
    // follow the microphone's rule while it stays on.
    if (cameraOn)
        use.cameraApps = follow(use.cameraApps, cameraApps, now, Sensor::camera, earlier);

    // Runs even when the microphone has gone off: take() then passes an empty list, so each
    // application still listed is recorded here.
    const QList<SensorApp> nextMicrophone = follow(use.microphoneApps, microphoneApps, now, Sensor::microphone, earlier);
    if (microphoneOn && !use.microphoneOn)
        use.microphoneSince = now;
    if (!microphoneOn && use.microphoneOn) {
        // This is still the list from before the reading. Replacing it earlier would make it look
        // empty and add a nameless event beside those follow() has just recorded.
        if (use.microphoneApps.isEmpty())
            record(earlier, Sensor::microphone, std::nullopt, use.microphoneSince.value_or(now), now);
        use.microphoneSince.reset();
    }
    use.microphoneOn = microphoneOn;
    use.microphoneApps = nextMicrophone;
}

} // namespace qv
