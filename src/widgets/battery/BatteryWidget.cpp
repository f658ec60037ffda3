/*
 * Turns a battery reading, a style name and a tile size into what the battery tile shows: layout,
 * ring measures, level colour, texts and the list of devices. Callers pass in everything that
 * varies, and nothing is remembered between calls except constant values built on first use. A
 * negative percent stands for an unknown level throughout: the text becomes a dash, the fraction 0
 * and the tint grey unless an earlier colour rule applies. Bluetooth accessories pass through one
 * filter that joins them to the computer's own battery.
 */
#include "widgets/battery/BatteryWidget.h"

#include "settings/Localization.h"
#include "widgets/battery/BatterySettingsView.h"
#include "widgets/battery/BatteryView.h"

#include <algorithm>

namespace qv {

const WidgetDefinition& BatteryWidget::definition()
{
    // Built on the first call and shared by later ones, so the lambdas capture nothing and get
    // what differs per tile as arguments. The view is created without a parent, so the caller has
    // to take ownership.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new BatteryView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new BatterySettingsView(instance, chrome); },
    };
    return definition;
}

BatteryWidget::Layout BatteryWidget::layout(const QString& style, WidgetSize size)
{
    using S = WidgetSize;
    const bool row = size == S::wide || size == S::banner || size == S::panorama;
    const bool big = size == S::large || size == S::wideTall;
    if (style == QLatin1String("devices"))
        return Layout::devices;
    if (style == QLatin1String("liquid"))
        return row ? Layout::liquidWide : big ? Layout::liquidLarge : Layout::liquidSmall;
    if (style == QLatin1String("combo")) {
        // Panorama also counts as a row, so it must be caught before the row test, which would
        // give it ringWide.
        if (big || size == S::panorama)
            return Layout::combo;
        return row ? Layout::ringWide : Layout::ringSmall;
    }
    // Any unrecognised style name, an empty one included, ends up as a ring.
    return row ? Layout::ringWide : big ? Layout::ringLarge : Layout::ringSmall;
}

// The order of the tests is the priority. At 8 percent a charging battery is green, but yellow in
// low power mode, and the accent overrides both.
QColor BatteryWidget::deviceTint(int percent, bool charging, const QColor& accent, const TintRules& rules)
{
    static const QColor yellow = QColor::fromRgbF(0.96f, 0.79f, 0.20f);
    static const QColor green = QColor::fromRgbF(0.24f, 0.81f, 0.43f);
    static const QColor red = QColor::fromRgbF(0.96f, 0.29f, 0.32f);
    if (rules.themeMode || rules.uniformColors)
        return accent;
    if (rules.lowPower)
        return yellow;
    if (charging)
        return green;
    // Must come before the level tests, or an unknown level of -1 would show as red.
    if (percent < 0)
        return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    if (percent <= 10)
        return red;
    if (percent <= 30)
        return yellow;
    return green;
}

