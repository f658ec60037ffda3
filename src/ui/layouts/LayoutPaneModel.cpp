/*
 * Turns layout profiles, smart rules and the coordinator's status into the texts and symbols of
 * the layouts page, and passes the page's commands on to the stores. The static functions work
 * from their arguments, while the other methods ask the stores anew at each call and keep no copy.
 * A change in a connected store is told as one changed() signal without details, so a listener has
 * to read again whatever it shows. Any store may be null: reads then give an empty or default
 * value and commands do nothing.
 */
#include "LayoutPaneModel.h"

#include "layouts/SmartLayoutStatusShare.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv {

namespace {
const QString kArrow = QStringLiteral(" \u2192 ");
} // namespace

QString LayoutPaneModel::triggerSymbol(SmartLayoutRule::Trigger trigger)
{
    using Trigger = SmartLayoutRule::Trigger;
    // There is no default branch, so a compiler can warn when a new trigger lacks a symbol. The
    // empty string after the switch serves only values outside the enumeration.
    switch (trigger) {
    case Trigger::schedule: return QStringLiteral("clock.fill");
    case Trigger::application: return QStringLiteral("app.fill");
    case Trigger::display: return QStringLiteral("display.2");
    case Trigger::sun: return QStringLiteral("sun.horizon.fill");
    case Trigger::power: return QStringLiteral("battery.75percent");
    case Trigger::audio: return QStringLiteral("speaker.wave.2.fill");
    }
    return {};
}

QString LayoutPaneModel::minuteText(int minute)
{
    // Out-of-range minutes are held within the day: 540 reads 09:00, while 1440 reads 23:59 and
    // not 24:00.
    const int m = std::clamp(minute, 0, 1439);
    return QString::asprintf("%02d:%02d", m / 60, m % 60);
}

QString LayoutPaneModel::ruleSummary(const SmartLayoutRule& rule)
{
    using Trigger = SmartLayoutRule::Trigger;
    switch (rule.trigger) {
    case Trigger::schedule:
        // The two ends are printed as stored and not put in order: 540 and 1020 give 09:00–17:00,
        // and 1320 and 360 give 22:00–06:00.
        return minuteText(rule.startMinute) + QChar(0x2013) + minuteText(rule.endMinute);
    case Trigger::application:
        if (!rule.applicationBundleID.isEmpty())
            return rule.applicationBundleID;
        return L(QStringLiteral("layouts.rule.chooseAppShort"), QStringLiteral("Choose an app"));
    case Trigger::display: {
        if (rule.displayName.isEmpty())
            return L(QStringLiteral("layouts.rule.chooseDisplay"), QStringLiteral("Choose a display"));
        // A missing orientation and one that is neither portrait nor landscape both end at the
        // plain "is connected" text.
        const QString orientation = rule.displayOrientation.value_or(QString());
        if (orientation == SmartLayoutRule::orientationPortrait)
            return L(QStringLiteral("layouts.rule.whenPortrait"), QStringLiteral("When %@ stands upright"), rule.displayName);
        if (orientation == SmartLayoutRule::orientationLandscape)
            return L(QStringLiteral("layouts.rule.whenLandscape"), QStringLiteral("When %@ is landscape"), rule.displayName);
        return L(QStringLiteral("layouts.rule.whenConnected"), QStringLiteral("When %@ is connected"), rule.displayName);
    }
    case Trigger::sun: {
        // A rule without a stored phase reads as night, as does any phase other than day.
        QString text = rule.sunPhase.value_or(SmartLayoutRule::phaseNight) == SmartLayoutRule::phaseDay
            ? L(QStringLiteral("layouts.rule.sun.summary.day"), QStringLiteral("From sunrise to sunset"))
            : L(QStringLiteral("layouts.rule.sun.summary.night"), QStringLiteral("From sunset to sunrise"));
        // A stored shift beyond what the editor offers reads as the nearest it offers.
        const int shift = std::clamp(rule.sunShiftMinutes.value_or(0), -180, 180);
        // A negative number brings its own sign, so only the plus is added: 30 gives " (+30 min)",
        // -30 gives " (-30 min)", and 0 adds nothing.
        if (shift != 0)
            text += QStringLiteral(" (") + (shift > 0 ? QStringLiteral("+") : QString()) + QString::number(shift)
                + QStringLiteral(" min)");
        return text;
    }
    case Trigger::power: {
        // A missing mode means running on battery, and an unknown one falls through to the same
        // text.
        const QString mode = rule.powerMode.value_or(SmartLayoutRule::powerBattery);
        if (mode == SmartLayoutRule::powerPlugged)
            return L(QStringLiteral("layouts.rule.power.plugged"), QStringLiteral("Plugged in"));
        // The threshold is 20 when none is stored and is held between 5 and 80, so a stored 90
        // reads "Battery below 80%". The doubled percent sign prints a single one.
        if (mode == SmartLayoutRule::powerLow)
            return L(QStringLiteral("layouts.rule.power.low"), QStringLiteral("Battery below %d%%"),
                     std::clamp(rule.batteryBelow.value_or(20), 5, 80));
        return L(QStringLiteral("layouts.rule.power.battery"), QStringLiteral("Running on battery"));
    }
    case Trigger::audio: {
        // No stored name and an empty one are treated alike: an output is still to be chosen.
        const QString name = rule.audioDeviceName.value_or(QString());
        if (name.isEmpty())
            return L(QStringLiteral("layouts.rule.audio.choose"), QStringLiteral("Choose a sound output"));
        return L(QStringLiteral("layouts.rule.audio.summary"), QStringLiteral("When sound plays through %@"), name);
    }
    }
    return {};
}

