/*
 * Compares kernel temperatures with the limits published beside them and stops at the first one
 * reached. Thermal zones are tried before hwmon sensors. Every reading and limit goes through
 * millidegrees, so a bad file drops out as no value instead of counting as 0.
 */
#include "platform/ThermalState.h"

#include "platform/Sysfs.h"

#include <QDir>
#include <QFile>

namespace qv::platform::ThermalState {

namespace {

// Kernel attributes are short; a file that is not stops reading here.
constexpr qint64 kMaxAttribute = 64;
// Past any real sensor (1000 °C): larger readings are noise.
constexpr qint64 kMaxMillidegrees = 1'000'000;
// Every zone and sensor folder is bounded too.
constexpr int kMaxEntries = 256;

QByteArray readShort(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The one extra byte lets millidegrees tell a file that is too long from one of exactly 64
    // bytes.
    return f.read(kMaxAttribute + 1);
}

std::optional<qint64> readMilli(const QString& path) { return millidegrees(readShort(path)); }

QStringList entries(const QDir& dir, const QString& pattern)
{
    QStringList names = dir.entryList({pattern}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // Names are sorted, so the cap keeps the first 256 by name.
    if (names.size() > kMaxEntries)
        names = names.mid(0, kMaxEntries);
    return names;
}

bool zoneWarm(const QDir& zone)
{
    const auto temp = readMilli(zone.filePath(QStringLiteral("temp")));
    if (!temp)
        return false;
    // Trip points are numbered from 0 without gaps, so the first missing type ends the search; 32
    // bounds it in any case.
    for (int i = 0; i < 32; ++i) {
        const QString type = QString::fromLatin1(readShort(zone.filePath(QStringLiteral("trip_point_%1_type").arg(i)))).trimmed();
        if (type.isEmpty())
            break;
        // Other types, such as "active", where a fan starts, do not mean the machine is warm.
        if (type != QLatin1String("passive") && type != QLatin1String("hot") && type != QLatin1String("critical"))
            continue;
        // Reaching the mark is enough: 95000 against a trip of 95000 counts as warm.
        const auto trip = readMilli(zone.filePath(QStringLiteral("trip_point_%1_temp").arg(i)));
        // A trip point at or below zero is unset on many machines.
        if (trip && *trip > 0 && *temp >= *trip)
            return true;
    }
    return false;
}

bool hwmonWarm(const QDir& hwmon)
{
    for (const QString& input : entries(hwmon, QStringLiteral("temp*_input"))) {
        const auto temp = readMilli(hwmon.filePath(input));
        if (!temp)
            continue;
        // "temp1_input" gives the stem "temp1", whose limits are then "temp1_max" and
        // "temp1_crit".
        const QString stem = input.left(input.size() - int(sizeof("_input") - 1));
        for (const char* mark : {"_max", "_crit"}) {
            const auto limit = readMilli(hwmon.filePath(stem + QLatin1String(mark)));
            // A missing or non-positive limit is passed over; otherwise a mark of 0 would make any
            // sensor above freezing look warm.
            if (limit && *limit > 0 && *temp >= *limit)
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<qint64> millidegrees(const QByteArray& text)
{
    // Measured before trimming, so a file cut off by readShort is refused even if its start is a
    // valid number.
    if (text.size() > kMaxAttribute)
        return std::nullopt;
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // 45000 is 45 °C; 1000000 still passes and 1000001 does not.
    if (!ok || v > kMaxMillidegrees || v < -kMaxMillidegrees)
        return std::nullopt;
    return v;
}

bool isWarmUnder(const QString& sysRoot)
{
    const QDir thermal(sysRoot + QStringLiteral("/class/thermal"));
    for (const QString& zone : entries(thermal, QStringLiteral("thermal_zone*")))
        if (zoneWarm(QDir(thermal.filePath(zone))))
            return true;
    const QDir hwmon(sysRoot + QStringLiteral("/class/hwmon"));
    for (const QString& sensor : entries(hwmon, QStringLiteral("hwmon*")))
        if (hwmonWarm(QDir(hwmon.filePath(sensor))))
            return true;
    return false;
}

bool isWarm() { return isWarmUnder(Sysfs::root()); }

} // namespace qv::platform::ThermalState
