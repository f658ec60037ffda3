#pragma once

#include "ShortcutError.h"
#include "ShortcutLook.h"
#include "services/weather/WeatherSource.h"
#include "model/WidgetCommand.h"
#include "model/WidgetInstance.h"
#include "settings/AppRole.h"
#include "settings/EnergyMode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace qv {

struct AgentCommand;
class AgentLink;
class AppSettings;
class CustomVariables;
class DesktopVisibility;
class GridStore;
class LayoutSwitching;
class NoticeHub;
class ThemeStore;

// The one executor behind the Shortcuts actions: it works on the live objects
// of its process, which the application delegate hands to it once launching
// has finished. In the settings process, which has no desktop, what acts on
// desktop widgets goes to the agent through the mailbox. Main thread only;
// the references are weak, so a store that went away counts as absent.
class ShortcutActions : public QObject {
    Q_OBJECT
public:
    using Error = std::optional<ShortcutError>;
    template <typename T>
    using Result = std::variant<T, ShortcutError>;

    static ShortcutActions& shared();
    // An executor of the given role, forwarding through `link` and posting on
    // `hub`, with its own values store (tests).
    ShortcutActions(AppRole role, AgentLink* link, NoticeHub& hub, CustomVariables& variables,
                    QObject* parent = nullptr);

    // Filled by the application delegate.
    QPointer<ThemeStore> theme;
    QPointer<DesktopVisibility> desktop;
    QPointer<LayoutSwitching> layouts;
    QPointer<GridStore> grid;
    QPointer<AppSettings> settings;
    QPointer<WeatherSource> weather;
    std::function<void()> openSettings;

    static constexpr int minMinutes = 1;
    static constexpr int maxMinutes = WidgetCommand::longestMinutes;

    // Ready once the theme store is here and either the desktop is or this
    // is the settings process.
    bool isReady() const;
    // Waits for the hand-over (or the deadline), without polling.
    QCoro::Task<bool> waitUntilReady(double seconds);
    // The application delegate has filled the references: waiting actions go on.
    void handedOver() { emit readinessChanged(); }

    // true shows the desktop widgets, false hides them, none toggles.
    Error setWidgetsVisible(std::optional<bool> visible);
    Error apply(ShortcutLook look);
    QStringList layoutNames() const;
    // The first profile whose stored name matches, ignoring case, diacritics
    // and surrounding white space.
    Error activateLayout(const QString& name);
    Error showSettings();
    // Posts one widget command for every instance of the kind; minutes are
    // clamped to 1…999.
    Error control(const QString& kind, WidgetCommand::Action action, std::optional<int> minutes);
    Error setEnergyMode(EnergyMode mode);
    QCoro::Task<Result<QString>> currentWeather();
    Error setCustomValue(const QString& value, const QString& name);
    QString customValue(const QString& name) const;
    // Appends a line to the active page of the first sticky note.
    Error appendToStickyNote(const QString& text);

    // "City: 21°C, Sunny. High 24°C, low 12°C." in the unit the weather
    // widget's "units" chooses ("f", "c", else by place and language).
    static QString sentence(const WeatherReading& reading, const std::optional<WidgetSettings>& settings);

    // The wait between weather checks, and the weather limit.
    int weatherStepMs = 250;
    int weatherTimeoutMs = 10'000;

signals:
    void readinessChanged();

private:
    bool forwardsToAgent() const;

    AppRole m_role;
    AgentLink* m_link;
    NoticeHub& m_hub;
    CustomVariables& m_variables;
};

} // namespace qv
