/*
 * Samples system load, network traffic and hardware sensors, each at its own pace, and announces
 * only values that differ. A caller passes the current time to the sample...IfDue methods, which
 * return at once if the last sample is too recent or still under way. The network is read on the
 * spot, the system snapshot arrives through a callback, and sensors are read on a worker thread.
 * All three end alike: store the value, raise its revision, emit changed().
 */
#include "CustomSamplers.h"

#include "platform/BatteryReader.h"
#include "platform/HwmonSensors.h"
#include "platform/NetworkInterfaces.h"
#include "services/system/SystemDataService.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace qv {

namespace {

// A missing file gives empty bytes, just like an empty one. Trimming drops the newline sysfs puts
// after a value, which would defeat exact comparisons such as the one with "up".
QByteArray readSmall(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096).trimmed();
}

std::optional<qint64> readWhole(const QString& path)
{
    bool ok = false;
    const qint64 v = readSmall(path).toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// Seconds since the first call, meant only for differences. Unlike the wall clock it does not jump
// when the time is set, so energy is divided by time that really passed.
double monotonic()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Parameters are taken by value because the coroutine outlives the call that starts it. The worker
// changes its own copy of energy and hands it back in the pair, so it never touches the object's
// members.
QCoro::Task<> sampleSensorsTask(QPointer<CustomSamplers> self, QString sysRoot, CustomSamplers::Energy energy,
                                std::function<void(CustomAppValues::Sensors, CustomSamplers::Energy)> done)
{
    auto result = co_await QtConcurrent::run([sysRoot, energy]() mutable {
        auto sensors = CustomSamplers::readSensors(sysRoot, energy, monotonic());
        return std::make_pair(sensors, energy);
    });
    if (self)
        done(result.first, result.second);
}

} // namespace

CustomSamplers::CustomSamplers(QString procRoot, QString sysRoot, QObject* parent)
    : QObject(parent), m_proc(std::move(procRoot)), m_sys(std::move(sysRoot))
{
}

CustomSamplers::~CustomSamplers() = default;

void CustomSamplers::sampleSystemIfDue(const QDateTime& now)
{
    if (m_lastSystem.isValid() && double(m_lastSystem.msecsTo(now)) / 1000.0 < systemStep)
        return;
    if (m_systemBusy)
        return;
    m_lastSystem = now;
    m_battery = m_sys == QLatin1String("/sys") ? BatteryReader::read() : BatteryReader::readFrom(m_sys);
    // Set before the request, so a callback that arrives at once can clear it.
    m_systemBusy = true;
    QPointer<CustomSamplers> self(this);
    SystemDataService& service = m_systemData ? *m_systemData : SystemDataService::shared();
    service.snapshot(now, [self](const SystemSnapshot& snapshot) {
        if (!self)
            return;
        self->m_systemBusy = false;
        // m_battery was already overwritten when the request went out, so the battery last
        // announced is kept apart for this comparison.
        if (self->m_system == snapshot && self->m_batteryTold == self->m_battery)
            return;
        self->m_system = snapshot;
        self->m_batteryTold = self->m_battery;
        ++self->m_systemRevision;
        emit self->changed();
    });
}

CustomSamplers::NetSample CustomSamplers::readNetwork(const QDateTime& now) const
{
    NetSample sample{0, 0, now};
    QFile f(m_proc + QStringLiteral("/net/dev"));
    if (!f.open(QIODevice::ReadOnly))
        return sample;
    const QList<QByteArray> lines = f.read(256 * 1024).split('\n');
    // The first two lines of /proc/net/dev are column headings.
    for (int i = 2; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QString name = QString::fromLatin1(lines[i].left(colon).trimmed());
        if (name == QLatin1String("lo"))
            continue;
        // "unknown" is accepted because some drivers, often those of virtual interfaces, report no
        // state although they carry traffic.
        const QByteArray operstate = readSmall(m_sys + QStringLiteral("/class/net/") + name + QStringLiteral("/operstate"));
        if (operstate != "up" && operstate != "unknown")
            continue;
        // After the colon, field 0 is bytes received and field 8 bytes sent. simplified()
        // collapses the padding, which would otherwise yield empty fields and shift the positions.
        const QList<QByteArray> fields = lines[i].mid(colon + 1).simplified().split(' ');
        if (fields.size() < 9)
            continue;
        sample.received += fields[0].toULongLong();
        sample.sent += fields[8].toULongLong();
    }
    return sample;
}

CustomAppValues::Net CustomSamplers::rates(const std::optional<NetSample>& previous, const NetSample& sample)
{
    CustomAppValues::Net net;
    if (!previous)
        return net;
    // The lower bound keeps two samples taken almost together from dividing by zero or showing a
    // huge rate.
    const double dt = std::max(double(previous->at.msecsTo(sample.at)) / 1000.0, shortestNetworkGap);
    // The counters are unsigned and their sum can fall, for instance when an interface goes down.
    // Comparing first gives 0 instead of a wrapped difference; 1000 to 5000 bytes over 2 s gives
    // 2000 per second.
    net.down = sample.received >= previous->received ? double(sample.received - previous->received) / dt : 0;
    net.up = sample.sent >= previous->sent ? double(sample.sent - previous->sent) / dt : 0;
    return net;
}

