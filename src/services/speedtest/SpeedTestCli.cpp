/*
 * Runs a speed test as one blocking call: run() starts the service, spins a local event loop and
 * samples the service on a timer until the test is over, then formats the readings. The service's
 * own requests advance in that same loop.
 */
#include "services/speedtest/SpeedTestCli.h"

#include "services/speedtest/SpeedTestService.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace qv::SpeedTestCli {

QString number(std::optional<double> value)
{
    const double v = value.value_or(-1.0);
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("nan") : v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // 48 gives "48" and becomes "48.0"; "412.5" and exponent forms stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString progressLine(const SpeedTestService& s)
{
    // The casts cut off rather than round: 37.9 shows as 37.
    return SpeedTestService::phaseText(s.phase(), s.failure()) + QStringLiteral(" live=")
        + QString::number(qint64(s.liveMbps())) + u' ' + QString::number(qint64(s.progress() * 100)) + u'%';
}

QString resultLine(const SpeedTestService& s)
{
    return QStringLiteral("phase=") + SpeedTestService::phaseText(s.phase(), s.failure()) + QStringLiteral(" down=")
        + number(s.downMbps()) + QStringLiteral(" up=") + number(s.upMbps()) + QStringLiteral(" ping=") + number(s.pingMs());
}

QString run(SpeedTestService& service, const std::function<void(const QString&)>& progress, int intervalMs)
{
    service.start();
    QEventLoop loop;
    QTimer every;
    every.setInterval(intervalMs);
    QObject::connect(&every, &QTimer::timeout, &loop, [&] {
        // Reported before the check, so the last line shows the final phase, even when start()
        // failed at once.
        progress(progressLine(service));
        if (!service.running())
            loop.quit();
    });
    every.start();
    loop.exec();
    return resultLine(service);
}

} // namespace qv::SpeedTestCli
