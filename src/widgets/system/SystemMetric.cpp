/*
 * Gives the tile's metrics their stored words, labels and colours, and converts between lists of
 * them and the comma-separated setting. parse() reads the setting through fromRaw(), shown() adds
 * a fallback so that a tile has something to draw, and join() writes a list back. all() supplies
 * the order for lookup and writing.
 */
#include "widgets/system/SystemMetric.h"

#include "settings/Localization.h"
#include "widgets/system/SystemOptions.h"

#include <QStringList>

namespace qv::SystemMetrics {

const QList<SysMetric>& all()
{
    static const QList<SysMetric> list{SysMetric::cpu, SysMetric::gpu, SysMetric::ram, SysMetric::disk};
    return list;
}

// These words are what settings hold. Changing one would make parse() drop that metric from values
// already stored.
QString raw(SysMetric metric)
{
    switch (metric) {
    case SysMetric::cpu: return QStringLiteral("cpu");
    case SysMetric::gpu: return QStringLiteral("gpu");
    case SysMetric::ram: return QStringLiteral("ram");
    case SysMetric::disk: return QStringLiteral("disk");
    }
    return {};
}

std::optional<SysMetric> fromRaw(QStringView text)
{
    // A metric absent from all() could be neither read here nor written by join().
    for (SysMetric m : all())
        if (text == raw(m))
            return m;
    return std::nullopt;
}

QString label(SysMetric metric)
{
    switch (metric) {
    case SysMetric::cpu: return QStringLiteral("CPU");
    case SysMetric::gpu: return QStringLiteral("GPU");
    case SysMetric::ram: return QStringLiteral("RAM");
    case SysMetric::disk: return L(QStringLiteral("system.disk"), QStringLiteral("Disk"));
    }
    return {};
}

QColor baseTint(SysMetric metric)
{
    switch (metric) {
    case SysMetric::cpu: return QColor::fromRgbF(0.30f, 0.70f, 1.00f);
    case SysMetric::gpu: return QColor::fromRgbF(0.72f, 0.42f, 1.00f);
    case SysMetric::ram: return QColor::fromRgbF(0.30f, 0.85f, 0.62f);
    case SysMetric::disk: return QColor::fromRgbF(1.00f, 0.66f, 0.28f);
    }
    return {};
}

int shade(SysMetric metric)
{
    // Follows the enum's position, so inserting a metric shifts the shades after it.
    return int(metric);
}

QList<SysMetric> parse(const QString& stored)
{
    QList<SysMetric> list;
    // "ram,,foo,cpu" gives RAM and CPU. Repeats are kept.
    for (QStringView piece : QStringView(stored).split(u',', Qt::SkipEmptyParts))
        if (const auto m = fromRaw(piece))
            list.push_back(*m);
    return list;
}

QList<SysMetric> shown(const WidgetInstance* instance)
{
    const QList<SysMetric> list = parse(SystemOptions::metrics().text(instance));
    return list.isEmpty() ? QList<SysMetric>{SysMetric::cpu} : list;
}

QString join(const QList<SysMetric>& metrics)
{
    QStringList parts;
    // Walking all() instead of the argument sorts the result and removes repeats: disk, cpu, cpu
    // becomes "cpu,disk".
    for (SysMetric m : all())
        if (metrics.contains(m))
            parts << raw(m);
    return parts.join(u',');
}

} // namespace qv::SystemMetrics
