#pragma once

#include "layouts/LayoutDisplay.h"

#include <QList>
#include <QString>

namespace qv {

struct GridLayout;

// A plain-text report of the displays and of where each widget sits on them,
// for support when widgets move as monitors come and go.
namespace DisplayDiagnostics {

// The report for the current displays and the topology memory's count.
QString currentReport(const GridLayout& layout);

QString report(const QList<LayoutDisplay>& displays, const GridLayout& layout, int configurationCount,
               const QString& appVersion, const QString& systemVersion, bool separateSpaces);

// A value rounded half away from zero, clamped to 64 bits.
QString whole(double value);

} // namespace DisplayDiagnostics
} // namespace qv
