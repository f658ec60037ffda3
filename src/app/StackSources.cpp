#include "app/StackSources.h"

#include "services/bluetooth/BluetoothDeviceStore.h"
#include "services/media/MediaNowPlayingService.h"
#include "services/calendar/CalendarService.h"

#include <QDateTime>

namespace qv {

StackEventReader::Sources StackSources::forApplication()
{
    StackEventReader::Sources sources;
    // The media players, asked only for stacks that hold a Now Playing card.
    sources.musicPlaying = [] { return MediaNowPlayingService::shared().nowPlaying().isPlaying; };
    // The upcoming events of every calendar, for the meeting cue; only with
    // full access, and fetched only when the last fetch is stale.
    sources.calendarEvents = [] {
        CalendarService& service = CalendarService::shared();
        QList<StackEventReader::EventTime> out;
        if (service.cachedStatus() != CalendarAccess::fullAccess)
            return out;
        const CalendarService::Filter upcoming{};
        service.refreshIfStale(upcoming, QDateTime::currentDateTimeUtc());
        for (const CalendarEventItem& e : service.lastGood(upcoming).value_or(QList<CalendarEventItem>()))
            out.append({double(e.startDate.toMSecsSinceEpoch()) / 1000.0, e.isAllDay});
        return out;
    };
    // The Bluetooth devices, for headphones that run low; the store rescans
    // only when its last rescan is stale.
    sources.devices = [] {
        BluetoothDeviceStore& store = BluetoothDeviceStore::shared();
        store.refreshIfStale(QDateTime::currentDateTimeUtc(), false);
        QList<StackEventReader::DeviceReading> out;
        if (!store.authorized())
            return out;
        for (const BTDevice& d : store.devices())
            out.append({d.isConnected, d.symbol, d.percent >= 0 ? std::optional<int>(d.percent) : std::nullopt});
        return out;
    };
    return sources;
}

} // namespace qv
