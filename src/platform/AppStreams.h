#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace qv::platform {

// One application's stream of sound into the sound server (a sink input),
// with what the application says of itself.
struct AppStream {
    quint32 index = 0;
    QString applicationID;   // "application.id"
    QString applicationName; // "application.name"
    QString iconName;        // "application.icon_name"
    QString binary;          // "application.process.binary"
    qint64 pid = -1;         // "application.process.id"; -1 unknown
    bool corked = false;     // paused: not playing
    int channels = 0;
    double gain = 1;         // linear, the channels' average
    friend bool operator==(const AppStream&, const AppStream&) = default;
};

// The sound server under the mixer; every call answers later on the main
// thread, but `setGainsAndWait`, which waits (for the last words at quitting).
class AppStreamBackend : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    using Listed = std::function<void(bool ok, QList<AppStream> streams)>;
    struct GainChange {
        quint32 index = 0;
        int channels = 0;
        double gain = 1;
    };

    using QObject::QObject;

    virtual void list(Listed done) = 0;
    // Sets every channel of the stream to the linear gain `gain` (0.25 is
    // -12.04 dB).
    virtual void setGain(const GainChange& change, Done done) = 0;
    // Waits at most `timeoutMs`; false when not every change was taken.
    virtual bool setGainsAndWait(const QList<GainChange>& changes, int timeoutMs) = 0;
    // While listening, streams that come, change or go emit `changed`.
    virtual void listen(bool on) = 0;

signals:
    void changed();
};

} // namespace qv::platform
