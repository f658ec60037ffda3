#pragma once

#include "platform/AudioDevices.h"
#include "platform/SoundServerRetry.h"
#include "services/audio/UserToken.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace qv {

using AudioDevice = platform::AudioDevice;

// The computer's sound devices for the widgets: the outputs and inputs, which
// of them are the defaults, and the default output's volume and mute, kept
// current while at least one live view uses the store; and the user's
// commands: make a device the default, step to the next output, set the
// volume, mute. An output without a mute of its own is muted by setting its
// volume to 0 and remembering the level (in memory only). Main thread only;
// the server answers later, and `changed` follows every new reading.
class AudioDeviceStore : public QObject {
    Q_OBJECT
public:
    static AudioDeviceStore& shared();
    explicit AudioDeviceStore(std::unique_ptr<platform::AudioDeviceBackend> backend, QObject* parent = nullptr);
    ~AudioDeviceStore() override;

    // What the last reading found, in the server's order.
    const QList<AudioDevice>& outputs() const { return m_outputs; }
    const QList<AudioDevice>& inputs() const { return m_inputs; }
    const std::optional<QString>& defaultOutputUID() const { return m_defaultOutputUID; }
    const std::optional<QString>& defaultInputUID() const { return m_defaultInputUID; }
    // 0…1; none without a default output or a volume control.
    std::optional<float> outputVolume() const { return m_outputVolume; }
    bool outputMuted() const { return m_outputMuted; }
    // Whether a sound server answered the last reading.
    bool isReachable() const { return m_reachable; }

    // The listed output whose uid is the default's; none otherwise.
    std::optional<AudioDevice> defaultOutput() const;
    // A mute of its own, muted now, or a volume above 0 to take away.
    bool canMute() const;

    // Views that show live values: the first starts listening (after a
    // reading), the last stops it; never below 0.
    void retain();
    void release();
    int users() const { return m_users; }
    using Use = UserToken<AudioDeviceStore>;
    Use use() { return Use(this); }

    // Reads everything again; one reading at a time, a later ask reads once
    // more after it.
    void refresh();
    void select(const AudioDevice& device, bool output);
    void cycleOutput();
    // 0…1, clamped; not a number: nothing changes. One change is sent at a
    // time: while it is under way the latest asked level waits, and the
    // levels between are skipped.
    void setOutputVolume(float level);
    void setMuted(bool muted);

    // For the tests: how many volume changes are with the server now.
    int volumeChangesUnderWay() const { return m_volumeUnderWay ? 1 : 0; }

signals:
    void changed();

private:
    void apply(const platform::AudioSystemState& state);
    void readLevels(const QString& uid, const platform::AudioLevels& levels);
    void sendVolume(float level);
    void commandDone();
    void followServer();

    std::unique_ptr<platform::AudioDeviceBackend> m_backend;
    QList<AudioDevice> m_outputs;
    QList<AudioDevice> m_inputs;
    std::optional<QString> m_defaultOutputUID;
    std::optional<QString> m_defaultInputUID;
    std::optional<float> m_outputVolume;
    bool m_outputMuted = false;
    bool m_hardwareMute = false;
    bool m_reachable = false;
    // Levels saved by an emulated mute, by uid.
    QHash<QString, float> m_muteMemory;
    int m_users = 0;

    bool m_reading = false;
    bool m_readAgain = false;
    // Bumped when a command ends: a reading begun before it may be stale.
    int m_commands = 0;
    int m_readingSince = 0;

    bool m_volumeUnderWay = false;
    std::optional<float> m_waitingVolume;
    // While in use and no server answers, a reading finds it again when its
    // socket appears, else now and then, less often the longer it stays away.
    platform::SoundServerRetry m_retry;
};

} // namespace qv
