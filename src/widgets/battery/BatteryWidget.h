#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "platform/BatterySnapshot.h"
#include "services/power/AccessoryBatteries.h"

#include <QColor>
#include <QVector>

namespace qv {

// The "battery" kind: this computer's charge as a liquid cell, a ring, the
// rings of this computer and its Bluetooth accessories, or a dashboard; the
// level colours, texts and layout choice its tile reads.
struct BatteryWidget {
    BatteryWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Layout { liquidSmall, liquidWide, liquidLarge, ringSmall, ringWide, ringLarge, devices, combo };
    // The layout a style draws at a size; an unknown style draws the rings.
    static Layout layout(const QString& style, WidgetSize size);

    // What decides a battery's level colour beside its level.
    struct TintRules {
        bool themeMode = false;   // "colorMode" is "theme"
        bool uniformColors = false;
        bool lowPower = false;
    };
    static QColor deviceTint(int percent, bool charging, const QColor& accent, const TintRules& rules);

    // "2:15" of 135 minutes.
    static QString hoursMinutes(int minutes);
    // The time or condition line, and the power state word.
    static QString detail(const BatterySnapshot& snapshot);
    static QString status(const BatterySnapshot& snapshot);
    // The number a ring or cell shows: the level, "—" when unknown.
    static QString levelText(int percent);
    // 0…1 of a level; 0 when unknown.
    static double fraction(int percent);

    // Whether the tile may ask the accessories to refresh.
    static bool mayScanBluetooth(const QString& style, bool snapshotMode, bool liveSurface, bool bluetoothAllowed);

    struct DeviceItem {
        QString id, symbol, name;
        int percent = -1;
        bool isCharging = false;
        friend bool operator==(const DeviceItem&, const DeviceItem&) = default;
    };
    // This computer first when it has a battery, then every connected
    // accessory that reports a level; names are plain text, cut to 40 characters.
    static QVector<DeviceItem> deviceItems(const BatterySnapshot& snapshot, const QVector<AccessoryBattery>& devices);
    // The accessories stills show: two connected, one not.
    static const QVector<AccessoryBattery>& demoDevices();
    // What stills show of this computer: 62 % charging, plugged in, 48 min to full.
    static BatterySnapshot demoSnapshot();

    // One ring's measures: side, stroke, symbol or number size, bolt size.
    struct RingSize {
        double dim = 0, lineWidth = 0, inner = 0, bolt = 0;
    };
    static RingSize ringSize(Layout layout, WidgetSize size);
    // A device ring's measures in the devices layout or the dashboard's row.
    static RingSize deviceRingSize(bool dashboard);
    // How many device rings a layout shows, and in how many columns (0: one row).
    static int devicesShown(WidgetSize size, int count);
    static int devicesColumns(WidgetSize size);
    static int dashboardLimit(WidgetSize size);
};

} // namespace qv
