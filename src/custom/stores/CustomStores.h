#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

namespace qv {

class CustomAlerts;
class CustomAnswerCache;
class CustomChoices;
class CustomCounters;
class CustomHistoryStore;
class CustomTimers;
class CustomVariables;
class Preferences;
struct CustomAppValues;
namespace platform {
class DesktopNotifier;
}

// The small stores behind custom widgets, made once per process at start-up
// and handed on to the custom widget runtime and views. The variables are
// the one store their outside writers (Shortcuts actions, links, the other
// process) also reach.
class CustomStores {
public:
    // The preference stores over `preferences`; the history file and the
    // answer folder in `dataFolder`.
    CustomStores(Preferences& preferences, CustomVariables& variables, platform::DesktopNotifier& notifier,
                 const QString& dataFolder);
    ~CustomStores();
    CustomStores(const CustomStores&) = delete;
    CustomStores& operator=(const CustomStores&) = delete;

    CustomVariables& variables() const { return m_variables; }
    CustomCounters& counters() const { return *m_counters; }
    CustomTimers& timers() const { return *m_timers; }
    CustomChoices& choices() const { return *m_choices; }
    CustomHistoryStore& history() const { return *m_history; }
    CustomAnswerCache& answers() const { return *m_answers; }
    CustomAlerts& alerts() const { return *m_alerts; }

    // The stores' part of a widget's app values: counters, variables, picks
    // (of the picks stored) and timers at `now`.
    void fillAppValues(CustomAppValues& values, const QDateTime& now) const;

    // At quit: the history's last values saved, the answers still being written finished.
    void flush();

private:
    CustomVariables& m_variables;
    std::unique_ptr<CustomCounters> m_counters;
    std::unique_ptr<CustomTimers> m_timers;
    std::unique_ptr<CustomChoices> m_choices;
    std::unique_ptr<CustomHistoryStore> m_history;
    std::unique_ptr<CustomAnswerCache> m_answers;
    std::unique_ptr<CustomAlerts> m_alerts;
};

} // namespace qv
