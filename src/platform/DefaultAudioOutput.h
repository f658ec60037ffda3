#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace qv::platform {

// The sound server's default output (PulseAudio's API, which PipeWire serves
// too): the default sink's name as uid and its description as name, kept by
// subscription on the listeners' shared session (`SharedPulseSession`) and
// handed to the main thread. Without a server both stay empty; the next read
// tries again.
class SharedPulseSession;

class DefaultAudioOutput : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString uid;
        QString name;
        friend bool operator==(const Device&, const Device&) = default;
    };

    // Every output the sound server has now (each sink's name as uid, its
    // description as name), in the server's order; empty without a server.
    // Asks on a connection of its own and waits at most `timeoutMs`.
    static QList<Device> outputs(int timeoutMs = 1500);
    // Makes the output named `uid` the server's default, unless it is already.
    // Blocks for at most `timeoutMs`: call it off the main thread.
    enum class Switch { made, already, failed };
    static Switch makeDefault(const QString& uid, int timeoutMs = 1500);

    explicit DefaultAudioOutput(QObject* parent = nullptr);
    ~DefaultAudioOutput() override;

    // The last default output seen; none while no server answers.
    std::optional<Device> current();

    // Main thread: what the server's answer found.
    void deliver(std::optional<Device> device);

signals:
    void changed();

private:
    void query();
    void answered();

    SharedPulseSession* m_session;
    std::optional<Device> m_current;
    int m_asking = 0; // queries under way
};

} // namespace qv::platform
