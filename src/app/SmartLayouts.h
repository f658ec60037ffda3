#pragma once

#include "services/shortcuts/LayoutSwitching.h"

#include <memory>

namespace qv {

class GridStore;
class LayoutProfileStore;
class SmartLayoutCoordinator;
class SmartLayoutRuleStore;
namespace platform {
class ActiveApplication;
class DefaultAudioOutput;
}

// The automation over the layout stores of the running program: the
// coordinator fed by the platform's facts, and the profile list and switch the actions
// service offers.
class SmartLayouts : public LayoutSwitching {
    Q_OBJECT
public:
    SmartLayouts(LayoutProfileStore& profiles, SmartLayoutRuleStore& rules, GridStore& grid,
                 QObject* parent = nullptr);
    ~SmartLayouts() override;

    SmartLayoutCoordinator& coordinator() const { return *m_coordinator; }

    // Automation follows the active window and the settled displays.
    void start();
    void stop();

    QList<Profile> profiles() const override;
    void activateProfile(const QUuid& id) override;

private:
    LayoutProfileStore& m_profiles;
    platform::ActiveApplication* m_activeApplication = nullptr; // child
    platform::DefaultAudioOutput* m_audio = nullptr; // child, made once an audio rule asks
    std::unique_ptr<SmartLayoutCoordinator> m_coordinator;
};

} // namespace qv
