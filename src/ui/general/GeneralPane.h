#pragma once

#include "GeneralModel.h"
#include "look/Theme.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

class QVBoxLayout;

namespace qv {

class AppSettings;
class InlineMenu;
class GridStore;
class LoginSwitch;
class PaneTabBar;
class SymbolMark;
class ThemeStore;
class TickCoordinator;

// What the Desktop and App pages work on. A capture leaves the backups and
// the login entry out, so that it never reads the user's.
struct GeneralEnvironment {
    GridStore* grid = nullptr;
    AppSettings* settings = nullptr;
    TickCoordinator* ticker = nullptr;
    ThemeStore* theme = nullptr; // the look's store, for the pages of Settings & Design
    std::function<void()> onShowDesktop;
    std::function<QList<AutoBackup::Entry>()> backups;
    std::function<void()> backupNow;
    std::function<void(const AutoBackup::Entry&)> restore;
    LoginItemService* login = nullptr;
    // Why power is short, as far as anything watches it.
    std::function<std::optional<GeneralModel::PowerReason>()> powerReason;
    // Whether this process runs split (agent or settings role).
    bool runningSplit = false;
    bool showAgentRow = false;
    bool showDesktopOption = false;
    bool live = true;

    // The stores of the running program, with its backups and login entry.
    static GeneralEnvironment standard(GridStore* grid, AppSettings* settings, TickCoordinator* ticker,
                                       std::function<void()> onShowDesktop);
};

// The application-wide preferences: the desktop half (starter widgets,
// ready-made desktops, showing the widgets, layout file and backups) and the
// app half (energy, language, taskbar, login, the guide).
class GeneralPane : public QWidget {
    Q_OBJECT
public:
    enum class Section { all, desktop, app };
    GeneralPane(Section section, GeneralEnvironment environment, const Theme& chrome, QWidget* parent = nullptr);
    ~GeneralPane() override;

    // Who opens the first-run guide from the guide row (the window installs it).
    static void setGuideOpener(std::function<void()> open);
    // The language row's menu for more than four choices: the chosen one checked.
    static InlineMenu* languageMenu(const QStringList& options, AppSettings* settings, const Theme& chrome);

    // The ready-made desktop whose question is open.
    const DesktopPreset* pendingPreset() const { return m_pending ? &*m_pending : nullptr; }
    void askPreset(const DesktopPreset& preset);
    QMessageBox* question() const { return m_question; }
    std::optional<int> starterResult() const { return m_starterResult; }
    void reloadBackups();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* halfPage(const char* name, const QList<QWidget*>& groups);
    QMessageBox* newQuestion(const QString& title, const QString& text, const char* name);
    QWidget* desktopPage();
    QWidget* appPage();
    QWidget* setUpGroup();
    QWidget* presetCard();
    QWidget* desktopGroup();
    QWidget* layoutGroup();
    QWidget* performanceGroup();
    QWidget* appGroup();
    void setUpDesktop();
    void refreshStarter();
    void refreshEnergy();
    void refreshLanguage();
    void confirmRestore(const AutoBackup::Entry& entry);
    void logPlace(const char* name, QWidget* root = nullptr);

    Section m_section;
    GeneralEnvironment m_env;
    Theme m_chrome;
    std::optional<int> m_starterResult;
    std::optional<DesktopPreset> m_pending;
    QPointer<QMessageBox> m_question;
    std::unique_ptr<LoginSwitch> m_login;
    QList<AutoBackup::Entry> m_entries;
    // Parts that follow the state.
    QWidget* m_starterDivider = nullptr;
    QWidget* m_undoRow = nullptr;
    QLabel* m_noRoom = nullptr;
    QVBoxLayout* m_backupList = nullptr;
    SymbolMark* m_explanationSymbols[3] = {};
    QLabel* m_explanationTexts[3] = {};
    QWidget* m_alwaysAnimate = nullptr;
    QLabel* m_alwaysAnimateLine = nullptr;
    QLabel* m_autoSaverLine = nullptr;
    QWidget* m_restartRow = nullptr;
    QList<std::function<void()>> m_refreshers;
};

} // namespace qv
