#pragma once

#include <functional>
#include <memory>

namespace qv {

class LayoutProfileStore;
class SmartLayoutRuleStore;

// The layout profile and rule stores, made on first use: the profiles always
// before the rules, since the rules are checked against the profiles.
class LayoutStores {
public:
    using ProfilesFactory = std::function<std::unique_ptr<LayoutProfileStore>()>;
    using RulesFactory = std::function<std::unique_ptr<SmartLayoutRuleStore>()>;

    LayoutStores(ProfilesFactory profiles, RulesFactory rules);
    ~LayoutStores();

    LayoutProfileStore& profiles();
    SmartLayoutRuleStore& rules();
    // What starting the automatic layouts reads first: both stores, in order.
    void prepareSmartLayouts();

private:
    ProfilesFactory m_makeProfiles;
    RulesFactory m_makeRules;
    std::unique_ptr<LayoutProfileStore> m_profiles;
    std::unique_ptr<SmartLayoutRuleStore> m_rules;
};

} // namespace qv
