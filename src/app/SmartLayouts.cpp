/*
 * Joins the layout coordinator to the running platform. The constructor packs the sources of facts
 * into callbacks that the coordinator gets at its creation, then connects window activation and
 * settled displays to it. Starting, stopping and switching profiles are passed on to the
 * coordinator, while the profile list is read from the store.
 */
#include "SmartLayouts.h"

#include "layouts/ScreenTopologyWatcher.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"
#include "platform/ActiveApplication.h"
#include "platform/DefaultAudioOutput.h"
#include "platform/DesktopWindowSystem.h"
#include "services/backup/AutoBackup.h"
#include "platform/BatteryReader.h"
#include "services/weather/WeatherService.h"

namespace qv {

SmartLayouts::SmartLayouts(LayoutProfileStore& profiles, SmartLayoutRuleStore& rules, GridStore& grid,
                           QObject* parent)
    : LayoutSwitching(parent)
    , m_profiles(profiles)
    , m_activeApplication(new platform::ActiveApplication(platform::DesktopWindowSystem::current(), {}, this))
{
    SmartLayoutFacts facts;
    facts.frontmostApplication = [app = m_activeApplication] { return app->current(); };
    facts.displaysSettling = [] { return ScreenTopologyWatcher::shared().isSettling(); };
    facts.sun = [] {
        // A stale reading is asked to refresh first; the times then come from the last good one,
        // and stay unset when there is none.
        WeatherService& weather = WeatherService::shared();
        weather.refreshIfStale(QDateTime::currentDateTime());
        SmartLayoutFacts::Sun sun;
        if (const std::optional<WxLive>& live = weather.lastGood()) {
            sun.sunrise = live->sunrise;
            sun.sunset = live->sunset;
        }
        return sun;
    };
    facts.power = [] {
        const BatterySnapshot battery = BatteryReader::read();
        SmartLayoutFacts::Power power;
        // A computer without a battery never counts as running on one, and its percentage stays
        // unset.
        power.onBattery = battery.hasBattery && !battery.isPluggedIn;
        if (battery.hasBattery)
            power.batteryPercent = battery.percent;
        return power;
    };
    facts.audio = [this] {
        // Made at the first call and kept, so nothing is created for audio until this fact is
        // asked for.
        if (!m_audio)
            m_audio = new platform::DefaultAudioOutput(this);
        SmartLayoutFacts::Audio audio;
        if (const std::optional<platform::DefaultAudioOutput::Device> device = m_audio->current()) {
            audio.uid = device->uid;
            audio.name = device->name;
        }
        return audio;
    };
    m_coordinator = std::make_unique<SmartLayoutCoordinator>(m_profiles, rules, grid, std::move(facts));
    m_coordinator->setArrangementKeeper(
        [](const GridLayout& replaced) { return AutoBackup::keepArrangement(replaced, QDateTime::currentDateTime()); });

    // The coordinator is the context of both connections, so they end with it and the raw pointer
    // is not used after its destruction. As a member it is destroyed before the child objects its
    // callbacks read, which the QObject base deletes later.
    connect(m_activeApplication, &platform::ActiveApplication::activated, m_coordinator.get(),
            [c = m_coordinator.get()](const std::optional<QString>& id) { c->applicationActivated(id); });
    connect(&ScreenTopologyWatcher::shared(), &ScreenTopologyWatcher::settled, m_coordinator.get(),
            [c = m_coordinator.get()](const ScreenTopologyWatcher::Change& change) { c->displaysSettled(change); });
}

// Defined here because the header only declares the coordinator's type, and the unique_ptr needs
// the full type to delete it.
SmartLayouts::~SmartLayouts() = default;

void SmartLayouts::start() { m_coordinator->start(); }

void SmartLayouts::stop() { m_coordinator->stop(); }

QList<LayoutSwitching::Profile> SmartLayouts::profiles() const
{
    // Copies only the id and name of each profile, in the store's order.
    QList<Profile> out;
    for (const LayoutProfile& p : m_profiles.profiles())
        out.append({p.id, p.name});
    return out;
}

void SmartLayouts::activateProfile(const QUuid& id) { m_coordinator->activateProfile(id, true, true); }

} // namespace qv