QString BatteryWidget::hoursMinutes(int minutes)
{
    // Negative input becomes 0:00; 125 minutes gives 2:05.
    const int m = std::max(minutes, 0);
    return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString BatteryWidget::detail(const BatterySnapshot& s)
{
    if (!s.hasBattery)
        return L(QStringLiteral("battery.none"), QStringLiteral("No battery"));
    // Tested before the next case, which also matches a full battery: plugged in and not charging,
    // 100 reads as fully charged and 99 as not charging.
    if (s.percent > 99 && s.isPluggedIn && !s.isCharging)
        return L(QStringLiteral("battery.full"), QStringLiteral("Fully charged"));
    if (!s.isCharging && s.isPluggedIn)
        return L(QStringLiteral("battery.notCharging"), QStringLiteral("Not charging"));
    const int minutes = s.isCharging ? s.timeToFull : s.timeToEmpty;
    // Zero and negative times count as not yet known, so the formatting below gets at least one
    // minute.
    if (minutes < 1)
        return L(QStringLiteral("battery.calculating"), QStringLiteral("Calculating\u2026"));
    const QString format = s.isCharging ? L(QStringLiteral("battery.toFull"), QStringLiteral("%@ to full"))
                                        : L(QStringLiteral("battery.left"), QStringLiteral("%@ left"));
    // QString::arg does not recognise %@, so the marker is replaced as text, on a copy because
    // replace edits in place.
    return QString(format).replace(QLatin1String("%@"), hoursMinutes(minutes));
}

QString BatteryWidget::status(const BatterySnapshot& s)
{
    if (s.isCharging)
        return L(QStringLiteral("battery.charging"), QStringLiteral("Charging"));
    if (s.isPluggedIn)
        return L(QStringLiteral("battery.pluggedIn"), QStringLiteral("Plugged in"));
    return L(QStringLiteral("battery.onBattery"), QStringLiteral("On battery"));
}

QString BatteryWidget::levelText(int percent)
{
    return percent < 0 ? QStringLiteral("\u2014") : QString::number(std::min(percent, 100));
}

double BatteryWidget::fraction(int percent)
{
    // An unknown level draws like an empty one; only levelText tells them apart.
    return percent < 0 ? 0.0 : std::clamp(percent / 100.0, 0.0, 1.0);
}

bool BatteryWidget::mayScanBluetooth(const QString& style, bool snapshotMode, bool liveSurface, bool bluetoothAllowed)
{
    if (style != QLatin1String("devices") && style != QLatin1String("combo"))
        return false;
    // Snapshot mode rules scanning out even when the other two flags would permit it.
    if (snapshotMode)
        return false;
    return liveSurface || bluetoothAllowed;
}

QVector<BatteryWidget::DeviceItem> BatteryWidget::deviceItems(const BatterySnapshot& s,
                                                              const QVector<AccessoryBattery>& devices)
{
    QVector<DeviceItem> items;
    if (s.hasBattery)
        items.push_back({QStringLiteral("mac"), QStringLiteral("laptopcomputer"),
                         L(QStringLiteral("weather.loc.thisMac"), QStringLiteral("This computer")), s.percent,
                         s.isCharging});
    for (const AccessoryBattery& d : devices) {
        // Disconnected accessories and those with an unknown level are dropped; repeated addresses
        // are not merged.
        if (!d.connected || d.level < 0)
            continue;
        // A name is the device's own text: shown plain, one short line.
        QString name = d.name.simplified();
        // 39 characters plus the ellipsis keep the result at 40.
        if (name.size() > 40)
            name = name.left(39) + QChar(0x2026);
        items.push_back({d.address, d.symbol, name, std::min(d.level, 100), false});
    }
    return items;
}

const QVector<AccessoryBattery>& BatteryWidget::demoDevices()
{
    // The mouse is disconnected, so deviceItems leaves it out and lists only the other two.
    static const QVector<AccessoryBattery> list = {
        {QStringLiteral("DE:M0:00:00:00:01"), QStringLiteral("Earbuds"), QStringLiteral("airpodspro"), true, 82},
        {QStringLiteral("DE:M0:00:00:00:02"), QStringLiteral("Keyboard"), QStringLiteral("keyboard"), true, 64},
        {QStringLiteral("DE:M0:00:00:00:03"), QStringLiteral("Mouse"), QStringLiteral("computermouse"), false, 40},
    };
    return list;
}

BatterySnapshot BatteryWidget::demoSnapshot()
{
    BatterySnapshot s;
    s.percent = 62;
    s.isCharging = true;
    s.isPluggedIn = true;
    s.hasBattery = true;
    s.timeToFull = 48;
    return s;
}

BatteryWidget::RingSize BatteryWidget::ringSize(Layout layout, WidgetSize size)
{
    switch (layout) {
    case Layout::ringSmall: return {56, 6, 16, 9};
    case Layout::ringWide: return {50, 5.5, 14, 8};
    case Layout::ringLarge: return {84, 8, 22, 12};
    case Layout::combo: return size == WidgetSize::large ? RingSize{54, 6, 15, 10} : RingSize{62, 6.5, 17, 10};
    // The liquid and devices layouts land here and get the small ring's measures.
    default: return {56, 6, 16, 9};
    }
}

int BatteryWidget::devicesColumns(WidgetSize size)
{
    using S = WidgetSize;
    switch (size) {
    case S::small: case S::wide: case S::banner: return 0;
    case S::tall: return 1;
    case S::large: return 2;
    default: return 3;
    }
}

int BatteryWidget::devicesShown(WidgetSize size, int count)
{
    using S = WidgetSize;
    int limit = 6;
    switch (size) {
    case S::small: limit = 1; break;
    case S::tall: limit = 2; break;
    case S::wide: limit = 3; break;
    case S::large: case S::banner: limit = 4; break;
    default: break;
    }
    // A negative count gives 0; seven devices on a large tile give 4.
    return std::min(std::max(count, 0), limit);
}

int BatteryWidget::dashboardLimit(WidgetSize size)
{
    return size == WidgetSize::panorama ? 6 : size == WidgetSize::wideTall ? 5 : 3;
}

BatteryWidget::RingSize BatteryWidget::deviceRingSize(bool dashboard)
{
    // One ring per device in the devices view, a smaller one in the dashboard's row.
    return dashboard ? RingSize{38, 4.5, 13, 0} : RingSize{52, 5.5, 16, 0};
}

} // namespace qv
