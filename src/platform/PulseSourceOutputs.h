#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/SoundServerRetry.h"

namespace qv::platform {

class SharedPulseSession;

// Who records sound now, as the sound server tells it (PulseAudio's API,
// which PipeWire serves too): the recording streams (source outputs) on
// microphones and other real inputs, not on the monitors of outputs, and
// whether such an input runs. Read on the shared sound-server session and
// read again on each change it reports; handed to the main thread whole.
class PulseSourceOutputs : public QObject {
    Q_OBJECT
public:
    struct Stream {
        qint64 pid = 0;          // application.process.id; 0 when not given
        QString applicationName; // application.name
        QString binary;          // application.process.binary
        friend bool operator==(const Stream&, const Stream&) = default;
    };
    struct Snapshot {
        bool connected = false;
        QList<Stream> streams;     // recording, not corked, in the server's order
        bool inputRunning = false; // some input that is no monitor is running
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // One reading on a connection of its own, waiting at most `timeoutMs`;
    // an empty snapshot without a server.
    static Snapshot read(int timeoutMs = 1500);

    explicit PulseSourceOutputs(QObject* parent = nullptr);
    ~PulseSourceOutputs() override;

    // Listens and reads; while no server answers, tries again when its
    // socket appears, else after 10 s, each wait twice the last up to a minute.
    void start();
    // Stops listening; the snapshot empties.
    void stop();
    bool isStarted() const { return m_started; }
    const Snapshot& snapshot() const { return m_snapshot; }

signals:
    void changed();

private:
    void query();
    void deliver(const Snapshot& snapshot);

    SharedPulseSession* m_session;
    Snapshot m_snapshot;
    SoundServerRetry m_retry;
    bool m_started = false;
    bool m_querying = false;
    bool m_again = false;
};

} // namespace qv::platform
