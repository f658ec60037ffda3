#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/sensoruse/SensorUse.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <optional>

namespace qv {

class ViewEnvironment;

// The "sensoruse" kind (Camera & Mic): its catalogue metadata, traits and
// tile, the demo it shows where it is not live, and every text it writes.
struct SensorUseWidget {
    SensorUseWidget() = delete;
    using Sensor = SensorEvent::Sensor;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QColor cameraGreen;
    static const QColor microphoneOrange;

    // What a tile draws: the current use and the finished ones, newest first.
    struct Shown {
        SensorUse use;
        QList<SensorEvent> earlier;
    };
    // Live on a placed tile that may read live data and shows no demo.
    static bool isLive(const ViewEnvironment& environment);
    // Both sensors on for 12 minutes by one call app, three earlier uses,
    // the newest ended 3 hours before `now`.
    static Shown example(const QDateTime& now);
    // The demo as the "_state" seed shapes it: "off", "mic", "camera",
    // "unnamed", "nocamera"; any other value or none changes nothing.
    static Shown seeded(Shown shown, const std::optional<QString>& state);

    // "Off", "In use", the one name, "A and B", "A and 3 more".
    static QString status(bool on, const QList<SensorApp>& apps);
    // Both sensors in one line: the camera's apps, then the microphone's that
    // the camera does not name; "Nothing is in use" when neither is on.
    static QString summary(const SensorUse& use);
    // Whole minutes of a use: "just now", "12 min", "2 h", "2 h 5 min".
    static QString duration(const QDateTime& from, const QDateTime& to);
    // When a use ended: the time today, the weekday and time within six days, else the day and month.
    static QString when(const QDateTime& date, const QDateTime& now);
    static QString title(Sensor sensor);
    static QString symbol(Sensor sensor);
};

} // namespace qv
