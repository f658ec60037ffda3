#include "app/StackSources.h"

#include "services/bluetooth/BluetoothDeviceStore.h"
#include "services/media/MediaNowPlayingService.h"

#include <QDateTime>

namespace qv {

StackEventReader::Sources StackSources::forApplication()
{
    StackEventReader::Sources sources;
    // Empty until its service exists: the program reads no calendar (meetings).
    sources.calendarEvents = nullptr;
    // The media players, asked only for stacks that hold a Now Playing card.
    sources.musicPlaying = [] { return MediaNowPlayingService::shared().nowPlaying().isPlaying; };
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
