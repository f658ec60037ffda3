#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/speedtest/SpeedTestService.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qv {

class Theme;

// The "speedtest" kind: ping, download and upload on a dial, measured by the
// shared speed test service on a click or a schedule.
struct SpeedTestWidget {
    SpeedTestWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The "schedule" values and their intervals in seconds (0: off).
    static const QList<QPair<QString, double>>& schedules();
    static double interval(const std::optional<QString>& schedule);

    // Mbit/s as shown: one decimal below 10, else whole.
    static QString format(double mbps);
    // A reading's text: "—" without a value, whole milliseconds, or format().
    static QString statText(std::optional<double> value, const QString& unit);

    // The dial: 0 Mbit/s at 150°, 1000 and more at 390°, on a log scale.
    static double dialFraction(double mbps);
    static double dialAngle(double mbps) { return 150 + 240 * dialFraction(mbps); }
    static const QList<double>& scaleMarks();

    // The upload colour from the accent: the hue turned by 0.14, saturation
    // at least 0.45 and brightness at least 0.75.
    static QColor upColor(const QColor& accent);

    // The example run outside live tiles.
    struct Values {
        SpeedTestService::Phase phase = SpeedTestService::Phase::idle;
        QString failure;
        double progress = 0;
        std::optional<double> down, up, ping;
        double needle = 0;
        bool running() const
        {
            using P = SpeedTestService::Phase;
            return phase == P::ping || phase == P::download || phase == P::upload;
        }
    };
    static Values example(SpeedTestService::Phase phase);
    static Values of(const SpeedTestService& service);
    // The line under the number.
    static QString phaseLabel(SpeedTestService::Phase phase, const QString& failure);
};

} // namespace qv
