#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace qv::MatrixBatch {

inline constexpr qint64 maxFileBytes = 16LL * 1024 * 1024;
inline constexpr int maxNesting = 64;
// The wall time every picture of a batch shows: 10 November 2026, 10:30 UTC.
inline constexpr qint64 pinnedSeconds = 1794306600;

// One item's result line: compact JSON, keys sorted, "/" written "\/", the
// item's "path" as it stood in the file (any JSON type), "?" without one.
// `path` is the item's raw "path" member as JSON text, empty when absent.
QString resultLine(bool ok, const QByteArray& pathJson);

// Draws every item of the JSON array at `path`; each item's result line goes
// to `line`. False when the file cannot be read, is larger than 16 MiB, nests
// deeper than 64, is not JSON or not an array of objects (then nothing is
// printed, seeded or drawn), or when any item failed. Before the first item
// the run seeds its preferences into the volatile overlay (never saved) and
// pins both capture clocks.
bool run(const QString& path, const std::function<void(const QString&)>& line);

} // namespace qv::MatrixBatch
