#include "desktop/StackEventReader.h"

#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "settings/Numbers.h"

#include <cmath>

namespace qv {

std::optional<double> StackEventReader::meetingIn(const QList<EventTime>& events, double now)
{
    std::optional<double> best;
    for (const EventTime& e : events) {
        if (e.allDay || !std::isfinite(e.start) || e.start < now - StackEvents::meetingGrace)
            continue;
        const double in = e.start - now;
        if (!best || in < *best)
            best = in;
    }
    return best;
}

bool StackEventReader::headphonesLow(const QList<DeviceReading>& devices)
{
    for (const DeviceReading& d : devices) {
        if (!d.connected || !d.batteryPercent)
            continue;
        const bool headphoneLike = d.iconName == QLatin1String("headphones")
            || d.iconName.startsWith(QLatin1String("airpods")) || d.iconName.startsWith(QLatin1String("beats"));
        if (headphoneLike && *d.batteryPercent >= 0 && *d.batteryPercent <= lowBattery)
            return true;
    }
    return false;
}

bool StackEventReader::timerRunning(const QList<WidgetInstance>& members, double now)
{
    auto endsLater = [now](const std::optional<QString>& text) {
        if (!text)
            return false;
        const auto end = Numbers::fractional(*text);
        return end && *end > now;
    };
    for (const WidgetInstance& m : members) {
        const QString& key = WidgetRegistry::traits(m.kind).runningUntilKey;
        if (!key.isEmpty() && endsLater(m.setting(key)))
            return true;
    }
    return false;
}

StackFacts StackEventReader::facts(const QStringList& kinds, bool runningTimer, double now, const Sources& sources)
{
    StackFacts f;
    if (StackEvents::holds(kinds, StackCue::music) && sources.musicPlaying)
        f.musicPlaying = sources.musicPlaying();
    if (StackEvents::holds(kinds, StackCue::meeting) && sources.calendarEvents)
        f.meetingIn = meetingIn(sources.calendarEvents(), now);
    if (StackEvents::holds(kinds, StackCue::headphones) && sources.devices)
        f.headphonesLow = headphonesLow(sources.devices());
    f.timerRunning = runningTimer;
    return f;
}

} // namespace qv
