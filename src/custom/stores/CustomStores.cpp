/*
 * Owns the small stores behind custom widgets, built over one preferences object and one data
 * folder. It copies their present state into a widget's app values on request and finishes their
 * disk work at quit. The variables are held only by reference, so their owner has to outlive this
 * object.
 */
#include "CustomStores.h"

#include "CustomAlerts.h"
#include "CustomAnswerCache.h"
#include "CustomChoices.h"
#include "CustomCounters.h"
#include "CustomHistoryStore.h"
#include "CustomTimers.h"
#include "custom/values/CustomAppValues.h"
#include "services/custom/CustomVariables.h"

namespace qv {

CustomStores::CustomStores(Preferences& preferences, CustomVariables& variables, platform::DesktopNotifier& notifier,
                           const QString& dataFolder)
    : m_variables(variables)
    , m_counters(std::make_unique<CustomCounters>(preferences))
    , m_timers(std::make_unique<CustomTimers>(preferences))
    , m_choices(std::make_unique<CustomChoices>(preferences))
    , m_history(std::make_unique<CustomHistoryStore>(dataFolder + QStringLiteral("/custom-history.json")))
    , m_answers(std::make_unique<CustomAnswerCache>(dataFolder + QStringLiteral("/custom-answers")))
    , m_alerts(std::make_unique<CustomAlerts>(notifier))
{
}

// Defaulted here, not in the header, because destroying the unique_ptr members needs the complete
// store types.
CustomStores::~CustomStores() = default;

void CustomStores::fillAppValues(CustomAppValues& values, const QDateTime& now) const
{
    const QHash<QString, qint64> counters = m_counters->all();
    // Only the keys are taken from all(); each number is asked for again with `now`, so it is the
    // counter's value at that moment.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        values.counters.insert(it.key(), m_counters->value(it.key(), now));
    const auto& variables = m_variables.values();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        values.variables.insert(it.key(), it.value());
    const auto& picked = m_choices->picked();
    for (auto it = picked.cbegin(); it != picked.cend(); ++it)
        values.choices.insert(it.key(), it.value());
    for (const QString& name : m_timers->names())
        values.timers.insert(name, CustomAppValues::Timer{m_timers->elapsed(name, now), m_timers->isRunning(name)});
}

void CustomStores::flush()
{
    m_history->save();
    m_answers->waitForWrites();
}

} // namespace qv
