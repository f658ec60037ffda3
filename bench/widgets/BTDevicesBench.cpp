/*
 * Times the painting of a Bluetooth device tile filled with made-up devices. A store is given its
 * list directly, the view reads that store through its environment, and each pass clears one image
 * and renders the whole view into it. The store and client must outlive the view, which the order
 * of declaration ensures.
 */
#include "host/ViewEnvironment.h"
#include "platform/BluezClient.h"
#include "services/bluetooth/BluetoothDeviceStore.h"
#include "settings/Preferences.h"
#include "widgets/btdevices/BTDevicesView.h"

#include <QDBusConnection>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A huge placed tile with nine devices, painted whole at 2x.
void BM_HugeTilePaintNineRows(benchmark::State& state)
{
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("defaults.json")));
    // No bus answers at this path, so the machine's own Bluetooth devices stay out of the list.
    platform::BluezClient client(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("bench")));
    BluetoothDeviceStore store(&client, &preferences);
    QList<BTDevice> devices;
    // Device 3, for example, gets the id aabbccdd0003, the keyboard symbol, the level 32 and true;
    // the level runs from -1 to 87.
    for (int i = 0; i < 9; ++i)
        devices << BTDevice{QStringLiteral("aabbccdd00%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Device %1").arg(i),
                            i % 2 ? QStringLiteral("keyboard.fill") : QStringLiteral("headphones"), i * 11 - 1, i < 5, std::nullopt};
    store.publish(devices, true);
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.bluetooth = &store;
    WidgetInstance instance;
    instance.kind = QStringLiteral("btdevices");
    instance.size = WidgetSize::huge;
    env.widgetInstance = instance;
    BTDevicesView view(WidgetSize::huge, env);
    view.resize(538, 538);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["rows"] = double(view.visibleDevices().size());
}

} // namespace

BENCHMARK(BM_HugeTilePaintNineRows)->Unit(benchmark::kMillisecond);
