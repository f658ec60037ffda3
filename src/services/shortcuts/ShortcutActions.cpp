/*
 * Carries out the Shortcuts actions on the stores and the desktop of its own process. An action
 * that lacks the object it needs mostly answers with an error, and an empty Error means the
 * request was accepted. In a settings process without a desktop, visibility changes and widget
 * commands are sent to the agent instead, and custom values are stored here and sent as well. The
 * references are filled after construction, so callers can await waitUntilReady() first. That wait
 * and currentWeather() are coroutines, and both test a weak pointer to the executor after each
 * suspension.
 */
#include "ShortcutActions.h"

#include "services/agentlink/AgentCommand.h"
#include "services/agentlink/AgentLink.h"
#include "services/custom/CustomVariables.h"
#include "DesktopVisibility.h"
#include "LayoutSwitching.h"
#include "services/ServicesLog.h"
#include "services/weather/WeatherUnits.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/StickyNotes.h"
#include "model/TextFold.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h" // before AppSettings.h, which needs the whole type
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <qcoro/qcorotimer.h>

namespace qv {

namespace {

const QString kStickyNote = QStringLiteral("stickynote");

// First in the order of the layout's instance list. The result is a copy, so changes must go
// through the grid by the instance's id.
std::optional<WidgetInstance> firstOfKind(const GridStore& grid, const QString& kind)
{
    for (const WidgetInstance& i : grid.layout().instances)
        if (i.kind == kind)
            return i;
    return std::nullopt;
}

// The first copy of a kind that says where weather is read.
std::optional<WidgetInstance> firstWeatherCopy(const GridStore& grid)
{
    // Kinds without installed traits are passed over, so a layout may hold a widget this build
    // does not know.
    for (const WidgetInstance& i : grid.layout().instances) {
        if (const WidgetTraits* own = WidgetRegistry::installedTraits(i.kind); own && own->givesWeatherPlace)
            return i;
    }
    return std::nullopt;
}

QString temperatureText(int celsius, bool fahrenheit)
{
    if (!fahrenheit)
        return QString::number(celsius) + QStringLiteral("°C");
    // std::round takes halves away from zero.
    const double f = std::round(double(celsius) * 9.0 / 5.0 + 32.0);
    // The integer cast also removes a negative zero: -18°C is -0.4°F, which rounds to -0.0 and is
    // shown as 0°F. An ordinary case is 21°C, 69.8°F before rounding and 70°F after.
    return QString::number(qint64(f)) + QStringLiteral("°F");
}

std::optional<WeatherPlace> placeOf(const std::optional<WidgetSettings>& settings)
{
    if (!settings)
        return std::nullopt;
    const auto name = settings->constFind(QStringLiteral("locName"));
    const auto lat = Numbers::fractional(settings->value(QStringLiteral("locLat")));
    const auto lon = Numbers::fractional(settings->value(QStringLiteral("locLon")));
    // A name and both coordinates are needed together; with one missing or not a number there is
    // no place at all, while a missing country only leaves the code unset.
    if (name == settings->constEnd() || !lat || !lon)
        return std::nullopt;
    WeatherPlace place{*lat, *lon, *name, std::nullopt};
    if (const auto country = settings->constFind(QStringLiteral("locCountry")); country != settings->constEnd())
        place.countryCode = *country;
    return place;
}

} // namespace

ShortcutActions& ShortcutActions::shared()
{
    // Held through a pointer and never deleted, so no destructor runs for it at exit, when objects
    // it refers to may already be gone.
    static ShortcutActions* executor = new ShortcutActions(AppRoles::current(), &AgentLink::shared(),
                                                           NoticeHub::shared(), CustomVariables::shared());
    return *executor;
}

ShortcutActions::ShortcutActions(AppRole role, AgentLink* link, NoticeHub& hub, CustomVariables& variables,
                                 QObject* parent)
    : QObject(parent)
    , m_role(role)
    , m_link(link)
    , m_hub(hub)
    , m_variables(variables)
{
}

// A desktop in this process comes before the role: once one is set, actions work on it directly,
// even in the settings role.
bool ShortcutActions::forwardsToAgent() const { return !desktop && m_role == AppRole::Settings && m_link; }

bool ShortcutActions::isReady() const { return theme && (desktop || m_role == AppRole::Settings); }

QCoro::Task<bool> ShortcutActions::waitUntilReady(double seconds)
{
    // The executor can be destroyed while this coroutine is suspended, so members are reached only
    // through this pointer once it has been tested.
    QPointer<ShortcutActions> self(this);
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    // Woken by the hand-over, by the executor going away, or at the deadline;
    // the timer lives with this wait, so it outlives neither.
    QTimer wake;
    wake.setSingleShot(true);
    // Both signals restart the timer at zero instead of resuming the wait directly. The coroutine
    // then goes on from the event loop, after the emitter has finished; following destroyed(),
    // self reads null by that time.
    connect(this, &ShortcutActions::readinessChanged, &wake, [&wake] { wake.start(0); });
    connect(this, &QObject::destroyed, &wake, [&wake] { wake.start(0); });
    // A hand-over may fill only part of what isReady() asks for, so the state is tested again and
    // the wait continues for the time that is left. With 0 seconds the loop is not entered and the
    // answer is the present state.
    while (self && !self->isReady() && !deadline.hasExpired()) {
        wake.start(int(deadline.remainingTime()));
        co_await wake;
    }
    co_return self && self->isReady();
}

ShortcutActions::Error ShortcutActions::setWidgetsVisible(std::optional<bool> visible)
{
    if (forwardsToAgent()) {
        // An unset value is forwarded unset: this process has no desktop to ask, so it cannot work
        // out what a toggle means.
        m_link->send(AgentCommand{AgentCommand::SetVisible{visible}});
        return {};
    }
    if (!desktop)
        return ShortcutError::notReady();
    const bool show = visible.value_or(!desktop->isVisible());
    if (show)
        desktop->show();
    else
        desktop->hide();
    return {};
}

ShortcutActions::Error ShortcutActions::apply(ShortcutLook look)
{
    if (!theme)
        return ShortcutError::notReady();
    ShortcutLooks::apply(*theme, look);
    return {};
}

QStringList ShortcutActions::layoutNames() const
{
    QStringList out;
    if (layouts)
        for (const LayoutSwitching::Profile& p : layouts->profiles())
            out << p.name;
    return out;
}

ShortcutActions::Error ShortcutActions::activateLayout(const QString& name)
{
    if (!layouts)
        return ShortcutError::notReady();
    const QString wanted = name.trimmed();
    // Both names are folded before they are compared, and where two stored names fold alike the
    // first in store order is activated. The error carries the trimmed text as the user wrote it,
    // not the folded one.
    const QString folded = TextFold::fold(wanted);
    for (const LayoutSwitching::Profile& p : layouts->profiles()) {
        if (TextFold::fold(p.name) == folded) {
            layouts->activateProfile(p.id);
            return {};
        }
    }
    return ShortcutError::unknownLayout(wanted);
}

ShortcutActions::Error ShortcutActions::showSettings()
{
    if (!openSettings)
        return ShortcutError::notReady();
    openSettings();
    return {};
}

ShortcutActions::Error ShortcutActions::control(const QString& kind, WidgetCommand::Action action,
                                                std::optional<int> minutes)
{
    if (forwardsToAgent()) {
        // A forwarded command is answered as accepted at once. The noWidget error can arise only
        // where the command is matched against a grid, further down.
        m_link->send(AgentCommand{AgentCommand::Widget{kind, WidgetCommand::rawValue(action), minutes}});
        return {};
    }
    if (!grid)
        return ShortcutError::notReady();
    QSet<QUuid> targets;
    for (const WidgetInstance& i : grid->layout().instances)
        if (i.kind == kind)
            targets.insert(i.id);
    // Tested before the desktop is shown, so a command without a target leaves hidden widgets
    // hidden.
    if (targets.isEmpty())
        return ShortcutError::noWidget(kind);
    if (desktop && !desktop->isVisible())
        desktop->show();
    // A request for 0 minutes becomes 1 and one for 5000 becomes 999, while an unset value stays
    // unset. The log line and the posted command both carry the clamped number.
    if (minutes)
        minutes = std::clamp(*minutes, minMinutes, maxMinutes);
    const WidgetCommand command{kind, action, minutes, targets};
    qCInfo(lcShortcuts, "widget command %s %s%s for %d widgets", qPrintable(kind),
           qPrintable(WidgetCommand::rawValue(action)),
           minutes ? qPrintable(QStringLiteral(" %1 minutes").arg(*minutes)) : "", int(targets.size()));
    m_hub.post(Notices::widgetCommand, {}, QVariant::fromValue(command));
    return {};
}

ShortcutActions::Error ShortcutActions::setEnergyMode(EnergyMode mode)
{
    if (!settings)
        return ShortcutError::notReady();
    settings->setEnergyMode(mode);
    return {};
}

QCoro::Task<ShortcutActions::Result<QString>> ShortcutActions::currentWeather()
{
    QPointer<ShortcutActions> self(this);
    std::optional<WidgetSettings> widgetSettings;
    // The settings are copied before the first suspension, so the place asked for and the unit of
    // the answer come from the same widget even if the grid changes meanwhile.
    if (grid)
        if (const auto instance = firstWeatherCopy(*grid))
            widgetSettings = instance->settings;
    const std::optional<WeatherPlace> place = placeOf(widgetSettings);
    if (!weather)
        co_return ShortcutError::noWeather();
    // One refresh is requested, then the source is checked every weatherStepMs until
    // weatherTimeoutMs has passed. The first check comes before any sleep, so a reading that is
    // already there is returned without delay.
    weather->refreshIfStale(place);
    const QDeadlineTimer deadline(weatherTimeoutMs);
    std::optional<WeatherReading> reading;
    // Only the ready state ends the wait early; errors may still recover.
    while (self && self->weather && !deadline.hasExpired()) {
        reading = self->weather->ready(place);
        if (reading)
            break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(weatherStepMs));
    }
    // After the time limit an older reading is preferred to an error; noWeather is left for when
    // there is none of either kind.
    if (!reading && self && self->weather)
        reading = self->weather->lastGood(place);
    if (!reading)
        co_return ShortcutError::noWeather();
    co_return sentence(*reading, widgetSettings);
}

