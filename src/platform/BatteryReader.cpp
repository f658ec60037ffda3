/*
 * Turns battery data from the kernel's power-supply folder into a BatterySnapshot by way of a map
 * of named values. readSupplies() fills the map from the attribute files and fromDescription()
 * does the arithmetic and type checks, so both folder readers, read() and readFrom(), share one
 * set of rules. read() tries the pinned snapshot first, then UPower, then the kernel's folder.
 * readFrom() goes straight to the folder it is given.
 */
#include "BatteryReader.h"

#include "platform/Sysfs.h"
#include "platform/UPowerState.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace qv::BatteryReader {

std::optional<BatterySnapshot> pinned;

namespace {


// Takes only values stored as integers. A missing key gives an invalid QVariant, and a string such
// as "80" isn't converted; both give none.
std::optional<int> intOf(const QVariantMap& d, const QString& key)
{
    const QVariant v = d.value(key);
    if (v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toInt();
}

// One attribute of a supply, trimmed; empty when absent. Kernel attributes
// are short, so a small read suffices.
QString attribute(const QDir& supply, const char* name)
{
    QFile f(supply.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(64)).trimmed();
}

// None for an absent attribute as well, since its empty text doesn't parse as a number.
std::optional<qint64> number(const QDir& supply, const char* name)
{
    bool ok = false;
    const qint64 v = attribute(supply, name).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Sorted by name, so that with several batteries the same one comes first each time: BAT0 before
// BAT1.
QStringList supplyNames(const QDir& base)
{
    return base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The machine's supplies, listed again every 10 s.
QStringList machineSupplyNames(const QDir& base)
{
    // Static, so the list outlives the call. It is one list, not one per `base`, so it suits a
    // single folder; readFrom() does its own listing instead.
    static platform::Sysfs::KeptListing kept(10'000);
    return kept.names([&base] { return supplyNames(base); });
}

BatterySnapshot readSupplies(const QDir& base, const QStringList& names);

} // namespace

BatterySnapshot fromDescription(const std::optional<QVariantMap>& description)
{
    if (!description)
        return {};
    const QVariantMap& d = *description;
    BatterySnapshot s;
    const int current = intOf(d, QStringLiteral("Current Capacity")).value_or(-1);
    const std::optional<int> max = intOf(d, QStringLiteral("Max Capacity"));
    // A maximum of zero or less can't be a divisor, so the current value is taken as the
    // percentage.
    if (max && *max < 1)
        s.percent = current;
    else
        s.percent = int(std::round(double(current) / double(max.value_or(100)) * 100.0));
    const QVariant state = d.value(QStringLiteral("Power Source State"));
    // A description that lacks this key counts as not plugged in, unlike the default snapshot
    // returned for no description.
    s.isPluggedIn = state.typeId() == QMetaType::QString && state.toString() == QLatin1String("AC Power");
    const QVariant charging = d.value(QStringLiteral("Is Charging"));
    s.isCharging = charging.typeId() == QMetaType::Bool && charging.toBool();
    s.timeToEmpty = intOf(d, QStringLiteral("Time to Empty")).value_or(-1);
    s.timeToFull = intOf(d, QStringLiteral("Time to Full Charge")).value_or(-1);
    s.hasBattery = true;
    return s;
}

BatterySnapshot readFrom(const QString& root)
{
    const QDir base(root);
    return readSupplies(base, supplyNames(base));
}

namespace {

BatterySnapshot readSupplies(const QDir& base, const QStringList& names)
{
    std::optional<QVariantMap> description;
    std::optional<bool> mainsOnline;
    for (const QString& name : names) {
        const QDir supply(base.filePath(name));
        const QString type = attribute(supply, "type");
        if (type == QLatin1String("Mains")) {
            // One online mains supply is enough, whatever the others say. A missing "online"
            // counts as 0.
            mainsOnline = mainsOnline.value_or(false) || number(supply, "online").value_or(0) == 1;
            continue;
        }
        // Only the first battery is described, but the loop runs on because a mains supply may
        // sort after it. Scope "Device" marks the battery of a peripheral.
        if (type != QLatin1String("Battery") || description || attribute(supply, "scope") == QLatin1String("Device"))
            continue;
        QVariantMap d;
        if (const std::optional<qint64> capacity = number(supply, "capacity")) {
            d.insert(QStringLiteral("Current Capacity"), int(std::clamp<qint64>(*capacity, 0, 100)));
        } else {
            // No capacity: the charge or energy counters, scaled by the full ones.
            for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
                const std::optional<qint64> n = number(supply, now);
                const std::optional<qint64> f = number(supply, full);
                if (n && f && *n >= 0 && *f > 0) {
                    // Kept in thousandths so that rounding happens once, in fromDescription():
                    // 43650000 of 50000000 gives 873 of 1000, then 87 percent. The min() holds a
                    // counter above its full value to 100 percent.
                    d.insert(QStringLiteral("Current Capacity"), int(std::min(*n, *f) * 1000 / *f));
                    d.insert(QStringLiteral("Max Capacity"), 1000);
                    break;
                }
            }
        }
        const QString status = attribute(supply, "status");
        d.insert(QStringLiteral("Is Charging"), status == QLatin1String("Charging"));
        // Any status but "Discharging", such as "Full" or none at all, counts as AC. This stands
        // only when no mains supply was found; otherwise the mains decide below.
        d.insert(QStringLiteral("Power Source State"),
                 QStringLiteral("%1").arg(status == QLatin1String("Discharging") ? "Battery Power" : "AC Power"));
        for (const auto& [file, key] : {std::pair{"time_to_empty_now", "Time to Empty"},
                                        std::pair{"time_to_full_now", "Time to Full Charge"}}) {
            // The files hold seconds and the snapshot minutes, rounded down: 5430 becomes 90. A
            // missing or negative value adds no key, which later reads as -1, no estimate.
            const std::optional<qint64> seconds = number(supply, file);
            if (seconds && *seconds >= 0)
                d.insert(QString::fromLatin1(key), int(*seconds / 60));
        }
        description = d;
    }
    // A mains supply that reports, reports whether the machine is plugged in.
    if (description && mainsOnline)
        description->insert(QStringLiteral("Power Source State"),
                            QStringLiteral("%1").arg(*mainsOnline ? "AC Power" : "Battery Power"));
    return fromDescription(description);
}

} // namespace

BatterySnapshot read()
{
    if (pinned)
        return *pinned;
    // An empty optional from UPower, not a snapshot without a battery, is what leads on to the
    // kernel's folder.
    if (const std::optional<BatterySnapshot> upower = UPowerState::shared().snapshot())
        return *upower;
    const QDir base(platform::Sysfs::path(QStringLiteral("class/power_supply")));
    return readSupplies(base, machineSupplyNames(base));
}

} // namespace qv::BatteryReader
