#pragma once

#include "AnimationPace.h"
#include "EnergyMode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class Preferences;

// The application's observable store of general preferences, each backed by
// one "quorvane." key of the preference domain, plus three pieces of run-time
// state that are never stored (powerConstrained, appActive,
// configWindowVisible). Reading never writes: an absent key stays absent until
// its preference is first assigned. Main thread only.
//
// Every setter writes its key by the rule of its preference and emits the
// preference's change signal when the value differs.
class AppSettings : public QObject {
    Q_OBJECT
public:
    using EnergyMode = qv::EnergyMode;

    // A store over the standard preferences and this process's arguments.
    explicit AppSettings(QObject* parent = nullptr);
    // A store over the given domain with the given launch arguments (tests and
    // capture modes pass their own).
    AppSettings(Preferences& preferences, const QStringList& arguments, QObject* parent = nullptr);
    ~AppSettings() override;

    Preferences& preferences() const { return *m_prefs; }

    EnergyMode energyMode() const { return m_energyMode; }
    void setEnergyMode(EnergyMode mode);
    bool autoSaver() const { return m_autoSaver; }
    void setAutoSaver(bool on);
    bool alwaysAnimate() const { return m_alwaysAnimate; }
    void setAlwaysAnimate(bool on);
    bool powerConstrained() const { return m_powerConstrained; }
    void setPowerConstrained(bool on);
    bool lockScreenEnabled() const { return m_lockScreenEnabled; }
    void setLockScreenEnabled(bool on);
    double lockScreenFPS() const { return m_lockScreenFPS; }
    void setLockScreenFPS(double fps);
    bool hasSeenLockScreenIntro() const { return m_hasSeenLockScreenIntro; }
    void setHasSeenLockScreenIntro(bool on);
    bool hasSeenGuide() const { return m_hasSeenGuide; }
    void setHasSeenGuide(bool on);
    bool hasSeenLiveWidgetsHint() const { return m_hasSeenLiveWidgetsHint; }
    void setHasSeenLiveWidgetsHint(bool on);
    bool hideDockIcon() const { return m_hideDockIcon; }
    void setHideDockIcon(bool on);
    bool moveNeedsShift() const { return m_moveNeedsShift; }
    void setMoveNeedsShift(bool on);
    bool widgetsOnlyOnShowDesktop() const { return m_widgetsOnlyOnShowDesktop; }
    void setWidgetsOnlyOnShowDesktop(bool on);
    // true keeps the widgets on the desktop when quitting, false quits, none asks.
    std::optional<bool> keepWidgetsOnQuit() const { return m_keepWidgetsOnQuit; }
    void setKeepWidgetsOnQuit(std::optional<bool> keep);
    bool allowURLValues() const { return m_allowURLValues; }
    void setAllowURLValues(bool on);
    bool hapticsEnabled() const { return m_hapticsEnabled; }
    void setHapticsEnabled(bool on);
    bool openWindowAtLaunch() const { return m_openWindowAtLaunch; }
    void setOpenWindowAtLaunch(bool on);
    // A language code, or "system".
    QString appLanguage() const { return m_appLanguage; }
    void setAppLanguage(const QString& language);
    bool appActive() const { return m_appActive; }
    bool configWindowVisible() const { return m_configWindowVisible; }
    // Changes (and announces) only when the value differs.
    void setConfigWindowVisible(bool visible);

    // The mode in force: saver while autoSaver and powerConstrained are both
    // on, otherwise energyMode. What paces the desktop reads this.
    EnergyMode effectiveEnergyMode() const;
    // The clock period of the mode in force, in seconds and milliseconds.
    double tickInterval() const { return EnergyModes::tickInterval(effectiveEnergyMode()); }
    int tickIntervalMs() const { return EnergyModes::tickIntervalMs(effectiveEnergyMode()); }
    // The preview pace of the mode in force.
    AnimationPace previewPace() const { return EnergyModes::previewPace(effectiveEnergyMode()); }
    // Animating while covered by windows: only with alwaysAnimate in high mode.
    bool animatesWhenCovered() const;
    double lockScreenMotionFPS() const { return m_lockScreenFPS; }

    // Re-reads the keys the other process may change; assigns only what differs.
    void reloadFromOtherProcess();

    static QList<double> lockScreenFPSChoices();
    static QString guideKey();
    static bool storedMoveNeedsShift();
    static bool storedHideDockIcon();

    // The desktop layer installs what switching widgetsOnlyOnShowDesktop does
    // (the show-desktop watcher); called on every assignment.
    static void setShowDesktopSwitch(std::function<void(bool)> apply);

