/*
 * Times BluetoothDeviceStore::scan on made-up input: live devices, remembered ones and a table of
 * battery levels by name. All of it, the clock included, is fixed before the loop, so each pass
 * does the same work.
 */
#include "platform/BluezClient.h"
#include "services/bluetooth/BluetoothDeviceStore.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One rescan of 50 paired devices (half connected, a third with Battery1)
// and a full remembered list, as the store runs it on the GUI thread.
void BM_RescanFiftyDevices(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());
    QList<platform::BluezDevice> live;
    for (int i = 0; i < 50; ++i) {
        platform::BluezDevice d;
        d.address = QStringLiteral("11:22:33:44:%1:%2").arg(i / 10, 2, 10, QChar(u'0')).arg(i % 10, 2, 10, QChar(u'0'));
        // replace() works in place, so it gets a copy and the address keeps its colons: i = 37
        // gives 11:22:33:44:03:07 and dev_11_22_33_44_03_07.
        d.path = QStringLiteral("/org/bluez/hci0/dev_") + QString(d.address).replace(u':', u'_');
        d.alias = QStringLiteral("Device %1").arg(i);
        d.paired = true;
        d.connected = i % 2 == 0;
        d.icon = i % 3 == 0 ? QStringLiteral("input-keyboard") : QString();
        d.deviceClass = 0x240404;
        if (i % 3 == 0)
            d.battery = 40 + i;
        live << d;
    }
    QList<RememberedDevice> remembered;
    // None of these addresses belongs to a live device, so all eight are entries for absent ones.
    for (int i = 0; i < 8; ++i)
        remembered << RememberedDevice{QStringLiteral("aabbccdd00%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Gone %1").arg(i),
                                       QStringLiteral("headphones"), 50, now.addDays(-i)};
    // The key is the lower-case alias of device 4, which is connected and has no battery level of
    // its own.
    const QHash<QString, int> ble{{QStringLiteral("device 4"), 70}};
    for (auto _ : state) {
        auto scan = BluetoothDeviceStore::scan(live, remembered, ble, now);
        benchmark::DoNotOptimize(scan.devices.size());
    }
}

} // namespace

BENCHMARK(BM_RescanFiftyDevices)->Unit(benchmark::kMicrosecond);
