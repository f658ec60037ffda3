#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace qv {

// Values of the application's own services that custom widgets show. The
// runtime fills only the groups a widget's texts use.
struct CustomAppValues {
    struct Weather {
        double temp = 0, feels = 0, high = 0, low = 0; // °C
        QString condition, symbol, city, rain;
        bool fahrenheit = false; // shown converted; stored in °C and km/h
        std::optional<QDateTime> sunrise, sunset;
        std::optional<double> windKmh;
        bool operator==(const Weather&) const = default;
    };
    struct Event {
        QString title;
        QDateTime start, end;
        QString calendar;
        bool allDay = false;
        bool operator==(const Event&) const = default;
    };
    struct Music {
        QString title, artist;
        bool playing = false;
        QString album;
        bool operator==(const Music&) const = default;
    };
    struct Timer {
        double seconds = 0;
        bool running = false;
        bool operator==(const Timer&) const = default;
    };
    struct Net {
        double down = 0, up = 0; // bytes per second
        std::optional<QString> address;
        bool operator==(const Net&) const = default;
    };
    struct Sensors {
        std::optional<double> chip, battery, storage, hottest; // °C
        std::optional<double> fan, fanShare, watts;
        bool operator==(const Sensors&) const = default;
    };

    std::optional<Weather> weather;
    std::optional<Event> event;
    bool eventsKnown = false;
    std::optional<Music> music;
    QHash<QString, qint64> counters;
    QHash<QString, QString> variables;
    std::optional<QString> frontApp;
    std::optional<int> runningApps;
    QHash<QString, QString> choices;
    QHash<QString, Timer> timers;
    std::optional<Net> net;
    std::optional<Sensors> sensors;

    bool operator==(const CustomAppValues&) const = default;

    // Fixed sample values for previews; the dates follow `now`.
    static CustomAppValues preview(const QDateTime& now);
};

} // namespace qv
