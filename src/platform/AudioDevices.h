#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv::platform {

// How a sound device is attached.
enum class AudioTransport { unknown, builtIn, usb, bluetooth, bluetoothLE, airPlay, hdmi, displayPort };

// One sound device as the widgets see it: a sound server's sink (an output)
// or source (an input). Monitors of outputs are not devices.
struct AudioDevice {
    quint32 id = 0;  // the server's index, valid until the device goes
    QString uid;     // its name on the server, which stays
    QString name;    // its description, as the desktop's sound settings show it
    bool hasOutput = false;
    bool hasInput = false;
    AudioTransport transport = AudioTransport::unknown;

    // The symbol drawn for the device.
    QString symbol() const;
    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

// The level of one device: 0…1 as the desktop's sound settings and pactl
// show it (the channel average over the normal volume, capped at 1).
struct AudioLevels {
    std::optional<float> volume; // none: no volume control
    bool hardwareMute = false;   // a mute the server switches
    bool muted = false;          // that mute's state
    friend bool operator==(const AudioLevels&, const AudioLevels&) = default;
};

// One reading of the sound server.
struct AudioSystemState {
    bool reachable = false;     // a server answered
    QList<AudioDevice> devices; // outputs, then inputs, each in the server's order
    QString defaultOutput;      // uids; empty when there is none
    QString defaultInput;
    AudioLevels outputLevels;   // of the default output, when it is listed
    friend bool operator==(const AudioSystemState&, const AudioSystemState&) = default;
};

// The sound server under the device store: every call answers later, on the
// main thread, so that nothing waits on the server there.
class AudioDeviceBackend : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    using Read = std::function<void(AudioSystemState)>;

    using QObject::QObject;

    virtual void read(Read done) = 0;
    virtual void makeDefault(const AudioDevice& device, bool output, Done done) = 0;
    // Sets every channel of the output `uid` to `level` (0…1).
    virtual void setVolume(const QString& uid, float level, Done done) = 0;
    virtual void setMute(const QString& uid, bool muted, Done done) = 0;
    // While listening, any change of devices, defaults or levels emits
    // `changed`; a server that goes emits it too.
    virtual void listen(bool on) = 0;

signals:
    void changed();
};

} // namespace qv::platform
