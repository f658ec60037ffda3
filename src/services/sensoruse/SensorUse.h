#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

// An application using the camera or the microphone: its desktop-file id, or
// "pid:" and the process number when it has none, the name shown and when
// it was first seen using the sensor.
struct SensorApp {
    QString id;
    QString name;
    QDateTime since;
    friend bool operator==(const SensorApp&, const SensorApp&) = default;
};

// What the camera and the microphone do now.
struct SensorUse {
    bool cameraOn = false;
    std::optional<QString> cameraName;
    std::optional<QDateTime> cameraSince;
    QList<SensorApp> cameraApps;
    bool microphoneOn = false;
    std::optional<QDateTime> microphoneSince;
    QList<SensorApp> microphoneApps;
    bool hasCamera = true; // until the first reading says otherwise
    friend bool operator==(const SensorUse&, const SensorUse&) = default;
};

// One finished use of a sensor.
struct SensorEvent {
    enum class Sensor { camera, microphone };
    QUuid id;
    Sensor sensor = Sensor::camera;
    std::optional<QString> app; // the application's name; none when no application was known
    QDateTime from;
    QDateTime to;
    friend bool operator==(const SensorEvent&, const SensorEvent&) = default;

    static QString raw(Sensor sensor) { return sensor == Sensor::camera ? QStringLiteral("camera") : QStringLiteral("microphone"); }
};

// An application as a reading names it, before it has a since time.
struct SensorAppRef {
    QString id;
    QString name;
    friend bool operator==(const SensorAppRef&, const SensorAppRef&) = default;
};

// One camera device.
struct SensorCamera {
    QString id;   // its device node
    QString name; // empty when unreadable
    bool running = false;
    friend bool operator==(const SensorCamera&, const SensorCamera&) = default;
};

// One reading of the devices.
struct SensorUseReading {
    QList<SensorCamera> cameras;
    QList<SensorAppRef> cameraApps;     // the processes holding a running camera, one per application
    QList<SensorAppRef> microphoneApps; // the processes recording from an input, one per application
    bool inputDeviceRunning = false;    // some input runs, with or without a known process
    friend bool operator==(const SensorUseReading&, const SensorUseReading&) = default;
};

} // namespace qv
