#pragma once

#include "desktop/StackEvents.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

struct WidgetInstance;

// Gathers the facts of one stack from the services that know them. Each source
// is asked only when the stack holds a card of the matching kind; a missing
// source (no service, no permission) leaves its fact absent.
namespace StackEventReader {

// A calendar event as the meeting rule needs it: start in seconds since 1970.
struct EventTime {
    double start = 0;
    bool allDay = false;
};

// A Bluetooth device as the headphones rule needs it.
struct DeviceReading {
    bool connected = false;
    QString iconName;
    std::optional<int> batteryPercent;
};

struct Sources {
    std::function<bool()> musicPlaying;
    std::function<QList<EventTime>()> calendarEvents;
    std::function<QList<DeviceReading>()> devices;
};

inline constexpr int lowBattery = 14;

// Seconds to the nearest timed event that started at most a minute ago.
std::optional<double> meetingIn(const QList<EventTime>& events, double now);
// A connected headphone-like device at 0…14 percent.
bool headphonesLow(const QList<DeviceReading>& devices);
// A pomodoro's "pomoEnds" or a timer's "endsAt" lies after now (seconds since 1970).
bool timerRunning(const QList<WidgetInstance>& members, double now);

StackFacts facts(const QStringList& kinds, bool runningTimer, double now, const Sources& sources);

} // namespace StackEventReader
} // namespace qv
