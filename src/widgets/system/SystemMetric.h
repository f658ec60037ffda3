#pragma once

#include "model/WidgetInstance.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The System tile's metrics, in this order; the order is also the shade
// index each one's colour is tinted with.
enum class SysMetric { cpu, gpu, ram, disk };

namespace SystemMetrics {

const QList<SysMetric>& all();
QString raw(SysMetric metric);
std::optional<SysMetric> fromRaw(QStringView text);
// "CPU", "GPU", "RAM" as they stand; the disk's name is localised.
QString label(SysMetric metric);
// The base colour (sRGB) a theme tints.
QColor baseTint(SysMetric metric);
int shade(SysMetric metric);

// The pieces of a stored "metrics" value that name a metric exactly (split at
// every comma, no trimming, case as written), in the stored order; unknown
// pieces are dropped, so the list may be empty.
QList<SysMetric> parse(const QString& stored);
// The metrics a tile shows: "metrics", or all four when absent; [cpu] when
// nothing known is left.
QList<SysMetric> shown(const WidgetInstance* instance);
// Metrics written in the canonical order, joined by commas.
QString join(const QList<SysMetric>& metrics);

} // namespace SystemMetrics

} // namespace qv
