/*
 * Keeps three things in step: the live grid, the active profile and the smart rules. Grid changes
 * flow into the active profile through a delayed capture, while switching a profile puts its
 * arrangement onto the grid. Rule changes, application switches, settled displays and a periodic
 * timer all lead to evaluateNow(), which gathers the facts, asks for a matching rule and switches
 * through activateProfile(). Two pieces of state steer it: the end of a manual pause, and the
 * profile to return to when no rule matches. The automatic triggers work only between start() and
 * stop().
 */
#include "SmartLayoutCoordinator.h"

#include "layouts/LayoutProfileResolver.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/LayoutsLog.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"

#include <QPointer>
#include <QSet>

namespace qv {

namespace {

const QString kCaptureTask = QStringLiteral("capture");
const QString kRulesTask = QStringLiteral("rules");
const QString kPeriodicTask = QStringLiteral("periodic");

QSet<QUuid> profileIDs(const QList<LayoutProfile>& profiles)
{
    QSet<QUuid> ids;
    for (const LayoutProfile& p : profiles)
        ids.insert(p.id);
    return ids;
}

// The pointer leads into the list passed in, so it holds only as long as that list lives
// unchanged.
const LayoutProfile* findProfile(const QList<LayoutProfile>& profiles, const QUuid& id)
{
    for (const LayoutProfile& p : profiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

SmartLayoutCoordinator::SmartLayoutCoordinator(LayoutProfileStore& profiles, SmartLayoutRuleStore& rules,
                                               GridStore& grid, SmartLayoutFacts facts, QObject* parent)
    : QObject(parent)
    , m_profiles(profiles)
    , m_rules(rules)
    , m_grid(grid)
    , m_facts(std::move(facts))
{
}

SmartLayoutCoordinator::~SmartLayoutCoordinator()
{
    // QObject would cut these only in its own destructor, after m_tasks and the other members are
    // gone.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
}

QDateTime SmartLayoutCoordinator::now() const
{
    return m_facts.now ? m_facts.now() : QDateTime::currentDateTime();
}

QList<LayoutDisplay> SmartLayoutCoordinator::displays() const
{
    return m_facts.displays ? m_facts.displays() : LayoutDisplay::currentDisplays();
}

void SmartLayoutCoordinator::setStatus(const Status& status)
{
    // Evaluations repeat every 30 s, mostly with the same outcome; an equal status is not
    // announced again.
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void SmartLayoutCoordinator::putActiveProfileOnDesktop(const QList<LayoutDisplay>& on)
{
    const std::optional<LayoutProfile> active = m_profiles.activeProfile();
    if (!active)
        return;
    GridLayout placed = LayoutProfileResolver::resolve(active->snapshot, on);
    // What is on the desktop already is neither written again nor a change.
    placed.savedAt = m_grid.layout().savedAt;
    if (placed == m_grid.layout())
        return;
    m_grid.replaceLayout(placed);
}

void SmartLayoutCoordinator::captureLive()
{
    m_profiles.capture(m_grid.layout(), m_profiles.activeProfileID(), displays(), true);
}

void SmartLayoutCoordinator::start()
{
    if (m_started)
        return;
    m_started = true;
    // This runs before layoutChanged is connected, so placing the profile here does not set off a
    // capture of its own.
    if (adoptLiveGridIfChanged())
        putActiveProfileOnDesktop(displays());
    if (m_facts.frontmostApplication) {
        const std::optional<QString> front = m_facts.frontmostApplication();
        // With this program in front nothing is recorded, and rules see no application until
        // another one is activated.
        if (front != ownApplicationID)
            m_lastExternalApplicationID = front;
    }

    // The handlers run on this object's own timers and connections, so none
    // outlives it.
    m_connections << connect(&m_grid, &GridStore::layoutChanged, this, [this] {
        m_tasks.start(kCaptureTask, {captureDelay}, [this] {
            // Checked when the delay ends, not when the grid changed: an arrangement seen while
            // displays settle must not be stored in the profile. That capture is dropped, and the
            // next grid change starts a new one.
            if (m_facts.displaysSettling && m_facts.displaysSettling())
                return;
            qCDebug(lcSmartLayouts, "capturing the arrangement");
            captureLive();
        });
    });
    m_connections << connect(&m_rules, &SmartLayoutRuleStore::rulesChanged, this, [this] {
        m_tasks.start(kRulesTask, {ruleChangeDelay}, [this] { evaluateNow(); });
    });
    m_connections << connect(&m_profiles, &LayoutProfileStore::profilesChanged, this,
                             [this] { m_rules.prune(profileIDs(m_profiles.profiles())); });
    armPeriodic();
    evaluateNow();
}

void SmartLayoutCoordinator::armPeriodic()
{
    m_tasks.start(kPeriodicTask, {evaluationInterval}, [this] {
        // The task is armed again before the evaluation, so the timer goes on however the
        // evaluation ends.
        armPeriodic();
        evaluateNow();
    });
}

void SmartLayoutCoordinator::stop()
{
    if (!m_started)
        return;
    // A grid change less than 0.75 s old may still wait for its capture, which is cancelled below;
    // capturing first saves it.
    captureLive();
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_tasks.cancel(kCaptureTask);
    m_tasks.cancel(kRulesTask);
    m_tasks.cancel(kPeriodicTask);
    m_started = false;
}

void SmartLayoutCoordinator::applicationActivated(const std::optional<QString>& applicationID)
{
    // The last outside application stays on record when this program comes forward, so opening its
    // windows does not end a rule that depends on that application.
    if (!m_started || applicationID == ownApplicationID)
        return;
    m_lastExternalApplicationID = applicationID;
    evaluateNow();
}

void SmartLayoutCoordinator::displaysSettled(const ScreenTopologyWatcher::Change& change)
{
    if (!m_started)
        return;
    if (!change.topologyChanged) {
        evaluateNow();
        return;
    }
    // A new set of screens ends a manual pause: the choice was made for the old set.
    m_manualPauseUntil.reset();
    if (evaluateNow(true, true)) {
        qCInfo(lcSmartLayouts, "Display topology changed — a smart rule picked the profile");
        return;
    }
    // The evaluation also gives false when the matching rule's profile was active already. That
    // profile ends up here too and is fitted to the new screens.
    if (!m_profiles.activeProfileIsDefault() && m_profiles.activeProfile()) {
        putActiveProfileOnDesktop(change.displays);
        qCInfo(lcSmartLayouts, "Display topology changed — re-mapped the active profile");
        return;
    }
    qCInfo(lcSmartLayouts, "Display topology changed — leaving the default arrangement to TopologyMemory");
}

SmartLayoutContext SmartLayoutCoordinator::makeContext() const
{
    SmartLayoutContext context;
    context.date = now();
    context.activeApplicationBundleID = m_lastExternalApplicationID;
    context.displays = displays();

    // Sun, power and audio are asked for only if an enabled rule uses them. With a single enabled
    // sun rule, the power and audio functions are not called and their context fields keep their
    // defaults.
    QSet<SmartLayoutRule::Trigger> used;
    for (const SmartLayoutRule& rule : m_rules.rules())
        if (rule.isEnabled)
            used.insert(rule.trigger);
    if (used.contains(SmartLayoutRule::Trigger::sun) && m_facts.sun) {
        const SmartLayoutFacts::Sun sun = m_facts.sun();
        context.sunrise = sun.sunrise;
        context.sunset = sun.sunset;
    }
    if (used.contains(SmartLayoutRule::Trigger::power) && m_facts.power) {
        const SmartLayoutFacts::Power power = m_facts.power();
        context.onBattery = power.onBattery;
        context.batteryPercent = power.batteryPercent;
    }
    if (used.contains(SmartLayoutRule::Trigger::audio) && m_facts.audio) {
        const SmartLayoutFacts::Audio audio = m_facts.audio();
        context.audioOutputUID = audio.uid;
        context.audioOutputName = audio.name;
    }
    return context;
}

bool SmartLayoutCoordinator::evaluateNow(bool ignoringManualPause, bool afterTopologyChange)
{
    // The pause is over at the very moment it names, since the end must lie after now. A caller
    // that ignores the pause also clears it below.
    if (!ignoringManualPause && m_manualPauseUntil && *m_manualPauseUntil > now()) {
        setStatus(Status::paused(*m_manualPauseUntil));
        return false;
    }
    m_manualPauseUntil.reset();
    qCDebug(lcSmartLayouts, "evaluating the rules");

    const SmartLayoutContext context = makeContext();
    const QList<LayoutProfile> profiles = m_profiles.profiles();
    const std::optional<SmartLayoutRule> rule =
        SmartLayoutRuleResolver::matchingRule(m_rules.rules(), profileIDs(profiles), context);
    if (rule) {
        // The result is used without a null check, which relies on matchingRule() picking only
        // rules whose profile is among the ids passed to it.
        const LayoutProfile* profile = findProfile(profiles, rule->profileID);
        const QString profileName = profile->name;
        const QUuid before = m_profiles.activeProfileID();
        // Nothing is switched, so nothing is remembered either: a profile the user had already
        // chosen is not taken for one the rules brought.
        if (rule->profileID == before) {
            setStatus(Status::appliedRule(rule->name, profileName));
            return false;
        }
        // Only the first switch by a rule is remembered. If A was active and rules bring B and
        // then C, A stays remembered, and the desktop goes back to A, not B, when no rule matches.
        const bool remembering = !m_profileBeforeRules;
        if (remembering)
            m_profileBeforeRules = before;
        // After a topology change the live grid is not saved into the outgoing profile, since it
        // may no longer show the arrangement made for the old screens.
        if (!activateProfile(rule->profileID, false, !afterTopologyChange)) {
            // Nothing changed, so there is nothing to come back to.
            if (remembering)
                m_profileBeforeRules.reset();
            return false;
        }
        // activateProfile() has just set a status with a general rule name; this one puts the real
        // name in its place.
        setStatus(Status::appliedRule(rule->name, profileName));
        // The names are the user's: kept out of the info line, cut short in the debug one.
        qCInfo(lcSmartLayouts, "Applied a smart rule; its profile is active");
        qCDebug(lcSmartLayouts, "Applied smart rule %s → %s", qPrintable(LayoutsLog::shortName(rule->name)),
                qPrintable(LayoutsLog::shortName(profileName)));
        return true;
    }

    bool switched = false;
    // The memory is emptied before the switch is tried, so going back is attempted once. A profile
    // deleted meanwhile is skipped, and the current one stays.
    if (const std::optional<QUuid> previous = std::exchange(m_profileBeforeRules, std::nullopt)) {
        if (*previous != m_profiles.activeProfileID() && findProfile(profiles, *previous)
            && activateProfile(*previous, false, !afterTopologyChange)) {
            qCInfo(lcSmartLayouts, "No smart rule matches any more — back to the previous profile");
            switched = true;
        }
    }
    // Going back leaves an applied status behind, so idle has to be set after it.
    setStatus(Status{});
    return switched;
}

bool SmartLayoutCoordinator::activateProfile(const QUuid& id, bool manual, bool capturingOutgoing)
{
    // Choosing the active profile again succeeds without touching the grid, and it starts no pause
    // even when done by hand.
    if (id == m_profiles.activeProfileID()) {
        if (capturingOutgoing)
            captureLive();
        return true;
    }
    const LayoutProfile* profile = findProfile(m_profiles.profiles(), id);
    if (!profile)
        return false;
    const QString name = profile->name;
    // The outgoing arrangement is handed over with the switch, because the grid is about to be
    // replaced; left empty, it tells the store that there is none to save.
    std::optional<GridLayout> saving;
    if (capturingOutgoing)
        saving = m_grid.layout();
    const std::optional<GridLayout> layout = m_profiles.activateProfile(id, saving);
    // Both checks come before the grid is touched, so a failed switch leaves the desktop as it
    // was.
    if (!layout || m_profiles.activeProfileID() != id)
        return false;
    m_grid.replaceLayout(*layout);
    if (manual) {
        // A choice by hand becomes the new starting point: when the pause ends and no rule
        // matches, nothing pulls the user back to an earlier profile. The pause is 900 s, so a
        // switch at 10:00 holds the rules off until 10:15.
        m_profileBeforeRules.reset();
        m_manualPauseUntil = now().addSecs(manualPauseSeconds);
        setStatus(Status::paused(*m_manualPauseUntil));
    } else {
        setStatus(Status::appliedRule(QStringLiteral("Smart rule"), name));
    }
    return true;
}

LayoutProfile SmartLayoutCoordinator::createProfile(const QString& name)
{
    const LayoutProfile profile = m_profiles.createProfile(name, m_grid.layout(), displays(), true);
    // Creating a profile counts as a choice by hand, so rules are held off just as after a manual
    // switch.
    m_manualPauseUntil = now().addSecs(manualPauseSeconds);
    setStatus(Status::paused(*m_manualPauseUntil));
    return profile;
}

std::optional<LayoutProfile> SmartLayoutCoordinator::duplicateProfile(const QUuid& id)
{
    if (!findProfile(m_profiles.profiles(), id))
        return std::nullopt;
    // The active profile first takes what is on the desktop, so a copy of it
    // holds the live arrangement; the copy then comes on as a hand-made switch.
    captureLive();
    const std::optional<LayoutProfile> copy = m_profiles.duplicateProfile(id, std::nullopt, false);
    if (!copy)
        return std::nullopt;
    // The outgoing arrangement was captured above, so it is not saved a second time.
    activateProfile(copy->id, true, false);
    return copy;
}

bool SmartLayoutCoordinator::deleteProfile(const QUuid& id)
{
    // Asked before the deletion, since afterwards the active id can no longer be the deleted one.
    const bool wasActive = id == m_profiles.activeProfileID();
    if (!m_profiles.deleteProfile(id))
        return false;
    // Rules are pruned against the profiles that remain, before the profile now active goes onto
    // the desktop.
    m_rules.prune(profileIDs(m_profiles.profiles()));
    if (wasActive)
        putActiveProfileOnDesktop(displays());
    return true;
}

void SmartLayoutCoordinator::saveCurrentProfile()
{
    captureLive();
}

void SmartLayoutCoordinator::resumeAutomation()
{
    m_manualPauseUntil.reset();
    setStatus(Status{});
    // Evaluates at once, so that a matching rule need not wait for the next periodic round.
    evaluateNow(true, false);
}

// Decides at start which side wins, the profile or grid.json. The result tells start() whether it
// may put the active profile on the desktop, which after an adoption already holds the live grid.
bool SmartLayoutCoordinator::adoptLiveGridIfChanged()
{
    const std::optional<LayoutProfile> active = m_profiles.activeProfile();
    const std::optional<QDateTime> fileTime = m_grid.fileTime();
    // Without a readable grid.json nothing was put in place: the profile's
    // arrangement comes back.
    if (!active || !fileTime)
        return true;
    const LayoutProfileSnapshot& captured = active->snapshot;
    const GridLayout& live = m_grid.layout();
    // Only the widgets count, placed and held; a different savedAt alone is no change.
    auto sameArrangement = [&live](const GridLayout& other) {
        return live.instances == other.instances && live.heldInstances == other.heldInstances;
    };
    const bool changed = !sameArrangement(captured.layout);
    const std::optional<QDateTime> saved = m_grid.lastSavedAt();
    // Either time is enough. With a capture at 10:00 and a file time of 10:05 the grid is captured
    // again even if its widgets are the same; with a file time of 9:55 only different widgets lead
    // there.
    const bool newer = *fileTime > captured.capturedAt || (saved && *saved > captured.capturedAt);
    if (!changed && !newer)
        return true;
    // grid.json was changed while the program was stopped (by hand, by a copy
    // or by a save the capture never followed): it wins, and what the profile
    // held is kept first.
    const QList<LayoutDisplay> on = captured.displays.isEmpty() ? displays() : captured.displays;
    if (!LayoutProfileResolver::isUsableTopology(on)) {
        qCInfo(lcSmartLayouts, "grid.json stays on the desktop; the active profile takes it at the next capture");
        // Without usable displays nothing can be captured. Different widgets must then stay on the
        // desktop, so the result is false; with the same widgets the profile may be placed as
        // usual.
        return !changed;
    }
    const bool holdsWidgets =
        !captured.layout.instances.isEmpty() || !captured.layout.heldInstances.value_or(QList<WidgetInstance>{}).isEmpty();
    // The keeper has to run before the capture below overwrites the profile's arrangement. It is
    // called only when the widgets differ and the profile holds some; a missing or failing keeper
    // is logged, and the adoption still goes ahead.
    if (changed && holdsWidgets && !(m_keepArrangement && m_keepArrangement(captured.layout)))
        qCWarning(lcSmartLayouts, "The active profile's arrangement could not be kept as a backup before grid.json replaced it");
    m_profiles.capture(live, active->id, on, true);
    qCInfo(lcSmartLayouts, "Adopted grid.json into the active profile (changed since the last capture)");
    return true;
}

} // namespace qv
