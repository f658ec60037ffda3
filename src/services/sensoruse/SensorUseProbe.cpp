/*
 * Prints one raw reading as text: the cameras, whether an input device runs, then the applications
 * on the microphone and on the camera. An empty list prints as "none", so its line is still there.
 */
#include "services/sensoruse/SensorUseProbe.h"

#include <QStringList>

namespace qv::SensorUseProbe {

namespace {

QString apps(const QList<SensorAppRef>& list)
{
    if (list.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    // An application named Recorder with the id pid:42 prints as "Recorder [pid:42]".
    for (const SensorAppRef& a : list)
        parts << a.name + QStringLiteral(" [") + a.id + QLatin1Char(']');
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString report(const SensorUseReading& reading)
{
    QStringList cameras;
    // A camera whose name is empty shows only its state in brackets.
    for (const SensorCamera& c : reading.cameras)
        cameras << c.name + QStringLiteral(" (") + (c.running ? QStringLiteral("on") : QStringLiteral("off")) + QLatin1Char(')');
    return QStringList{
        QStringLiteral("cameras: ") + (cameras.isEmpty() ? QStringLiteral("none") : cameras.join(QStringLiteral(", "))),
        QStringLiteral("microphone, device running: ") + (reading.inputDeviceRunning ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("microphone, apps: ") + apps(reading.microphoneApps),
        QStringLiteral("camera, apps: ") + apps(reading.cameraApps),
    }.join(QLatin1Char('\n'));
}

} // namespace qv::SensorUseProbe
