/*
 * Turns battery and power-profile readings into one verdict, short of power or not, and hands a
 * changed verdict to the listener. The readings and the change reports both come in through the
 * functions of Sources, and refresh() alone decides. start() takes a first look and then connects
 * the reports, which lead back to refresh() from then on.
 */
#include "PowerWatcher.h"

#include "platform/BatteryReader.h"
#include "platform/PowerProfiles.h"
#include "platform/PowerSupplyEvents.h"
#include "platform/UPowerState.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPower, "quorvane.power")

namespace qv {

PowerWatcher::PowerWatcher(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
}

PowerWatcher& PowerWatcher::shared()
{
    static PowerWatcher* watcher = new PowerWatcher(
        {[] { return BatteryReader::read(); }, [] { return PowerProfiles::shared().lowPower(); },
         [](PowerWatcher& w) {
             // Queued: the sources settle before the verdict is read.
             connect(&UPowerState::shared(), &UPowerState::changed, &w, &PowerWatcher::refresh, Qt::QueuedConnection);
             connect(&PowerProfiles::shared(), &PowerProfiles::changed, &w, &PowerWatcher::refresh, Qt::QueuedConnection);
             // Without UPower the kernel's events say when to read /sys again.
             auto* events = new PowerSupplyEvents(&w);
             connect(events, &PowerSupplyEvents::changed, &w, &PowerWatcher::refresh, Qt::QueuedConnection);
         }});
    return *watcher;
}

void PowerWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    refresh();
    if (m_sources.observe)
        m_sources.observe(*this);
}

void PowerWatcher::refresh()
{
    const BatterySnapshot battery = m_sources.battery ? m_sources.battery() : BatterySnapshot{};
    bool verdict = false;
    // The low-power profile is asked first and wins over the battery, even on mains.
    if (m_sources.lowPower && m_sources.lowPower()) {
        m_reason = Reason{std::nullopt};
        verdict = true;
    } else if (!battery.hasBattery || battery.isPluggedIn || battery.percent < 0 || battery.percent > 100) {
        // A percentage outside 0 to 100 counts as unknown charge and does not constrain.
        m_reason.reset();
    } else {
        // At 20 the verdict is true with 20 as its reason; at 21 it is false with none.
        verdict = battery.percent <= constrainedAtOrBelow;
        // Followed while constrained, so the status line shows the falling charge.
        m_reason = verdict ? std::optional<Reason>(Reason{battery.percent}) : std::nullopt;
    }
    if (verdict == m_constrained)
        return;
    // Stored before the call, so a listener that asks isConstrained() gets the new verdict.
    m_constrained = verdict;
    qCInfo(lcPower, "power constrained: %s", verdict ? "true" : "false");
    if (onChange)
        onChange(verdict);
}

} // namespace qv