QString LayoutPaneModel::targetName(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles)
{
    // A rule holds only the profile's id, so the name is looked up at each call and a renamed
    // profile shows its new name. An id without a match gets a text of its own, so the summary
    // never ends at the arrow.
    for (const LayoutProfile& p : profiles)
        if (p.id == rule.profileID)
            return p.displayName();
    return L(QStringLiteral("layouts.missingProfile"), QStringLiteral("Missing profile"));
}

QString LayoutPaneModel::ruleDetail(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles)
{
    return ruleSummary(rule) + kArrow + targetName(rule, profiles);
}

int LayoutPaneModel::widgetCount(const LayoutProfile& profile) { return int(profile.snapshot.layout.instances.size()); }

QString LayoutPaneModel::profileSummary(const LayoutProfile& profile, const QDateTime& now)
{
    // The placeholders are numbered so that a translation may put the time before the count. The
    // caller supplies the present moment, which keeps the relative time independent of the clock
    // here.
    return L(QStringLiteral("layouts.profile.summary"), QStringLiteral("%1$d widgets \u00b7 saved %2$@"),
             widgetCount(profile), Formatters::relative(profile.updatedAt, now));
}

QString LayoutPaneModel::displaySummary(int displays)
{
    // Only exactly 1 takes the singular text; 0 is worded like many.
    if (displays == 1)
        return L(QStringLiteral("layouts.display.one"), QStringLiteral("Positions adapt to the connected display."));
    return L(QStringLiteral("layouts.display.many"), QStringLiteral("Positions adapt across %d connected displays."),
             displays);
}

QString LayoutPaneModel::creationName(const QString& typed)
{
    // A name of nothing but spaces counts as empty and gets the default; otherwise the spaces
    // around it are dropped.
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? L(QStringLiteral("layouts.newProfile"), QStringLiteral("New Profile")) : trimmed;
}

namespace {

// Shared by the note and the status line so that both name the same end of the pause, in local
// time.
QString pauseEnd(const SmartLayoutCoordinator::Status& status)
{
    return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(status.until.toLocalTime());
}

} // namespace

std::optional<QString> LayoutPaneModel::pauseNote(const SmartLayoutCoordinator::Status& status)
{
    // Callers also use the mere presence of a note as the sign of a manual pause, so other kinds
    // must keep giving nullopt.
    if (status.kind != SmartLayoutCoordinator::Status::Kind::manualPause)
        return std::nullopt;
    return L(QStringLiteral("layouts.pausedNote"),
             QStringLiteral("A profile was picked by hand, so smart rules wait until %@. Resume applies them now."),
             pauseEnd(status));
}

LayoutPaneModel::StatusLine LayoutPaneModel::statusLine(const SmartLayoutCoordinator::Status& status)
{
    using Kind = SmartLayoutCoordinator::Status::Kind;
    switch (status.kind) {
    case Kind::manualPause: {
        const QString time = pauseEnd(status);
        // The last field is true for the manual pause alone; the applied and ready lines carry
        // false.
        return {L(QStringLiteral("layouts.pausedUntil"), QStringLiteral("Paused until %@"), time),
                QStringLiteral("pause.circle"), true};
    }
    case Kind::applied:
        return {status.ruleName + kArrow + status.profileName, QStringLiteral("wand.and.stars"), false};
    case Kind::idle:
        // Idle leaves the switch for the "Ready" line below, which also catches a kind outside the
        // enumeration.
        break;
    }
    return {L(QStringLiteral("layouts.ready"), QStringLiteral("Ready")), QStringLiteral("checkmark.circle"), false};
}

