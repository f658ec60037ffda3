/*
 * Finds out which cameras and sound inputs are in use and turns the processes behind them into
 * applications. A reading has two steps: gather() scans the devices and looks up the streams'
 * processes off the main thread, then named() resolves the applications and the caller's callback
 * gets the result. Between startListening() and stopListening(), changes seen by the sound server
 * connection and the device watcher are passed on as changed(). readNow() runs the same two steps
 * in one blocking call.
 */
#include "services/sensoruse/SystemSensorUseSource.h"

#include "platform/AppScope.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/OffMainThread.h"
#include "platform/PlainName.h"

#include <QSet>
#include <limits>

namespace qv {

namespace {

using platform::VideoCaptureDevices;

// The application a process belongs to: the installed entry its app scope
// names, else the process under "pid:N" with the best name at hand.
SensorAppRef identify(const VideoCaptureDevices::Holder& process, const QString& givenName,
                      platform::DesktopEntryIndex& applications)
{
    // A scope whose id has no installed entry falls through to the "pid:" form, so an id without
    // that prefix stands for an entry that was found.
    if (const auto id = platform::AppScope::desktopID(process.cgroup))
        if (const auto entry = applications.entry(*id)) {
            const QString name = platform::plainName(entry->name);
            return {*id, name.isEmpty() ? *id : name};
        }
    const QString id = QStringLiteral("pid:") + QString::number(process.pid);
    QString name = platform::plainName(givenName);
    // The label is never empty: process 4321 with neither a usable name nor an executable is shown
    // as "pid:4321".
    if (name.isEmpty())
        name = process.executable;
    return {id, name.isEmpty() ? id : name};
}

// The set holds the ids already in the list, while the list keeps the order of discovery. Two
// processes of one desktop entry give one item; two without an entry stay apart, as "pid:10" and
// "pid:11".
void addOnce(QList<SensorAppRef>& list, QSet<QString>& seen, const SensorAppRef& app)
{
    if (!seen.contains(app.id)) {
        seen.insert(app.id);
        list.append(app);
    }
}

} // namespace

SystemSensorUseSource::SystemSensorUseSource(VideoCaptureDevices::Roots roots, VideoCaptureDevices::Probe probe,
                                             platform::DesktopEntryIndex* applications, QObject* parent)
    : SensorUseSource(parent)
    , m_devices(std::make_shared<VideoCaptureDevices>(std::move(roots), std::move(probe)))
    , m_applications(applications ? applications : &platform::DesktopEntryIndex::shared())
{
    connect(&m_sound, &platform::PulseSourceOutputs::changed, this, &SensorUseSource::changed);
}

SystemSensorUseSource::~SystemSensorUseSource() = default;

void SystemSensorUseSource::startListening()
{
    m_sound.start();
    // A repeated call keeps the watcher it has, so changed() is not connected twice.
    if (!m_watcher) {
        m_watcher = new platform::VideoDeviceWatcher(m_devices->roots().dev, this);
        connect(m_watcher, &platform::VideoDeviceWatcher::changed, this, &SensorUseSource::changed);
    }
}

void SystemSensorUseSource::stopListening()
{
    m_sound.stop();
    // The null pointer lets startListening() build a new watcher and tells a reading still under
    // way that there is nothing to register its nodes with.
    delete m_watcher;
    m_watcher = nullptr;
}

SystemSensorUseSource::Found SystemSensorUseSource::gather(VideoCaptureDevices& devices,
                                                           const platform::PulseSourceOutputs::Snapshot& sound)
{
    Found found;
    found.cameras = devices.scan();
    found.inputRunning = sound.inputRunning;
    for (const platform::PulseSourceOutputs::Stream& s : sound.streams) {
        if (s.pid <= 0 && s.applicationName.isEmpty() && s.binary.isEmpty())
            continue; // nothing to name it by: the running input still counts
        VideoCaptureDevices::Holder process;
        // The range is tested before the cast, so a pid too large for int is not cut down to some
        // other process's number.
        if (s.pid > 0 && s.pid <= std::numeric_limits<int>::max())
            process = VideoCaptureDevices::describe(devices.roots().proc, int(s.pid));
        found.streams.append({s, process});
    }
    return found;
}

SensorUseReading SystemSensorUseSource::named(const Found& found, platform::DesktopEntryIndex& applications)
{
    SensorUseReading r;
    // One set per sensor: an application using both a camera and a microphone belongs in both
    // lists.
    QSet<QString> cameraSeen, microphoneSeen;
    for (const VideoCaptureDevices::Camera& c : found.cameras) {
        r.cameras.append({c.node, c.name, c.running()});
        for (const VideoCaptureDevices::Holder& h : c.holders)
            addOnce(r.cameraApps, cameraSeen, identify(h, {}, applications));
    }
    for (const auto& [stream, process] : found.streams) {
        SensorAppRef app;
        if (process.pid > 0) {
            app = identify(process, stream.applicationName.isEmpty() ? stream.binary : stream.applicationName, applications);
        } else {
            // No process to look at: the stream's own name stands for it.
            const QString name = platform::plainName(stream.applicationName.isEmpty() ? stream.binary : stream.applicationName);
            app = {QStringLiteral("app:") + name, name};
        }
        addOnce(r.microphoneApps, microphoneSeen, app);
    }
    r.inputDeviceRunning = found.inputRunning;
    return r;
}

void SystemSensorUseSource::read(std::function<void(const SensorUseReading&)> done)
{
    // The job holds a share of the devices and a copy of the sound state, so it touches no member
    // from the other thread.
    platform::runOffMainThread(
        this, [devices = m_devices, sound = m_sound.snapshot()] { return gather(*devices, sound); },
        [done = std::move(done)](SystemSensorUseSource& self, Found found) {
            // Listening may have stopped during the scan; the reading is delivered all the same.
            // Handing over the nodes each time brings newly found cameras under watch.
            if (self.m_watcher) {
                QStringList nodes;
                for (const auto& c : found.cameras)
                    nodes << c.node;
                self.m_watcher->watchNodes(nodes);
            }
            ++self.m_readings;
            done(named(found, *self.m_applications));
        });
}

SensorUseReading SystemSensorUseSource::readNow(int soundTimeoutMs)
{
    // Devices of its own keep this scan apart from one that a listening source may be running.
    VideoCaptureDevices devices;
    return named(gather(devices, platform::PulseSourceOutputs::read(soundTimeoutMs)), platform::DesktopEntryIndex::shared());
}

} // namespace qv
