#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The test bench: what the application makes of a widget text, from the
// command line and without a window.
namespace CustomWidgetLab {

struct Report {
    bool foundJSON = false;
    bool decoded = false;
    std::optional<QString> decodeError;
    QStringList repairs;
    QStringList blocking;
    QStringList warnings;
    QStringList sources;
    QStringList missing;
    int resolved = 0;
    QString name;
    QStringList sizes;
    int rows = 0;
    int elements = 0;
    int sourcesFailed = 0;

    bool works() const;
    QString text() const;
};

struct Checked {
    Report report;
    std::optional<CustomWidgetDefinition> widget; // sanitised; none when no widget was read
};

// Reads, sanitises and validates a widget text without fetching any source.
Checked check(const QString& reply, bool strict);

// The largest answer file the bench reads.
inline constexpr qint64 largestAnswer = 1024 * 1024;
// A regular file of at most 1 MiB of UTF-8, read without blocking; none
// for a missing file, a folder, a device, a FIFO, a larger file or bytes
// that are not UTF-8.
std::optional<QString> readAnswer(const QString& path);

} // namespace CustomWidgetLab
} // namespace qv