QString ShortcutActions::sentence(const WeatherReading& reading, const std::optional<WidgetSettings>& settings)
{
    const QString units = settings ? settings->value(QStringLiteral("units"), QStringLiteral("auto"))
                                   : QStringLiteral("auto");
    bool fahrenheit = false;
    // Any value but "f" and "c" is treated like "auto", and so is a missing setting.
    if (units == QLatin1String("f"))
        fahrenheit = true;
    else if (units != QLatin1String("c"))
        fahrenheit = WeatherUnits::prefersFahrenheit(reading.countryCode, Localization::language(),
                                                     QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
    // The three temperatures share one unit. With 21, 24 and 12 degrees Celsius and Fahrenheit
    // chosen, they read 70°F, 75°F and 54°F.
    return L(QStringLiteral("shortcut.weather.sentence"), QStringLiteral("%@: %@, %@. High %@, low %@."), reading.city,
             temperatureText(reading.temp, fahrenheit), reading.conditionText, temperatureText(reading.hi, fahrenheit),
             temperatureText(reading.lo, fahrenheit));
}

ShortcutActions::Error ShortcutActions::setCustomValue(const QString& value, const QString& name)
{
    // Trimmed once at the start, so that the check, the store, the error and the forwarded command
    // use the same name.
    const QString trimmed = CustomVariables::trimmedName(name);
    if (!CustomVariables::isValidName(trimmed) || !m_variables.set(value, trimmed))
        return ShortcutError::badName(trimmed);
    // The agent's store takes what this one kept, so both hold the same text.
    if (forwardsToAgent())
        m_link->send(AgentCommand{AgentCommand::Variable{trimmed, m_variables.value(trimmed).value_or(QString())}});
    return {};
}

QString ShortcutActions::customValue(const QString& name) const
{
    return m_variables.value(CustomVariables::trimmedName(name)).value_or(QString());
}

ShortcutActions::Error ShortcutActions::appendToStickyNote(const QString& text)
{
    // Blank text counts as success, even where there is no grid or note to add it to.
    if (text.trimmed().isEmpty())
        return {};
    if (!grid)
        return ShortcutError::notReady();
    const std::optional<WidgetInstance> note = firstOfKind(*grid, kStickyNote);
    if (!note)
        return ShortcutError::noWidget(kStickyNote);
    const int page = StickyNotes::activeIndex(note->settings);
    const std::optional<QString> updated = StickyNotes::appended(note->settings, text);
    if (!updated)
        return {};
    // The length is that of the whole page after the addition, in UTF-16 units, so an emoji
    // outside the basic plane counts as two.
    if (updated->size() > StickyNotes::maxCharacters)
        return ShortcutError::invalid(QStringLiteral("The note would be longer than 100,000 characters."));
    // The text was worked out on a copy; only this call changes the stored note. An instance
    // without settings starts from an empty set, and a false result means the grid did not take
    // the change.
    const bool kept = grid->updateInstance(note->id, [&](WidgetInstance& instance) {
        WidgetSettings settings = instance.settings.value_or(WidgetSettings());
        StickyNotes::write(settings, page, *updated);
        instance.settings = std::move(settings);
    });
    if (!kept)
        return ShortcutError::invalid(
            QStringLiteral("The arrangement would grow past what it may hold; nothing was added to the note."));
    return {};
}

} // namespace qv
