#include "widgets/btdevices/BTDevicesWidget.h"

#include "widgets/btdevices/BTDevicesSettingsView.h"
#include "widgets/btdevices/BTDevicesView.h"

#include <QCollator>
#include <algorithm>
#include <limits>

namespace qv {

const QColor BTDevicesWidget::connectedGreen = QColor::fromRgbF(0.2f, 0.84f, 0.35f);

const WidgetDefinition& BTDevicesWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new BTDevicesView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new BluetoothDevicesSettingsView(instance, chrome); },
    };
    return definition;
}

QList<BTDevice> BTDevicesWidget::demoDevices()
{
    // Neutral names in the order and levels the samples always had.
    return {
        {QStringLiteral("demo-airpods"), QStringLiteral("Aria Buds Pro"), QStringLiteral("airpodspro"), 82, true, std::nullopt},
        {QStringLiteral("demo-keyboard"), QStringLiteral("Slate Keyboard"), QStringLiteral("keyboard.fill"), 64, true, std::nullopt},
        {QStringLiteral("demo-mouse"), QStringLiteral("Pebble Mouse"), QStringLiteral("computermouse.fill"), 45, false, std::nullopt},
    };
}

QList<BTDevice> BTDevicesWidget::seeded(QList<BTDevice> samples, const std::optional<QString>& connectedSeed)
{
    if (!connectedSeed || connectedSeed->isEmpty())
        return samples;
    for (BTDevice& d : samples)
        if (d.address == *connectedSeed) {
            d.isConnected = true;
            d.percent = 45;
        }
    return samples;
}

bool BTDevicesWidget::usesDemoData(bool snapshotMode, bool showsDemoContent, bool isLiveSurface, bool authorized)
{
    if (snapshotMode || showsDemoContent)
        return true;
    if (isLiveSurface)
        return false;
    return !authorized;
}

bool BTDevicesWidget::sortsBefore(const BTDevice& a, const BTDevice& b, const QString& sortKey)
{
    if (a.isConnected != b.isConnected)
        return a.isConnected;
    if (sortKey == QLatin1String("battery")) {
        const int ka = a.percent < 0 ? std::numeric_limits<int>::max() : a.percent;
        const int kb = b.percent < 0 ? std::numeric_limits<int>::max() : b.percent;
        if (ka != kb)
            return ka < kb;
    }
    const QDateTime da = a.lastSeen.value_or(QDateTime()), db = b.lastSeen.value_or(QDateTime());
    if (da != db)
        return !db.isValid() || (da.isValid() && da > db);
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a.name, b.name) < 0;
}

QList<BTDevice> BTDevicesWidget::visible(QList<BTDevice> all, const QString& sortKey, bool showDisconnected)
{
    if (!showDisconnected)
        all.removeIf([](const BTDevice& d) { return !d.isConnected; });
    std::stable_sort(all.begin(), all.end(), [&](const BTDevice& a, const BTDevice& b) { return sortsBefore(a, b, sortKey); });
    return all;
}

QColor BTDevicesWidget::batteryTint(const BTDevice& device, const Tint& tint)
{
    if (tint.themeColors || tint.uniform)
        return tint.accent;
    const QColor amber = QColor::fromRgbF(0.96f, 0.79f, 0.20f);
    if (tint.lowPower)
        return amber;
    if (device.percent < 0)
        return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    if (device.percent <= 10)
        return QColor::fromRgbF(0.96f, 0.29f, 0.32f);
    if (device.percent < 31)
        return amber;
    return QColor::fromRgbF(0.24f, 0.81f, 0.43f);
}

std::optional<BTDevicesWidget::Rows> BTDevicesWidget::rows(WidgetSize size)
{
    using S = WidgetSize;
    switch (size) {
    case S::small:
        return std::nullopt;
    case S::tall:
        return Rows{3, false, false};
    case S::wide:
    case S::banner:
        return Rows{2, false, false};
    case S::wideTall:
    case S::panorama:
        return Rows{6, true, false};
    case S::huge:
        return Rows{9, true, true};
    case S::grand:
        return Rows{10, true, true};
    default: // large, and extraLarge as large
        return Rows{4, false, true};
    }
}

int BTDevicesWidget::rowsShown(const Rows& rows, bool radioOff)
{
    if (rows.showHeader)
        return rows.limit;
    return radioOff ? std::max(rows.limit - 1, 0) : rows.limit;
}

bool BTDevicesWidget::bigRows(WidgetSize size, int limit, int count)
{
    return size == WidgetSize::huge && std::min(limit, count) < 6;
}

} // namespace qv
