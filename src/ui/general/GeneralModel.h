#pragma once

#include "model/DesktopPreset.h"
#include "services/backup/AutoBackup.h"
#include "settings/EnergyMode.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class AppSettings;
class TickCoordinator;

// What the Desktop and App pages decide, apart from how they are drawn.
namespace GeneralModel {

// Columns of the ready-made desktops grid: as many as fit at 275 points or
// more with 10-point gaps, at least one.
int presetColumns(qreal width);

// A ready-made desktop's sample picture at `path`; none when it is missing or
// does not decode whole (a cut file would show half a picture).
QImage samplePicture(const QString& path);

// What each answer to a ready-made desktop's question places.
struct PresetAnswers {
    DesktopPreset::Placement adding;
    DesktopPreset::Placement replacing;
};
// The question asked before a ready-made desktop is placed: the widgets each
// answer places, and which kinds adding leaves out and why.
QString presetQuestion(const DesktopPreset* pending, int currentInstances,
                       const std::optional<PresetAnswers>& answers = std::nullopt);

// What stands under the "Set up Desktop" row.
enum class StarterLine { nothing, undoRow, noRoom };
StarterLine starterLine(std::optional<int> lastResult, bool starterRecorded);

// One listed automatic backup.
struct BackupRow {
    QString path;
    QString title;    // the backup's date and time
    QString subtitle; // "3 widgets"
};
QList<BackupRow> backupRows(const QList<AutoBackup::Entry>& entries);
// The automatic backups as the page lists them, read again only when a file
// of the folder changed (name, size or time): each read decodes every backup.
QList<AutoBackup::Entry> listedBackups();

// The language choices: "system" then the shipped ones; a segmented control
// up to four, a menu beyond.
QStringList languageOptions(const QStringList& supported);
bool languageUsesMenu(const QStringList& options);
bool languageNeedsRestart(const QString& chosen, const QString& atLaunch);

// The clock period the energy choices put in force, in seconds.
double tickInterval(const AppSettings& settings);
// Retunes the clock (when there is one) after an energy choice.
void retune(const AppSettings& settings, TickCoordinator* ticker);

// Why power counts as short, as the power watcher tells it.
struct PowerReason {
    std::optional<int> batteryPercent; // none: low-power mode
};
// The green status line under the automatic-saver switch; none when hidden.
std::optional<QString> autoSaverStatus(const AppSettings& settings, const std::optional<PowerReason>& reason);
// The amber line under the always-animate switch; none when hidden.
std::optional<QString> alwaysAnimateLine(const AppSettings& settings);
// The always-animate switch is offered only while High is chosen.
bool offersAlwaysAnimate(const AppSettings& settings);

// The agent-mode row offers a restart while the stored choice and the way
// this process runs differ.
inline bool agentRestartShown(bool stored, bool runningSplit) { return stored != runningSplit; }

} // namespace GeneralModel

// Launch at login as the App page sees it: a status, and turning it on or off.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual bool isEnabled() const = 0;
    // False with `error` set when the change failed.
    virtual bool registerItem(QString* error) = 0;
    virtual bool unregisterItem(QString* error) = 0;
    // The autostart entry of this executable.
    static LoginItemService& standard();
};

// The launch-at-login switch: follows the real state and puts a failed change
// back, writing one line to standard output.
class LoginSwitch {
public:
    using Output = std::function<void(const QString&)>;
    explicit LoginSwitch(LoginItemService& service, Output output = {});
    // Read when the row comes into view.
    void refresh();
    bool isOn() const { return m_on; }
    // The user flipped the switch.
    void set(bool on);

private:
    LoginItemService& m_service;
    Output m_output;
    bool m_on = false;
};

} // namespace qv