void CustomSamplers::sampleNetworkIfDue(const QDateTime& now)
{
    if (m_lastNet && double(m_lastNet->at.msecsTo(now)) / 1000.0 < networkStep)
        return;
    const NetSample sample = readNetwork(now);
    const CustomAppValues::Net before = m_network;
    m_network = rates(m_lastNet, sample);
    // rates() builds a fresh value without an address, so the known one is carried over. The
    // interfaces are searched only while there is none.
    m_network.address = before.address;
    if (!m_network.address) {
        if (const auto list = platform::NetworkInterfaces::list())
            for (const auto& e : *list)
                if (e.up && !e.loopback && e.family == platform::NetworkInterfaces::Entry::Family::ipv4 &&
                    !e.address.isEmpty()) {
                    m_network.address = e.address;
                    break;
                }
    }
    // Stored even when nothing is announced, so the next rate covers just the time since this
    // sample.
    m_lastNet = sample;
    if (m_network == before)
        return;
    ++m_networkRevision;
    emit changed();
}

std::optional<double> CustomSamplers::fanShare(double rpm, std::optional<double> maximum)
{
    // Written as !(x > 0) so that a NaN maximum is refused too. 1500 of 3000 rpm gives 50, and
    // 3300 of 3000 is capped at 100.
    if (!maximum || !(*maximum > 0) || !std::isfinite(rpm))
        return std::nullopt;
    const double ratio = std::min(rpm / *maximum, 1.0);
    return ratio < 0 ? 0.0 : ratio * 100.0;
}

std::optional<double> CustomSamplers::plausibleWatts(double watts)
{
    if (!std::isfinite(watts) || watts <= 0 || watts > mostWatts)
        return std::nullopt;
    return watts;
}

CustomAppValues::Sensors CustomSamplers::readSensors(const QString& sysRoot, Energy& energy, double seconds)
{
    CustomAppValues::Sensors out;
    platform::HwmonSensors hwmon(sysRoot);
    const auto reading = hwmon.read();
    // Without a group all sensors compete. Readings outside -60 to 200 degrees are ignored, so one
    // broken sensor cannot become the hottest.
    auto hottestOf = [&](std::optional<platform::HwmonSensors::Group> group) -> std::optional<double> {
        std::optional<double> best;
        for (const auto& t : reading.temperatures)
            if ((!group || t.group == *group) && std::isfinite(t.celsius) && t.celsius > -60 && t.celsius < 200 &&
                (!best || t.celsius > *best))
                best = t.celsius;
        return best;
    };
    out.chip = hottestOf(platform::HwmonSensors::Group::soc);
    out.battery = hottestOf(platform::HwmonSensors::Group::battery);
    out.storage = hottestOf(platform::HwmonSensors::Group::storage);
    out.hottest = hottestOf(std::nullopt);
    if (!reading.fans.isEmpty()) {
        out.fan = reading.fans.first().rpm;
        out.fanShare = fanShare(reading.fans.first().rpm, reading.fans.first().maximum);
    }
    // The processor package's energy counter, differenced; else a discharging battery's draw.
    const auto uj = readWhole(sysRoot + QStringLiteral("/class/powercap/intel-rapl:0/energy_uj"));
    if (uj) {
        // The counter wraps to a small value, and such a step gives no watts. Otherwise 30,000,000
        // microjoules over 2 s is 30 J / 2 s = 15 W.
        if (energy.microjoules && *uj >= *energy.microjoules && seconds - energy.seconds >= 0.5)
            out.watts = plausibleWatts(double(*uj - *energy.microjoules) / 1e6 / (seconds - energy.seconds));
        energy = Energy{uj, seconds};
    }
    // The battery is asked only when the counter cannot be read, so a first counter reading leaves
    // watts empty instead of mixing two sources.
    if (!out.watts && !uj) {
        const QDir supplies(sysRoot + QStringLiteral("/class/power_supply"));
        for (const QString& name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString folder = supplies.filePath(name);
            if (readSmall(folder + QStringLiteral("/type")) != "Battery" ||
                readSmall(folder + QStringLiteral("/status")) != "Discharging")
                continue;
            if (const auto uw = readWhole(folder + QStringLiteral("/power_now"))) {
                out.watts = plausibleWatts(double(*uw) / 1e6);
                break;
            }
        }
    }
    return out;
}

void CustomSamplers::sampleSensorsIfDue(const QDateTime& now)
{
    // One read at a time, since each starts from the m_energy that the previous one brings back.
    if (m_sensorsBusy)
        return;
    if (m_sensorsAskedAt.isValid() && double(m_sensorsAskedAt.msecsTo(now)) / 1000.0 < sensorStep)
        return;
    m_sensorsAskedAt = now;
    m_sensorsBusy = true;
    QPointer<CustomSamplers> self(this);
    // self is used unchecked here because the task tests it right before calling.
    sampleSensorsTask(self, m_sys, m_energy, [self](CustomAppValues::Sensors sensors, Energy energy) {
        self->m_energy = energy;
        self->m_sensorsBusy = false;
        if (self->m_sensors == sensors)
            return;
        self->m_sensors = sensors;
        ++self->m_sensorsRevision;
        emit self->changed();
    });
}

} // namespace qv
