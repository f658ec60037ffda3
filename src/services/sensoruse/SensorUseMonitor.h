#pragma once

#include "services/sensoruse/SensorUse.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace qv {

// Where the monitor's readings come from: the machine's cameras and sound
// server, or a fake in tests. Main thread.
class SensorUseSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void startListening() = 0;
    virtual void stopListening() = 0;
    // Reads the devices (possibly on another thread) and calls `done` on the
    // main thread with the reading, unless the source is gone by then.
    virtual void read(std::function<void(const SensorUseReading&)> done) = 0;

signals:
    // Something may have changed: a device, a recording stream, a process holding a camera.
    void changed();
};

// Which applications use the camera and the microphone now, since when, and
// the uses that ended a moment ago (newest first, at most 12, memory only).
// It reads only whether devices run and who holds them, never a picture or
// a sound. Listeners run only while some tile holds the monitor. Main thread.
class SensorUseMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int keptEvents = 12;
    static constexpr int debounceMs = 200;

    explicit SensorUseMonitor(std::unique_ptr<SensorUseSource> source, QObject* parent = nullptr);
    ~SensorUseMonitor() override;
    // The machine's monitor, made on first use.
    static SensorUseMonitor& shared();

    const SensorUse& use() const { return m_use; }
    const QList<SensorEvent>& earlier() const { return m_earlier; }
    int users() const { return m_users; }
    bool isListening() const { return m_listening; }
    SensorUseSource& source() const { return *m_source; }

    // A tile's share of the listeners: taken once, given back exactly once
    // when it goes, to the monitor it was taken from.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(SensorUseMonitor* monitor);
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        SensorUseMonitor* monitor() const { return m_monitor; }
        explicit operator bool() const { return m_monitor; }

    private:
        QPointer<SensorUseMonitor> m_monitor;
    };
    Hold hold() { return Hold(this); }

    // The first user starts the listeners and reads at once; the last one stops them.
    void retain();
    void release();
    // Reads the devices and brings `use` and `earlier` up to date; a refresh
    // asked for while one reads runs once more after it.
    void refresh();
    // A change notice: one refresh 0.2 s after the last of a burst.
    void changed();

    // The transition of one reading: since times, application lists and the
    // finished uses recorded into `earlier`.
    static void apply(bool cameraOn, const QList<SensorAppRef>& cameraApps, bool microphoneOn,
                      const QList<SensorAppRef>& microphoneApps, const QDateTime& now, SensorUse& use,
                      QList<SensorEvent>& earlier);
    // The clock readings are stamped with; tests replace it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void useChanged();
    void earlierChanged();

private:
    void take(const SensorUseReading& reading);
    void startListening();
    void stopListening();

    std::unique_ptr<SensorUseSource> m_source;
    std::function<QDateTime()> m_clock;
    SensorUse m_use;
    QList<SensorEvent> m_earlier;
    int m_users = 0;
    bool m_listening = false;
    bool m_reading = false;
    bool m_again = false;
    QTimer m_pending;
};

} // namespace qv