QList<LayoutPaneModel::IdeaLook> LayoutPaneModel::ideas()
{
    // Built at each call and not kept in a static, so the texts are looked up again each time.
    return {
        {Idea::work, QStringLiteral("clock.fill"), QColor::fromRgbF(0.25f, 0.56f, 1.0f),
         L(QStringLiteral("layouts.idea.work"), QStringLiteral("Weekdays 9 to 5")),
         L(QStringLiteral("layouts.idea.work.sub"), QStringLiteral("Your work desktop"))},
        {Idea::app, QStringLiteral("app.badge.fill"), QColor::fromRgbF(0.96f, 0.58f, 0.12f),
         L(QStringLiteral("layouts.idea.app"), QStringLiteral("When an app is open")),
         L(QStringLiteral("layouts.idea.app.sub"), QStringLiteral("e.g. Firefox or Files"))},
        {Idea::display, QStringLiteral("display.2"), QColor::fromRgbF(0.2f, 0.74f, 0.4f),
         L(QStringLiteral("layouts.idea.display"), QStringLiteral("With a monitor")),
         L(QStringLiteral("layouts.idea.display.sub"), QStringLiteral("Desk vs. on the go"))},
    };
}

SmartLayoutRule LayoutPaneModel::newRule(const QUuid& activeProfileID)
{
    // The draft runs from 540 to 1020, which is 09:00 to 17:00. Each call makes a new id, so two
    // drafts are two different rules even with equal content. Nothing is stored until storeRule().
    return SmartLayoutRule::make(QUuid::createUuid(), L(QStringLiteral("layouts.rule.defaultName"), QStringLiteral("Work hours")),
                                 activeProfileID, true, SmartLayoutRule::Trigger::schedule, 540, 1020);
}

SmartLayoutRule LayoutPaneModel::ideaRule(Idea idea, const QUuid& activeProfileID)
{
    // Every idea starts as the schedule draft, and only name and trigger are replaced. The app and
    // display ideas therefore still carry the hours 540 to 1020, which ruleSummary() does not read
    // for those triggers.
    SmartLayoutRule rule = newRule(activeProfileID);
    switch (idea) {
    case Idea::work:
        rule.name = L(QStringLiteral("layouts.idea.work.name"), QStringLiteral("Work hours"));
        break;
    case Idea::app:
        rule.name = L(QStringLiteral("layouts.idea.app.name"), QStringLiteral("Focus app"));
        rule.trigger = SmartLayoutRule::Trigger::application;
        break;
    case Idea::display:
        rule.name = L(QStringLiteral("layouts.idea.display.name"), QStringLiteral("At the desk"));
        rule.trigger = SmartLayoutRule::Trigger::display;
        break;
    }
    return rule;
}

// ---- The page's stores

namespace {

// Lets the layout be put in place in the middle of an initializer list: the grid is filled first,
// then its layout is handed to the profile store. Without a layout the grid keeps what it has.
const GridLayout& seeded(GridStore& grid, const std::optional<GridLayout>& layout)
{
    if (layout)
        grid.replaceLayout(*layout);
    return grid.layout();
}

} // namespace

// Members are built in the order the class declares them, not in the order written here. The
// folder has to come before the three file paths, the grid before the profiles seeded from it, and
// the coordinator after the three stores it takes.
TemporaryLayoutStores::TemporaryLayoutStores(const std::optional<GridLayout>& layout)
    : grid(folder.filePath(QStringLiteral("grid.json")))
    , profiles(folder.filePath(QStringLiteral("layout-profiles.json")), seeded(grid, layout))
    , rules(folder.filePath(QStringLiteral("smart-layout-rules.json")))
    , coordinator(profiles, rules, grid)
{
}

TemporaryLayoutStores::~TemporaryLayoutStores() = default;

// These are borrowed pointers to members, valid only while this object lives. No agentStatus is
// given, so a model on these stores takes its status from the coordinator.
LayoutsPaneStores TemporaryLayoutStores::stores() { return {&profiles, &rules, &coordinator, &grid}; }

LayoutPaneModel::LayoutPaneModel(LayoutsPaneStores stores, QObject* parent)
    : QObject(parent)
    , m_stores(stores)
    , m_agentStatus(stores.agentStatus)
{
    // Each store is optional and a missing one is simply not connected. The model is the receiver,
    // so Qt drops the connections when either side is destroyed.
    if (m_stores.profiles) {
        connect(m_stores.profiles, &LayoutProfileStore::profilesChanged, this, &LayoutPaneModel::changed);
        connect(m_stores.profiles, &LayoutProfileStore::activeProfileIDChanged, this, &LayoutPaneModel::changed);
    }
    if (m_stores.rules)
        connect(m_stores.rules, &SmartLayoutRuleStore::rulesChanged, this, &LayoutPaneModel::changed);
    if (m_stores.coordinator)
        connect(m_stores.coordinator, &SmartLayoutCoordinator::statusChanged, this, &LayoutPaneModel::changed);
    if (m_stores.agentStatus)
        connect(m_stores.agentStatus, &SmartLayoutStatusShare::statusChanged, this, &LayoutPaneModel::changed);
    if (m_stores.grid)
        connect(m_stores.grid, &GridStore::layoutChanged, this, &LayoutPaneModel::changed);
}

