/*
 * Formats one snapshot as lines of text; fans alone leave the found flag false.
 */
#include "services/sensors/SensorProbe.h"

#include <QStringList>

namespace qv::SensorProbe {

Report report(const SensorSnapshot& s)
{
    QStringList lines;
    // Nine columns and a space match the ten characters of the "fans:     " label, so the values
    // line up.
    for (const SensorReading& r : s.temperatures)
        lines << SensorReading::rawValue(r.kind).leftJustified(9, u' ')
                     + QString::asprintf(" %.2f \u00B0C (%d sensors)", r.celsius, r.sources);
    if (s.hasFans) {
        QStringList speeds;
        for (double rpm : s.fans)
            speeds << QString::asprintf("%.0f rpm", rpm);
        lines << QStringLiteral("fans:     ") + speeds.join(QStringLiteral(", "));
    } else {
        lines << QStringLiteral("fans:     none reported (no fan inputs)");
    }
    return {lines.join(u'\n'), !s.temperatures.isEmpty()};
}

} // namespace qv::SensorProbe