    // --- Process-wide operations (interface language, update launch, relaunch).

    // "quorvane.appLanguage", or "system" when absent.
    static QString storedLanguage();
    // The stored language as first asked for in this process.
    static QString languageAtLaunch();
    // Writes the application's language list (Localization::languageListKey):
    // removed for "system", otherwise exactly the one code. The list under the
    // old key is removed.
    static void applyLanguagePreference(const QString& language);
    static void applyLanguagePreference(const QString& language, Preferences& preferences);
    // Captures languageAtLaunch, then applies the stored language. Runs before
    // any text is looked up.
    static void applyLanguagePreferenceAtStartup();

    // The application's version text, "0" when it has none.
    static QString currentVersion();
    // Records this launch's version; true when it follows an update (or a
    // downgrade) of an installation that predates it.
    static bool checkAndRecordUpdateLaunch();
    static bool checkAndRecordUpdateLaunch(Preferences& preferences, const QString& version);
    // "--new-user" gives false, "--updated-user" true, else "quorvane.hasUpdated".
    static bool hasUpdated();
    static bool hasUpdated(Preferences& preferences, const QStringList& arguments);
    static std::optional<QString> versionBeforeThisLaunch();
    static void setVersionBeforeThisLaunch(std::optional<QString> version);
    static QString lastVersionKey();

    // Starts a waiting shell that starts this executable again once this
    // process has ended, then quits through the normal quit path. Nothing
    // happens when the shell cannot be started.
    static void relaunch();
    // The program and arguments relaunch() starts: the executable path and the
    // process id travel as arguments, never inside the shell text.
    static QStringList relaunchCommand(const QString& executablePath, qint64 pid);

    // Applies the taskbar policy (see DockPolicy); true when it is in force.
    static bool applyActivationPolicy(bool hideDockIcon, bool activateAfterChange);

signals:
    void energyModeChanged(qv::EnergyMode mode);
    void autoSaverChanged(bool on);
    void alwaysAnimateChanged(bool on);
    void powerConstrainedChanged(bool on);
    void lockScreenEnabledChanged(bool on);
    void lockScreenFPSChanged(double fps);
    void hasSeenLockScreenIntroChanged(bool on);
    void hasSeenGuideChanged(bool on);
    void hasSeenLiveWidgetsHintChanged(bool on);
    void hideDockIconChanged(bool on);
    void moveNeedsShiftChanged(bool on);
    void widgetsOnlyOnShowDesktopChanged(bool on);
    void keepWidgetsOnQuitChanged(std::optional<bool> keep);
    void allowURLValuesChanged(bool on);
    void hapticsEnabledChanged(bool on);
    void openWindowAtLaunchChanged(bool on);
    void appLanguageChanged(const QString& language);
    void appActiveChanged(bool active);
    void configWindowVisibleChanged(bool visible);
    // The mode in force changed (through energyMode, autoSaver or powerConstrained).
    void effectiveEnergyModeChanged(qv::EnergyMode mode);
    void animatesWhenCoveredChanged(bool on);

private:
    void readAll(const QStringList& arguments);
    void updateAppActive();
    bool windowCheck() const;
    // Runs `change`, then announces the derived values that moved.
    template <typename F>
    void withDerived(F&& change);

    EnergyMode readEnergyMode() const;
    bool readAutoSaver() const;
    bool readLockScreenEnabled() const;
    std::optional<bool> readKeepWidgetsOnQuit() const;
    bool readHaptics() const;

    QPointer<Preferences> m_prefs;
    EnergyMode m_energyMode = EnergyMode::balanced;
    bool m_autoSaver = true;
    bool m_alwaysAnimate = false;
    bool m_powerConstrained = false;
    bool m_lockScreenEnabled = true;
    double m_lockScreenFPS = 0;
    bool m_hasSeenLockScreenIntro = false;
    bool m_hasSeenGuide = false;
    bool m_hasSeenLiveWidgetsHint = false;
    bool m_hideDockIcon = false;
    bool m_moveNeedsShift = false;
    bool m_widgetsOnlyOnShowDesktop = false;
    std::optional<bool> m_keepWidgetsOnQuit;
    bool m_allowURLValues = false;
    bool m_hapticsEnabled = true;
    bool m_openWindowAtLaunch = true;
    QString m_appLanguage = QStringLiteral("system");
    bool m_appActive = false;
    bool m_configWindowVisible = true;
};

} // namespace qv