const QList<LayoutProfile>& LayoutPaneModel::profiles() const
{
    static const QList<LayoutProfile> none;
    return m_stores.profiles ? m_stores.profiles->profiles() : none;
}

QUuid LayoutPaneModel::activeProfileID() const
{
    return m_stores.profiles ? m_stores.profiles->activeProfileID() : QUuid();
}

// Gives a copy, which stays valid when the store's list changes afterwards.
std::optional<LayoutProfile> LayoutPaneModel::profile(const QUuid& id) const
{
    for (const LayoutProfile& p : profiles())
        if (p.id == id)
            return p;
    return std::nullopt;
}

const QList<SmartLayoutRule>& LayoutPaneModel::rules() const
{
    static const QList<SmartLayoutRule> none;
    return m_stores.rules ? m_stores.rules->rules() : none;
}

SmartLayoutCoordinator::Status LayoutPaneModel::status() const
{
    // A status shared by the agent goes before that of the own coordinator. With neither, a
    // default-made Status is returned.
    if (m_agentStatus)
        return m_agentStatus->status();
    return m_stores.coordinator ? m_stores.coordinator->status() : SmartLayoutCoordinator::Status{};
}

std::optional<QString> LayoutPaneModel::waitingNote() const
{
    // Without rules nothing is waiting, so the note stays away even during a manual pause, while
    // statusLine() would still report that pause.
    if (rules().isEmpty())
        return std::nullopt;
    return pauseNote(status());
}

// Activating, creating, duplicating, saving and deleting profiles go through the coordinator;
// rename() alone writes to the profile store directly. With a profile store but no coordinator,
// renaming is thus the only profile command that has an effect.
void LayoutPaneModel::activate(const QUuid& id)
{
    if (m_stores.coordinator)
        m_stores.coordinator->activateProfile(id, true, true);
}

void LayoutPaneModel::createProfile(const QString& typed)
{
    if (m_stores.coordinator)
        m_stores.coordinator->createProfile(creationName(typed));
}

void LayoutPaneModel::duplicate(const QUuid& id)
{
    if (m_stores.coordinator)
        m_stores.coordinator->duplicateProfile(id);
}

void LayoutPaneModel::saveCurrent()
{
    if (m_stores.coordinator)
        m_stores.coordinator->saveCurrentProfile();
}

void LayoutPaneModel::rename(const QUuid& id, const QString& typed)
{
    // The text goes on as typed: unlike createProfile(), this neither trims it nor puts in a
    // default name.
    if (m_stores.profiles)
        m_stores.profiles->renameProfile(id, typed);
}

void LayoutPaneModel::deleteProfile(const QUuid& id)
{
    if (m_stores.coordinator)
        m_stores.coordinator->deleteProfile(id);
}

void LayoutPaneModel::deleteRule(const QUuid& id)
{
    if (m_stores.rules)
        m_stores.rules->remove(id);
}

void LayoutPaneModel::setRuleEnabled(const QUuid& id, bool enabled)
{
    // Only the rule store is told here, as in deleteRule(); storeRule() is the one rule command
    // that also asks the coordinator to evaluate.
    if (m_stores.rules)
        m_stores.rules->setEnabled(id, enabled);
}

void LayoutPaneModel::resume()
{
    if (m_stores.coordinator)
        m_stores.coordinator->resumeAutomation();
}

// Returns whether a manual pause is holding the rules back after saving, so that the caller can
// say so. False is also the answer without a rule store, when nothing was saved, and so does not
// prove success.
bool LayoutPaneModel::storeRule(const SmartLayoutRule& rule)
{
    if (!m_stores.rules)
        return false;
    // One entry for new and edited rules: an update is tried first, and the rule is added when
    // update() reports false.
    if (!m_stores.rules->update(rule))
        m_stores.rules->add(rule);
    // Evaluated before the status is read, so the answer describes the state with the new rule in
    // place.
    if (m_stores.coordinator)
        m_stores.coordinator->evaluateNow(false, false);
    return pauseNote(status()).has_value();
}

} // namespace qv
