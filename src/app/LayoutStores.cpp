/*
 * Builds each layout store through its factory on first request and keeps it for later calls.
 */
#include "LayoutStores.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"

namespace qv {

LayoutStores::LayoutStores(ProfilesFactory profiles, RulesFactory rules)
    : m_makeProfiles(std::move(profiles))
    , m_makeRules(std::move(rules))
{
}

// Defined here, where both store types are complete, as the unique_ptr members need for deletion.
LayoutStores::~LayoutStores() = default;

LayoutProfileStore& LayoutStores::profiles()
{
    if (!m_profiles)
        m_profiles = m_makeProfiles();
    return *m_profiles;
}

SmartLayoutRuleStore& LayoutStores::rules()
{
    if (!m_rules)
        m_rules = m_makeRules();
    return *m_rules;
}

void LayoutStores::prepareSmartLayouts()
{
    profiles();
    rules();
}

} // namespace qv
