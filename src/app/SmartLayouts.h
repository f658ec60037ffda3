#pragma once

#include "services/LayoutSwitching.h"

#include <memory>

namespace qv {

class GridStore;
class LayoutProfileStore;
class SmartLayoutCoordinator;
class SmartLayoutRuleStore;
namespace platform {
class ActiveApplication;
}

// The layout profiles of the running program: both stores, the coordinator
// fed by the platform's facts, and the profile list and switch the actions
// service offers.
class SmartLayouts : public LayoutSwitching {
    Q_OBJECT
public:
    explicit SmartLayouts(GridStore& grid, QObject* parent = nullptr);
    ~SmartLayouts() override;

    SmartLayoutCoordinator& coordinator() const { return *m_coordinator; }
    LayoutProfileStore& profileStore() const { return *m_profiles; }
    SmartLayoutRuleStore& ruleStore() const { return *m_rules; }

    // Automation follows the active window and the settled displays.
    void start();
    void stop();

    QList<Profile> profiles() const override;
    void activateProfile(const QUuid& id) override;

private:
    std::unique_ptr<LayoutProfileStore> m_profiles;
    std::unique_ptr<SmartLayoutRuleStore> m_rules;
    platform::ActiveApplication* m_activeApplication = nullptr; // child
    std::unique_ptr<SmartLayoutCoordinator> m_coordinator;
};

} // namespace qv
