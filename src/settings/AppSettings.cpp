/*
 * Holds the user's settings in memory, writes them to a preferences store and announces changes.
 * Construction reads the store once; after that, setters update the member, then the store, then
 * emit, and a reloader registered with PrefsSync feeds changes from another process through the
 * same setters. Effective energy mode and animation when covered are computed on demand, so
 * setters that affect them run inside withDerived. Static functions handle the interface language,
 * update detection and relaunch; they share process-wide slots for the launch language and the
 * previous version, and those depend on being filled early in start-up.
 */
#include "AppSettings.h"

#include "DockPolicy.h"
#include "Haptics.h"
#include "Localization.h"
#include "Preferences.h"
#include "PrefsSync.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <cmath>

namespace qv {

namespace {
namespace Key {
const QString energyMode = QStringLiteral("quorvane.energyMode");
const QString autoSaver = QStringLiteral("quorvane.autoSaver");
const QString alwaysAnimate = QStringLiteral("quorvane.alwaysAnimate");
const QString lockScreenEnabled = QStringLiteral("quorvane.lockScreenEnabled");
const QString lockScreenFPS = QStringLiteral("quorvane.lockScreenFPS");
const QString lockScreenAnimated = QStringLiteral("quorvane.lockScreenAnimated");
const QString hasSeenLockScreenIntro = QStringLiteral("quorvane.hasSeenLockScreenIntro");
const QString hasSeenGuide = QStringLiteral("quorvane.hasSeenGuide.v225");
// Still read: readAll falls back to it when the newer key is absent, and
// checkAndRecordUpdateLaunch takes its presence as a trace of an earlier run.
const QString hasSeenGuideOld = QStringLiteral("quorvane.hasSeenGuide");
const QString hasSeenLiveWidgetsHint = QStringLiteral("quorvane.hasSeenLiveWidgetsHint");
const QString hideDockIcon = QStringLiteral("quorvane.hideDockIcon");
const QString moveNeedsShift = QStringLiteral("quorvane.moveNeedsShift");
const QString onlyOnShowDesktop = QStringLiteral("quorvane.onlyOnShowDesktop");
const QString keepWidgetsOnQuit = QStringLiteral("quorvane.keepWidgetsOnQuit");
const QString allowURLValues = QStringLiteral("quorvane.allowURLValues");
const QString openWindowAtLaunch = QStringLiteral("quorvane.openWindowAtLaunch");
const QString appLanguage = QStringLiteral("quorvane.appLanguage");
const QString lastLaunchedVersion = QStringLiteral("quorvane.lastLaunchedVersion");
const QString hasUpdated = QStringLiteral("quorvane.hasUpdated");
// Just its presence matters here, as another trace of an earlier run.
const QString grid = QStringLiteral("quorvane.grid");
} // namespace Key

// Means that no language was chosen; applyLanguagePreference then removes the language list
// instead of storing this word.
const QString System = QStringLiteral("system");

// Process-wide hook, empty until setShowDesktopSwitch installs one, so callers test it before
// calling.
std::function<void(bool)>& showDesktopSwitch()
{
    static std::function<void(bool)> apply;
    return apply;
}

// Empty until the first languageAtLaunch call fills it; after that it keeps its value for the life
// of the process.
std::optional<QString>& languageAtLaunchSlot()
{
    static std::optional<QString> value;
    return value;
}

std::optional<QString>& versionBeforeSlot()
{
    static std::optional<QString> value;
    return value;
}

// A value of another type or an empty string reads as "system", so callers get a non-empty
// language.
QString storedLanguageIn(const Preferences& prefs)
{
    const QVariant v = prefs.object(Key::appLanguage);
    if (v.typeId() != QMetaType::QString || v.toString().isEmpty())
        return System;
    return v.toString();
}
} // namespace

AppSettings::AppSettings(QObject* parent)
    : AppSettings(Preferences::standard(), QCoreApplication::arguments(), parent)
{
}

AppSettings::AppSettings(Preferences& preferences, const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_prefs(&preferences)
{
    // readAll assigns the members directly, so loading neither emits signals nor writes the values
    // back to the store.
    readAll(arguments);
    m_appActive = windowCheck();
    // The reloader may still be called after this object is gone; the guarded pointer then reads
    // as null and the call does nothing.
    QPointer<AppSettings> self(this);
    PrefsSync::shared().addReloader(this, [self] {
        if (self)
            self->reloadFromOtherProcess();
    });
    // Without a GUI application, as in a command-line tool, there are no focus signals to follow
    // and m_appActive stays false.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppSettings::updateAppActive);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &AppSettings::updateAppActive);
    }
}

AppSettings::~AppSettings() = default;

EnergyMode AppSettings::readEnergyMode() const
{
    // An unknown or missing raw value becomes balanced.
    return EnergyModes::fromRaw(m_prefs->stringValue(Key::energyMode)).value_or(EnergyMode::balanced);
}

bool AppSettings::readAutoSaver() const
{
    // A stored value counts just when its type is really bool. Anything else, such as the text
    // "false", gives the default true.
    const QVariant v = m_prefs->object(Key::autoSaver);
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

bool AppSettings::readLockScreenEnabled() const
{
    return m_prefs->contains(Key::lockScreenEnabled) ? m_prefs->boolValue(Key::lockScreenEnabled) : true;
}

std::optional<bool> AppSettings::readKeepWidgetsOnQuit() const
{
    // Three states: yes, no, and nullopt for no stored answer. A value of the wrong type also
    // counts as no answer.
    const QVariant v = m_prefs->object(Key::keepWidgetsOnQuit);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

bool AppSettings::readHaptics() const
{
    return Haptics::isEnabled(*m_prefs);
}

void AppSettings::readAll(const QStringList& arguments)
{
    const Preferences& p = *m_prefs;
    m_energyMode = readEnergyMode();
    m_autoSaver = readAutoSaver();
    m_alwaysAnimate = p.boolValue(Key::alwaysAnimate);
    m_lockScreenEnabled = readLockScreenEnabled();
    // Without a stored rate, the older on/off key decides: animated gives 8, otherwise 0. The
    // derived rate is not written back, so this choice is made again at each start until
    // setLockScreenFPS stores one.
    m_lockScreenFPS = p.contains(Key::lockScreenFPS) ? p.doubleValue(Key::lockScreenFPS)
                                                     : (p.boolValue(Key::lockScreenAnimated) ? 8 : 0);
    m_hasSeenLockScreenIntro = p.boolValue(Key::hasSeenLockScreenIntro);
    // The flags override the stored value in memory and write nothing. "--new-user" is tested
    // first and wins over the other two; without flags the newer key goes before the older one.
    if (arguments.contains(QStringLiteral("--new-user")))
        m_hasSeenGuide = false;
    else if (arguments.contains(QStringLiteral("--updated-user")) || arguments.contains(QStringLiteral("--update-preview")))
        m_hasSeenGuide = true;
    else if (p.contains(Key::hasSeenGuide))
        m_hasSeenGuide = p.boolValue(Key::hasSeenGuide);
    else
        m_hasSeenGuide = p.boolValue(Key::hasSeenGuideOld);
    m_hasSeenLiveWidgetsHint = p.boolValue(Key::hasSeenLiveWidgetsHint);
    m_hideDockIcon = p.boolValue(Key::hideDockIcon);
    m_moveNeedsShift = p.boolValue(Key::moveNeedsShift);
    m_widgetsOnlyOnShowDesktop = p.boolValue(Key::onlyOnShowDesktop);
    m_keepWidgetsOnQuit = readKeepWidgetsOnQuit();
    m_allowURLValues = p.boolValue(Key::allowURLValues);
    m_hapticsEnabled = readHaptics();
    m_openWindowAtLaunch = p.contains(Key::openWindowAtLaunch) ? p.boolValue(Key::openWindowAtLaunch) : true;
    m_appLanguage = storedLanguageIn(p);
}

// Runs a change and then announces the derived values that it altered. Both are taken before the
// change, so every assignment that can affect them must happen inside it. The setting's own signal
// goes out from within the change, ahead of the derived ones. With the saver forced by a power
// constraint, going from balanced to high emits energyModeChanged but not
// effectiveEnergyModeChanged, since the result is saver both times.
template <typename F>
void AppSettings::withDerived(F&& change)
{
    const EnergyMode effective = effectiveEnergyMode();
    const bool covered = animatesWhenCovered();
    change();
    if (effectiveEnergyMode() != effective)
        emit effectiveEnergyModeChanged(effectiveEnergyMode());
    if (animatesWhenCovered() != covered)
        emit animatesWhenCoveredChanged(animatesWhenCovered());
}

// The chosen mode itself is left alone, so it applies again as soon as the constraint ends or the
// automatic saver is turned off.
EnergyMode AppSettings::effectiveEnergyMode() const
{
    return m_autoSaver && m_powerConstrained ? EnergyMode::saver : m_energyMode;
}

// The switch alone is not enough: a power constraint with the automatic saver on also ends
// animation when covered, even if high is chosen.
bool AppSettings::animatesWhenCovered() const
{
    return m_alwaysAnimate && effectiveEnergyMode() == EnergyMode::high;
}

// Rows written on every assignment store the value even when unchanged; the
// change signal goes out only when it differs.
#define QV_ALWAYS_BOOL(setter, member, key, signal)                                                                   \
    void AppSettings::setter(bool on)                                                                                  \
    {                                                                                                                  \
        const bool differs = member != on;                                                                             \
        member = on;                                                                                                   \
        if (m_prefs)                                                                                                   \
            m_prefs->setValue(key, on);                                                                                \
        if (differs)                                                                                                   \
            emit signal(on);                                                                                           \
    }

// These settings feed no derived value and so need no withDerived. A setting that
// effectiveEnergyMode or animatesWhenCovered reads must not be added here, or its derived signals
// would be missed.
QV_ALWAYS_BOOL(setHasSeenLockScreenIntro, m_hasSeenLockScreenIntro, Key::hasSeenLockScreenIntro, hasSeenLockScreenIntroChanged)
QV_ALWAYS_BOOL(setHasSeenGuide, m_hasSeenGuide, Key::hasSeenGuide, hasSeenGuideChanged)
QV_ALWAYS_BOOL(setHasSeenLiveWidgetsHint, m_hasSeenLiveWidgetsHint, Key::hasSeenLiveWidgetsHint, hasSeenLiveWidgetsHintChanged)
QV_ALWAYS_BOOL(setMoveNeedsShift, m_moveNeedsShift, Key::moveNeedsShift, moveNeedsShiftChanged)
QV_ALWAYS_BOOL(setAllowURLValues, m_allowURLValues, Key::allowURLValues, allowURLValuesChanged)
QV_ALWAYS_BOOL(setHapticsEnabled, m_hapticsEnabled, Haptics::enabledKey(), hapticsEnabledChanged)
QV_ALWAYS_BOOL(setLockScreenEnabled, m_lockScreenEnabled, Key::lockScreenEnabled, lockScreenEnabledChanged)

#undef QV_ALWAYS_BOOL

void AppSettings::setEnergyMode(EnergyMode mode)
{
    withDerived([&] {
        const bool differs = m_energyMode != mode;
        m_energyMode = mode;
        if (m_prefs)
            m_prefs->setValue(Key::energyMode, EnergyModes::rawValue(mode));
        if (differs)
            emit energyModeChanged(mode);
    });
}

void AppSettings::setAutoSaver(bool on)
{
    withDerived([&] {
        const bool differs = m_autoSaver != on;
        m_autoSaver = on;
        if (m_prefs)
            m_prefs->setValue(Key::autoSaver, on);
        if (differs)
            emit autoSaverChanged(on);
    });
}

void AppSettings::setAlwaysAnimate(bool on)
{
    withDerived([&] {
        const bool differs = m_alwaysAnimate != on;
        m_alwaysAnimate = on;
        if (m_prefs)
            m_prefs->setValue(Key::alwaysAnimate, on);
        if (differs)
            emit alwaysAnimateChanged(on);
    });
}

void AppSettings::setPowerConstrained(bool on)
{
    // Unlike the settings around it, this is a state of the running process: it is never stored,
    // and a repeated report does nothing.
    if (m_powerConstrained == on)
        return;
    withDerived([&] {
        m_powerConstrained = on;
        emit powerConstrainedChanged(on);
    });
}

void AppSettings::setLockScreenFPS(double fps)
{
    // NaN is unequal even to itself, so once held it would count as a change at every comparison.
    // Finite rates are taken as they are, including ones outside lockScreenFPSChoices.
    if (!std::isfinite(fps))
        return; // never stored
    const bool differs = m_lockScreenFPS != fps;
    m_lockScreenFPS = fps;
    if (m_prefs)
        m_prefs->setValue(Key::lockScreenFPS, fps);
    if (differs)
        emit lockScreenFPSChanged(fps);
}

void AppSettings::setHideDockIcon(bool on)
{
    // Returning early matters more here than in plain setters, because the rest also applies the
    // activation policy and asks for the app to be activated.
    if (m_hideDockIcon == on)
        return;
    m_hideDockIcon = on;
    if (m_prefs) {
        m_prefs->setValue(Key::hideDockIcon, on);
        m_prefs->sync();
    }
    emit hideDockIconChanged(on);
    applyActivationPolicy(on, true);
}

void AppSettings::setWidgetsOnlyOnShowDesktop(bool on)
{
    const bool differs = m_widgetsOnlyOnShowDesktop != on;
    m_widgetsOnlyOnShowDesktop = on;
    if (m_prefs)
        m_prefs->setValue(Key::onlyOnShowDesktop, on);
    if (differs)
        emit widgetsOnlyOnShowDesktopChanged(on);
    // Runs on every assignment, even of the same value, so setting the current value again
    // reapplies it to the desktop. It comes after the signal, when member and store already agree.
    if (showDesktopSwitch())
        showDesktopSwitch()(on);
}

void AppSettings::setKeepWidgetsOnQuit(std::optional<bool> keep)
{
    // Compares optionals, so going from no answer to an explicit false counts as a change.
    const bool differs = m_keepWidgetsOnQuit != keep;
    m_keepWidgetsOnQuit = keep;
    if (m_prefs) {
        if (keep)
            m_prefs->setValue(Key::keepWidgetsOnQuit, *keep);
        else
            m_prefs->remove(Key::keepWidgetsOnQuit);
    }
    if (differs)
        emit keepWidgetsOnQuitChanged(keep);
}

void AppSettings::setOpenWindowAtLaunch(bool on)
{
    if (m_openWindowAtLaunch == on)
        return;
    m_openWindowAtLaunch = on;
    if (m_prefs) {
        m_prefs->setValue(Key::openWindowAtLaunch, on);
        m_prefs->sync();
    }
    emit openWindowAtLaunchChanged(on);
}

void AppSettings::setAppLanguage(const QString& language)
{
    if (m_appLanguage == language)
        return;
    m_appLanguage = language;
    if (m_prefs) {
        m_prefs->setValue(Key::appLanguage, language);
        // Writing the app's own key is not enough: the language list is a separate entry and must
        // be kept in step with it. languageAtLaunch keeps its earlier value, so the two can be
        // compared to see whether the language has changed since the start.
        applyLanguagePreference(language, *m_prefs);
    }
    emit appLanguageChanged(language);
}

void AppSettings::setConfigWindowVisible(bool visible)
{
    // Kept in memory only; each run begins with the member's initial value.
    if (m_configWindowVisible == visible)
        return;
    m_configWindowVisible = visible;
    emit configWindowVisibleChanged(visible);
}

// Tells whether the user is working in one of the app's ordinary windows, not merely whether the
// application is active. Frameless windows do not count, nor do types other than Window and
// Dialog.
bool AppSettings::windowCheck() const
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return false;
    // A popup or child dialog is judged by the window it belongs to: focus in a popup whose
    // transient parent is a normal framed window gives true.
    const QWindow* top = focus;
    while (top->transientParent())
        top = top->transientParent();
    const Qt::WindowType type = top->type();
    return !top->flags().testFlag(Qt::FramelessWindowHint) && (type == Qt::Window || type == Qt::Dialog);
}

void AppSettings::updateAppActive()
{
    // Application state and focus often change together and both signals lead here; the comparison
    // turns them into one announcement.
    const bool active = windowCheck();
    if (active == m_appActive)
        return;
    m_appActive = active;
    emit appActiveChanged(active);
}

// Takes over what another process has stored. Each value is compared before its setter is called,
// because several setters write even an unchanged value, which would send every reload back to the
// store, and setWidgetsOnlyOnShowDesktop would run its hook each time. Settings not listed, such
// as hideDockIcon and appLanguage, keep their value in memory.
void AppSettings::reloadFromOtherProcess()
{
    if (!m_prefs)
        return;
    Preferences& p = *m_prefs;
    if (const EnergyMode m = readEnergyMode(); m != m_energyMode)
        setEnergyMode(m);
    if (const bool v = readAutoSaver(); v != m_autoSaver)
        setAutoSaver(v);
    if (const bool v = readLockScreenEnabled(); v != m_lockScreenEnabled)
        setLockScreenEnabled(v);
    // An absent key leaves the member alone, so a rate of 8 derived from the older on/off key
    // survives a reload.
    if (p.contains(Key::lockScreenFPS))
        if (const double v = p.doubleValue(Key::lockScreenFPS); v != m_lockScreenFPS)
            setLockScreenFPS(v);
    if (const bool v = p.boolValue(Key::moveNeedsShift); v != m_moveNeedsShift)
        setMoveNeedsShift(v);
    if (const bool v = p.boolValue(Key::onlyOnShowDesktop); v != m_widgetsOnlyOnShowDesktop)
        setWidgetsOnlyOnShowDesktop(v);
    if (const auto v = readKeepWidgetsOnQuit(); v != m_keepWidgetsOnQuit)
        setKeepWidgetsOnQuit(v);
    if (const bool v = p.boolValue(Key::allowURLValues); v != m_allowURLValues)
        setAllowURLValues(v);
    if (const bool v = readHaptics(); v != m_hapticsEnabled)
        setHapticsEnabled(v);
    // Absent here can mean that the value came from the older key or a start flag, so it is kept.
    if (p.contains(Key::hasSeenGuide))
        if (const bool v = p.boolValue(Key::hasSeenGuide); v != m_hasSeenGuide)
            setHasSeenGuide(v);
    if (p.contains(Key::openWindowAtLaunch))
        if (const bool v = p.boolValue(Key::openWindowAtLaunch); v != m_openWindowAtLaunch)
            setOpenWindowAtLaunch(v);
}

QList<double> AppSettings::lockScreenFPSChoices()
{
    // Contains both rates that readAll can derive from the older key, 0 and 8.
    return {0, 8, 15, 30, 60};
}

QString AppSettings::guideKey()
{
    return Key::hasSeenGuide;
}

bool AppSettings::storedMoveNeedsShift()
{
    // Reads the standard store directly, so it works before any AppSettings exists and ignores a
    // different store passed to a constructor.
    return Preferences::standard().boolValue(Key::moveNeedsShift);
}

bool AppSettings::storedHideDockIcon()
{
    return Preferences::standard().boolValue(Key::hideDockIcon);
}

void AppSettings::setShowDesktopSwitch(std::function<void(bool)> apply)
{
    // Replaces an earlier hook and does not call the new one; it first runs at the next
    // setWidgetsOnlyOnShowDesktop. An empty function removes the hook.
    showDesktopSwitch() = std::move(apply);
}

// --- Interface language

QString AppSettings::storedLanguage()
{
    return storedLanguageIn(Preferences::standard());
}

QString AppSettings::languageAtLaunch()
{
    auto& slot = languageAtLaunchSlot();
    // The first call fixes the answer, so it has to come before the stored language can change.
    if (!slot)
        slot = storedLanguage();
    return *slot;
}

void AppSettings::applyLanguagePreference(const QString& language)
{
    applyLanguagePreference(language, Preferences::standard());
}

void AppSettings::applyLanguagePreference(const QString& language, Preferences& preferences)
{
    if (preferences.contains(Localization::oldLanguageListKey))
        preferences.remove(Localization::oldLanguageListKey);
    // "system" and an empty text remove the entry, so no choice of the app's own remains; "de" is
    // stored as a list with that one element.
    if (language == System || language.isEmpty())
        preferences.remove(Localization::languageListKey);
    else
        preferences.setValue(Localization::languageListKey, QStringList{language});
    preferences.sync();
}

void AppSettings::applyLanguagePreferenceAtStartup()
{
    // Called for its side effect: it records the launch language before anything else can change
    // it. The next line then brings the language list into line with the stored choice.
    languageAtLaunch();
    applyLanguagePreference(storedLanguage());
}

// --- Update launch

QString AppSettings::currentVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    // The fallback keeps the recorded version from being empty when the application has set none.
    return v.isEmpty() ? QStringLiteral("0") : v;
}

bool AppSettings::checkAndRecordUpdateLaunch()
{
    return checkAndRecordUpdateLaunch(Preferences::standard(), currentVersion());
}

// Meant to run once per launch. A second call would find the version that the first one wrote,
// return false and replace the remembered previous version with the current one.
bool AppSettings::checkAndRecordUpdateLaunch(Preferences& p, const QString& version)
{
    std::optional<QString> previous;
    // A null string means nothing was recorded, which differs from a recorded empty one. The read
    // must come before the new version is written below.
    if (const QString stored = p.stringValue(Key::lastLaunchedVersion); !stored.isNull())
        previous = stored;
    versionBeforeSlot() = previous;
    p.setValue(Key::lastLaunchedVersion, version);
    p.sync();
    bool updated = false;
    // Any difference counts, so going back from 2.1 to 2.0 is an update too. With no version
    // recorded, leftover settings tell an earlier installation from a first start.
    if (previous)
        updated = *previous != version;
    else
        updated = p.contains(Key::energyMode) || p.contains(Key::grid) || p.contains(Key::hasSeenGuideOld);
    if (updated) {
        // Set here and not cleared on later launches: the next start of the same version returns
        // false, yet hasUpdated still reads true.
        p.setValue(Key::hasUpdated, true);
        p.sync();
    }
    return updated;
}

bool AppSettings::hasUpdated()
{
    return hasUpdated(Preferences::standard(), QCoreApplication::arguments());
}

bool AppSettings::hasUpdated(Preferences& p, const QStringList& arguments)
{
    // Flags go before the stored mark, and "--new-user" wins if both are present.
    if (arguments.contains(QStringLiteral("--new-user")))
        return false;
    if (arguments.contains(QStringLiteral("--updated-user")))
        return true;
    return p.boolValue(Key::hasUpdated);
}

std::optional<QString> AppSettings::versionBeforeThisLaunch()
{
    return versionBeforeSlot();
}

void AppSettings::setVersionBeforeThisLaunch(std::optional<QString> version)
{
    versionBeforeSlot() = std::move(version);
}

QString AppSettings::lastVersionKey()
{
    return Key::lastLaunchedVersion;
}

// --- Relaunch

QStringList AppSettings::relaunchCommand(const QString& executablePath, qint64 pid)
{
    // $0 is the executable, $1 the process to outlive: both are arguments, so
    // no path is ever read as shell text.
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
            QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$0\""), executablePath,
            QString::number(pid)};
}

void AppSettings::relaunch()
{
    // The shell polls every 0.2 s until this process has ended and then becomes the new one, so
    // the two do not overlap. The executable is started without arguments, so flags of this run
    // are not carried over.
    QStringList command = relaunchCommand(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid());
    const QString program = command.takeFirst();
    // Quit only once the waiting shell has started; if it could not, the app keeps running rather
    // than vanish without a successor.
    if (!QProcess::startDetached(program, command))
        return;
    QCoreApplication::quit();
}

bool AppSettings::applyActivationPolicy(bool hideDockIcon, bool activateAfterChange)
{
    return DockPolicy::apply(hideDockIcon, activateAfterChange);
}

} // namespace qv
