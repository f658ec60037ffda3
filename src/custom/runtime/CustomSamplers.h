#pragma once

#include "custom/values/CustomAppValues.h"
#include "platform/BatterySnapshot.h"
#include "services/system/SystemSnapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace qv {

class SystemDataService;

// The machine's readings custom widgets show: system load and battery,
// network throughput and address, temperatures, fan and power. Each sampler
// runs only when asked and at most at its own cadence. Main thread.
class CustomSamplers : public QObject {
    Q_OBJECT
public:
    static constexpr double systemStep = 2;
    static constexpr double networkStep = 2;
    static constexpr double sensorStep = 3;
    static constexpr double shortestNetworkGap = 0.5;
    static constexpr double mostWatts = 1000;

    struct NetSample {
        quint64 received = 0;
        quint64 sent = 0;
        QDateTime at;
    };

    CustomSamplers(QString procRoot, QString sysRoot, QObject* parent = nullptr);
    ~CustomSamplers() override;
    // None: the process's one service.
    void setSystemData(SystemDataService* service) { m_systemData = service; }

    void sampleSystemIfDue(const QDateTime& now);
    void sampleNetworkIfDue(const QDateTime& now);
    void sampleSensorsIfDue(const QDateTime& now);

    const std::optional<SystemSnapshot>& system() const { return m_system; }
    const std::optional<BatterySnapshot>& battery() const { return m_battery; }
    const CustomAppValues::Net& network() const { return m_network; }
    const CustomAppValues::Sensors& sensors() const { return m_sensors; }
    // Each grows when its readings change (a reading that reads as before
    // changes nothing and tells no one).
    quint64 systemRevision() const { return m_systemRevision; }
    quint64 networkRevision() const { return m_networkRevision; }
    quint64 sensorsRevision() const { return m_sensorsRevision; }

    // Summed byte counters of the links that are up and not loopback.
    NetSample readNetwork(const QDateTime& now) const;
    // The rates from two samples; the first sample gives 0 and 0.
    static CustomAppValues::Net rates(const std::optional<NetSample>& previous, const NetSample& sample);
    // Per cent of the fan's maximum, none without a maximum.
    static std::optional<double> fanShare(double rpm, std::optional<double> maximum);
    // Watts that count: finite, above 0 and at most 1000.
    static std::optional<double> plausibleWatts(double watts);
    // The machine's temperatures, fans and power from the sysfs tree; `energy`
    // carries the processor package's energy counter from one reading to the next.
    struct Energy {
        std::optional<qint64> microjoules;
        double seconds = 0; // on a monotonic clock
    };
    static CustomAppValues::Sensors readSensors(const QString& sysRoot, Energy& energy, double monotonicSeconds);

signals:
    void changed();

private:
    QString m_proc;
    QString m_sys;
    std::optional<SystemSnapshot> m_system;
    std::optional<BatterySnapshot> m_battery;
    CustomAppValues::Net m_network;
    CustomAppValues::Sensors m_sensors;
    QDateTime m_lastSystem;
    bool m_systemBusy = false;
    std::optional<NetSample> m_lastNet;
    QDateTime m_sensorsAskedAt;
    bool m_sensorsBusy = false;
    SystemDataService* m_systemData = nullptr;
    Energy m_energy;
    std::optional<BatterySnapshot> m_batteryTold; // the battery as of the last system change told
    quint64 m_systemRevision = 0, m_networkRevision = 0, m_sensorsRevision = 0;
};

} // namespace qv
