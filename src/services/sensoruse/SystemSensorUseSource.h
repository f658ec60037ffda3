#pragma once

#include "platform/PulseSourceOutputs.h"
#include "platform/VideoCaptureDevices.h"
#include "services/sensoruse/SensorUseMonitor.h"

#include <memory>

namespace qv {

namespace platform {
class DesktopEntryIndex;
class VideoDeviceWatcher;
} // namespace platform

// The monitor's readings on this machine: the video4linux capture nodes and
// the processes holding them (a /proc scan off the main thread), the sound
// server's recording streams, and the application each process belongs to
// (its app scope's desktop entry, else the name the stream gives, else the
// program's name, with the id "pid:N"). Watches the nodes and /dev with
// inotify and the sound server by subscription while listening.
class SystemSensorUseSource : public SensorUseSource {
    Q_OBJECT
public:
    explicit SystemSensorUseSource(platform::VideoCaptureDevices::Roots roots = platform::VideoCaptureDevices::standardRoots(),
                                   platform::VideoCaptureDevices::Probe probe = &platform::VideoCaptureDevices::queryCapabilities,
                                   platform::DesktopEntryIndex* applications = nullptr, QObject* parent = nullptr);
    ~SystemSensorUseSource() override;

    void startListening() override;
    void stopListening() override;
    void read(std::function<void(const SensorUseReading&)> done) override;

    // What one reading found before the applications are named.
    struct Found {
        QList<platform::VideoCaptureDevices::Camera> cameras;
        QList<std::pair<platform::PulseSourceOutputs::Stream, platform::VideoCaptureDevices::Holder>> streams;
        bool inputRunning = false;
    };
    // The cameras and the streams' processes (any thread).
    static Found gather(platform::VideoCaptureDevices& devices, const platform::PulseSourceOutputs::Snapshot& sound);
    // The applications named, one per id and sensor, the first process winning (main thread).
    static SensorUseReading named(const Found& found, platform::DesktopEntryIndex& applications);
    // One reading at once, on a sound server connection of its own (the probe).
    static SensorUseReading readNow(int soundTimeoutMs = 1500);

    platform::VideoCaptureDevices& devices() const { return *m_devices; }
    const platform::PulseSourceOutputs& sound() const { return m_sound; }
    // Readings handed back so far (tests).
    int readings() const { return m_readings; }

private:
    std::shared_ptr<platform::VideoCaptureDevices> m_devices;
    platform::DesktopEntryIndex* m_applications;
    platform::PulseSourceOutputs m_sound;
    platform::VideoDeviceWatcher* m_watcher = nullptr;
    int m_readings = 0;
};

} // namespace qv
