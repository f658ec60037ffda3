#pragma once

#include "platform/AudioDevices.h"

namespace qv::platform {

class SharedPulseSession;

// The device store's sound server: sinks are outputs, sources inputs
// (monitors left out), a device's uid its name and its name its description.
// Listens to sinks, sources and the server's defaults only while asked; with
// nothing asked or under way, no connection stays open.
class PulseAudioDevices : public AudioDeviceBackend {
    Q_OBJECT
public:
    explicit PulseAudioDevices(QObject* parent = nullptr);
    ~PulseAudioDevices() override;

    void read(Read done) override;
    void makeDefault(const AudioDevice& device, bool output, Done done) override;
    void setVolume(const QString& uid, float level, Done done) override;
    void setMute(const QString& uid, bool muted, Done done) override;
    void listen(bool on) override;

    // Where the transport of a device is read from (its properties
    // "device.bus" and "device.api", its driver and its active port).
    static AudioTransport transportOf(const QString& bus, const QString& api, const QString& driver,
                                      const QString& activePort);

private:
    SharedPulseSession* m_session;
};

} // namespace qv::platform
