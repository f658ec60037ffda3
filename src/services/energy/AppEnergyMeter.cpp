/*
 * Measures the program's own cost by marking processor time and clock time and turning the
 * differences into a percentage of one core. Closing the window sets a mark that the next opening
 * turns into the closed average, while the timer from startLive() drives sample() for the live
 * figure, its history and the memory. The times passed to windowOpened() and windowClosed() must
 * come from the same clock as m_sources.now, since they are subtracted from each other.
 */
#include "AppEnergyMeter.h"

#include "platform/ProcessUsage.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qv {

AppEnergyMeter::Sources AppEnergyMeter::Sources::process()
{
    // Started at the first call and shared by later ones, so the times of separate meters have one
    // origin.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return {&platform::ProcessUsage::cpuSeconds, &platform::ProcessUsage::residentBytes,
            [] { return double(clock.nsecsElapsed()) / 1e9; }};
}

AppEnergyMeter::AppEnergyMeter(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    // The first closed span begins when the meter is made.
    m_closedAt = Mark{m_sources.cpuSeconds(), m_sources.now()};
}

AppEnergyMeter::~AppEnergyMeter() = default;

AppEnergyMeter& AppEnergyMeter::shared()
{
    static AppEnergyMeter* meter = new AppEnergyMeter;
    return *meter;
}

double AppEnergyMeter::readMemoryMB() const
{
    const std::optional<qint64> bytes = m_sources.memoryBytes ? m_sources.memoryBytes() : std::nullopt;
    return bytes ? double(*bytes) / double(1 << 20) : 0;
}

void AppEnergyMeter::windowOpened() { windowOpened(m_sources.now()); }
void AppEnergyMeter::windowClosed() { windowClosed(m_sources.now()); }

void AppEnergyMeter::windowOpened(double now)
{
    const double cpu = m_sources.cpuSeconds();
    if (m_closedAt) {
        const double since = now - m_closedAt->wall;
        if (since >= minimumClosedSeconds) {
            const double used = cpu - m_closedAt->cpu;
            // Three processor seconds over a 60 s span give 5 %; a counter that went backwards
            // gives 0.
            m_closedAverage = Reading{used >= 0 ? used / since * 100 : 0, since};
        }
    }
    m_closedAt.reset();
    m_lastLive = Mark{cpu, now};
    m_history.clear();
    emit changed();
}

void AppEnergyMeter::windowClosed(double now)
{
    stopLive();
    m_closedAt = Mark{m_sources.cpuSeconds(), now};
}

void AppEnergyMeter::startLive()
{
    if (m_timer)
        return;
    m_lastLive = Mark{m_sources.cpuSeconds(), m_sources.now()};
    m_memoryMB = readMemoryMB();
    m_timer = new QTimer(this);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &AppEnergyMeter::sample);
    m_timer->start();
    emit changed();
}

void AppEnergyMeter::stopLive()
{
    delete m_timer;
    m_timer = nullptr;
}

void AppEnergyMeter::sample()
{
    const double t = m_sources.now();
    const double c = m_sources.cpuSeconds();
    // A sample less than half a second after the last mark adds no reading, but the mark still
    // moves on.
    if (m_lastLive && t - m_lastLive->wall >= minimumSampleSeconds) {
        const double since = t - m_lastLive->wall;
        const double used = c - m_lastLive->cpu;
        m_live = since > 0 && used >= 0 ? used / since * 100 : 0;
        m_history.append(m_live);
        // At one sample every 2 s, 45 readings cover about 90 s.
        while (m_history.size() > historyLimit)
            m_history.removeFirst();
    }
    m_lastLive = Mark{c, t};
    m_memoryMB = readMemoryMB();
    emit changed();
}

} // namespace qv
