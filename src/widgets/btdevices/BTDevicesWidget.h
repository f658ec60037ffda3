#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/bluetooth/BluetoothDeviceStore.h"

#include <QColor>
#include <QList>
#include <optional>

namespace qv {

// The "btdevices" kind: its catalogue metadata, traits and views, and the
// rules its tile lists, sorts and colours devices by.
struct BTDevicesWidget {
    BTDevicesWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The three samples: two connected at 82 % and 64 %, one not.
    static QList<BTDevice> demoDevices();
    // The samples with the "_connected" seed's device connected at 45 %.
    static QList<BTDevice> seeded(QList<BTDevice> samples, const std::optional<QString>& connectedSeed);
    // Pictures and sample content show samples; a placed tile live data; a
    // preview live data only once Bluetooth can be read.
    static bool usesDemoData(bool snapshotMode, bool showsDemoContent, bool isLiveSurface, bool authorized);
    // Connected first; with "battery" the lower level first (unknown last);
    // then the latest seen; then by name, ignoring case.
    static bool sortsBefore(const BTDevice& a, const BTDevice& b, const QString& sortKey);
    static QList<BTDevice> visible(QList<BTDevice> all, const QString& sortKey, bool showDisconnected);

    struct Tint {
        bool themeColors = false; // "colorMode" is "theme"
        bool uniform = false;     // the theme store's uniform colours
        bool lowPower = false;
        QColor accent;
    };
    static QColor batteryTint(const BTDevice& device, const Tint& tint);
    static const QColor connectedGreen;

    // What a list size shows: at most `limit` rows, buttons on every row or
    // only on the pointed one, and the header. None for the small size.
    struct Rows {
        int limit = 0;
        bool showButtons = false;
        bool showHeader = false;
    };
    static std::optional<Rows> rows(WidgetSize size);
    // The rows drawn: the strip takes a row's place unless a header is shown.
    static int rowsShown(const Rows& rows, bool radioOff);
    // Big rows on a huge tile with fewer than six rows.
    static bool bigRows(WidgetSize size, int limit, int count);
};

} // namespace qv
