#include "app/StackSources.h"

#include "services/bluetooth/BluetoothDeviceStore.h"

#include <QDateTime>

namespace qv {

StackEventReader::Sources StackSources::forApplication()
{
    StackEventReader::Sources sources;
    // Empty until their services exist: the program reads no calendar
    // (meetings) and follows no media player (music). Set each here once it does.
    sources.calendarEvents = nullptr;
    sources.musicPlaying = nullptr;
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
