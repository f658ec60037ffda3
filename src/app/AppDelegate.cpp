/*
 * Builds the application's stores, launches it in its role and routes requests between the
 * desktop, the tray, the session bus and the settings window. The constructor makes the stores;
 * applicationDidFinishLaunching installs the handlers both roles need, then starts the settings
 * role directly or hands the steps to LaunchSequence. The agent has no settings window and asks
 * for it through AgentLink; the settings role sends desktop requests back the same way. Many
 * callbacks hold a QPointer to the delegate and do nothing once it is gone.
 */
#include "AppDelegate.h"

#include "ActionsService.h"
#include "BoardDialogBoxes.h"
#include "liquid/DesktopWallpaper.h"
#include "tools/BoardPicture.h"
#include "ui/stacks/ShareLayoutCard.h"
#include "BusObject.h"
#include "InstanceService.h"
#include "LayoutStores.h"
#include "SmartLayouts.h"
#include "ShellHooks.h"
#include "services/toolbox/ToolboxService.h"
#include "services/ApplicationTileServices.h"
#include "services/updates/UpdateService.h"
#include "app/LockScreenLaunch.h"
#include "app/CalendarAccessPrompt.h"
#include "app/StackSources.h"
#include "desktop/DesktopController.h"
#include "desktop/LockScreenPreviewWindow.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "desktop/DesktopPlacementPort.h"
#include "desktop/LaunchDrawnMark.h"
#include "desktop/ShowDesktopWatcher.h"
#include "desktop/WidgetVisibility.h"
#include "desktop/SurfaceViewModel.h"
#include "model/WidgetAction.h"
#include "host/WidgetWallpaper.h"
#include "liquid/LiquidCache.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "layouts/SmartLayoutStatusShare.h"
#include "layouts/TopologyMemory.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/InstanceBus.h"
#include "platform/NoticeBus.h"
#include "platform/ResidentCode.h"
#include "platform/LoginItem.h"
#include "platform/TaskbarPresence.h"
#include "services/agentlink/AgentCommand.h"
#include "services/agentlink/AgentLink.h"
#include "custom/stores/CustomStores.h"
#include "app/CustomWidgetsSetup.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/AppPaths.h"
#include "services/shortcuts/DesktopVisibility.h"
#include "services/backup/LayoutShare.h"
#include "services/ServicesLog.h"
#include "services/shortcuts/ShortcutActions.h"
#include "services/custom/SourceReloader.h"
#include "services/shortcuts/URLCommandHandler.h"
#include "services/shortcuts/URLCommands.h"
#include "services/weather/WeatherService.h"
#include "services/personal/FocusCompanionProgress.h"
#include "services/sound/Alarm.h"
#include "settings/Preferences.h" // before AppSettings.h, which needs the whole type
#include "settings/AppSettings.h"
#include "settings/DockPolicy.h"
#include "settings/PrefsSync.h"
#include "time/TickCoordinator.h"
#include "services/backup/LayoutBackup.h"
#include "ui/design/GlassIntro.h"
#include "ui/design/SettingsPages.h"
#include "services/power/PowerWatcher.h"
#include "ui/about/AboutPane.h"
#include "ui/notices/AboutOutreachCards.h"
#include "ui/notices/NoticeService.h"
#include "ui/notices/NoticeWindowParts.h"
#include "ui/window/ConfigWindowRoot.h"
#include "ui/window/LocationQuestion.h"
#include "ui/window/QuitQuestion.h"
#include "ui/window/SettingsWindow.h"
#include "ui/layouts/LayoutProfilesPane.h"
#include "ui/tray/StatusBarController.h"
#include "ui/window/StandardBackupDialogs.h"
#include "ui/whatsnew/WhatsNew.h"

#include <QApplication>
#include <malloc.h>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

Q_LOGGING_CATEGORY(lcLaunch, "quorvane.launch")

namespace qv {

namespace {

const QString kObjectPath = QStringLiteral("/io/quorvane/Quorvane");
const QString kHideDockIcon = QStringLiteral("quorvane.hideDockIcon");
constexpr int kSelectDelayMs = 400;
constexpr int kHintDelayMs = 500;

// Reads the preference anew at each call. DockPolicy is given the function and not a value, so its
// later checks can follow a changed setting.
bool hideDockIconNow() { return Preferences::standard().boolValue(kHideDockIcon); }

// A call of a delegate action that does nothing once the delegate is gone.
std::function<void()> weakCall(QPointer<AppDelegate> self, void (AppDelegate::*action)())
{
    return [self, action] {
        if (self)
            (self.data()->*action)();
    };
}

void logDockReport(const QString& report) { qCWarning(lcLaunch, "%s", qPrintable(report)); }

void logConfigOnly()
{
    if (AppDelegate::configOnly())
        qCInfo(lcLaunch, "configuration only: the desktop and the hot key stay off");
}

// The widgets' visibility as the Shortcuts actions and the mailbox see it.
class ActionsVisibility : public DesktopVisibility {
public:
    ActionsVisibility(WidgetVisibility& owner, QObject* parent)
        : DesktopVisibility(parent)
        , m_owner(&owner)
    {
    }
    // With the owner gone the widgets count as hidden, and show and hide do nothing.
    bool isVisible() const override { return m_owner && m_owner->isVisible(); }
    void show() override
    {
        if (m_owner)
            m_owner->request(WidgetVisibility::Source::actions, true);
    }
    void hide() override
    {
        if (m_owner)
            m_owner->request(WidgetVisibility::Source::actions, false);
    }

private:
    QPointer<WidgetVisibility> m_owner;
};

// Callers show the settings window first and post after 400 ms, which gives new content time to
// start observing. The timer belongs to the application object, so the notice is posted even if
// the delegate is gone by then.
void postLater(const QString& name, const QVariantMap& userInfo = {})
{
    QTimer::singleShot(kSelectDelayMs, QCoreApplication::instance(),
                       [name, userInfo] { NoticeHub::shared().post(name, userInfo); });
}

void presentBlockedNotice(const QString& name)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(URLCommandHandler::blockedNoticeTitle());
    box.setText(URLCommandHandler::blockedNoticeTitle());
    box.setInformativeText(URLCommandHandler::blockedNoticeBody(name));
    // Keeps markup inside the name from being interpreted: it is shown as written.
    box.setTextFormat(Qt::PlainText);
    QPushButton* open = box.addButton(URLCommandHandler::blockedNoticeOpen(), QMessageBox::AcceptRole);
    box.addButton(URLCommandHandler::blockedNoticeLater(), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
    // Closing the box or choosing the other button changes nothing.
    if (box.clickedButton() == open)
        URLCommandHandler::openSwitch();
}

} // namespace

AppDelegate::AppDelegate(QStringList arguments, QObject* parent)
    : QObject(parent)
    , m_arguments(std::move(arguments))
    , m_role(AppRoles::current())
{
    m_theme = std::make_unique<ThemeStore>();
    m_ticker = std::make_unique<TickCoordinator>();
    // The registry knows the custom kinds before the grid keeps or drops their tiles.
    m_customWidgets = std::make_unique<CustomWidgetsSetup>();
    m_grid = std::make_unique<GridStore>();
    m_surface = std::make_unique<SurfaceViewModel>();
    m_settings = std::make_unique<AppSettings>();
    m_alarm = std::make_unique<Alarm>();
    m_focusProgress = std::make_unique<FocusCompanionProgress>();
    // Made before the custom stores, which take it by reference.
    m_notifier = std::make_unique<platform::FreedesktopNotifier>();
    m_customStores = std::make_unique<CustomStores>(Preferences::standard(), CustomVariables::shared(), *m_notifier,
                                                    AppPaths::appSupportDir());
    m_customWidgets->startRuntime(*m_customStores);
    // Both stores are passed as functions that make them. The profile store starts from the grid's
    // layout as it is when its function runs, so the grid must exist by then.
    m_layouts = std::make_unique<LayoutStores>(
        [this] { return std::make_unique<LayoutProfileStore>(std::nullopt, m_grid->layout()); },
        [] { return std::make_unique<SmartLayoutRuleStore>(); });
    m_placementPort = std::make_unique<DesktopPlacementPort>(*m_grid, *m_theme);
    PlacementPort::install(m_placementPort.get());
}

AppDelegate::~AppDelegate()
{
    // The window goes first because its content works on the grid, theme and settings, which are
    // members and are destroyed after this body. Deleting a null pointer is harmless when no
    // window was opened.
    delete m_configWindow;
    // The watcher and the switch are shared and outlive the delegate, so they are cut loose before
    // the visibility owner is destroyed. Without a desktop they were not connected to one.
    if (m_desktop) {
        LockScreenLaunch::stop();
        AppSettings::setShowDesktopSwitch({});
        ShowDesktopWatcher::shared().setVisibility(nullptr);
        ShowDesktopWatcher::shared().setEnabled(false);
    }
}

// Just the exact text 1 turns this on; an unset variable or another text such as "true" leaves it
// off.
bool AppDelegate::configOnly() { return qEnvironmentVariable("QVX_CONFIG_ONLY") == QLatin1String("1"); }

// Gives the argument after the flag: "--version-before 1.2" yields "1.2". A flag in last place has
// no value and yields nothing, as does a missing flag.
std::optional<QString> AppDelegate::versionBefore(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--version-before"));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

void AppDelegate::exportBusInterfaces()
{
    // Parent of both services below, which are therefore deleted with it.
    m_busObject = new BusObject(this);
    new ActionsService(ShortcutActions::shared(), m_busObject);
    QPointer<AppDelegate> self(this);
    new InstanceService(
        [self](const QStringList& items) {
            if (self)
                self->open(items);
        },
        [self] {
            if (self)
                self->reopen();
        },
        [self] {
            if (self)
                self->showWhatsNew();
        },
        m_busObject);
    // Exported after both services are attached, so the first call from the bus finds their
    // interfaces. A failure is logged and the launch goes on.
    if (!platform::InstanceBus::exportObject(kObjectPath, m_busObject))
        qCWarning(lcLaunch, "The actions service could not be put on the session bus.");
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The launch runs once; a repeated call would export the services and install the observers
    // again.
    if (m_started)
        return;
    m_started = true;
    exportBusInterfaces();
    // The session bus ends with the session: a process left without it would
    // serve nobody, and the pair would keep starting each other.
    platform::NoticeBus::shared().observeDisconnect(this, [] {
        qCInfo(lcLaunch, "the session bus is gone: ending");
        QCoreApplication::quit();
    });
    URLCommandHandler::setNoticePresenter(presentBlockedNotice);
    WeatherService::setConsentQuestion([](std::function<void(bool)> answer) { LocationQuestion::ask(std::move(answer)); });
    LayoutBackup::setDialogs(&standardBackupDialogs());
    // The application's own links take the same path as items opened from outside, so they too are
    // parsed on a later turn.
    WidgetAction::setOwnLinkHandler([self = QPointer<AppDelegate>(this)](const QString& link) {
        if (self)
            self->open({link});
    });
    // The agent answers this command in handleAgentCommand, where the widgets are shown before the
    // tile is highlighted.
    GridStore::setHighlightForwarder([](const QUuid& id) { AgentLink::shared().send(AgentCommand{AgentCommand::Highlight{id}}); });
    GlassIntro::decideAtLaunch(m_settings->preferences(), m_settings->hasSeenGuide());
    // This role leaves here, before LaunchSequence, and so makes no desktop, tray item or hot key.
    if (m_role == AppRole::Settings) {
        launchAsSettings();
        return;
    }
    // The sequence calls back into this object for its steps and uses the given timer for those it
    // puts off.
    LaunchSequence::run(*this, configOnly(), [](int ms, std::function<void()> later) {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(later));
    });
    qCInfo(lcLaunch, "started as %s", qPrintable(AppRoles::toString(m_role)));
}

void AppDelegate::startPrefsSync() { PrefsSync::shared().start(); }

void AppDelegate::configureNotices()
{
    hookNotices();
    NoticeService::shared().start();
}

// What the notice service asks of the application. The settings process sets
// them too, without starting the service: it shows the notices of the feed
// the agent last cached, and its own grid takes an added widget.
void AppDelegate::hookNotices()
{
    QPointer<AppDelegate> self(this);
    NoticeService& notices = NoticeService::shared();
    // The About section carries the notices of its place, the tip card and the wish form.
    AboutPane::setCardMaker([](const Theme& chrome) {
        return QList<QWidget*>{new AboutOutreachCards(NoticeService::shared(), chrome)};
    });
    notices.factsProvider = [self] {
        // One entry per tile, duplicates included: two tiles of one kind list it twice. Without a
        // delegate or grid the list is empty.
        QStringList kinds;
        if (self && self->m_grid)
            for (const WidgetInstance& instance : self->m_grid->layout().instances)
                kinds << instance.kind;
        return kinds;
    };
    notices.addWidgetHandler = [self](const QString& kind) {
        if (self && self->m_grid)
            self->m_grid->addFree(kind);
    };
    notices.openSettings = weakCall(self, &AppDelegate::showConfigWindow);
}

void AppDelegate::startMailbox()
{
    QPointer<AppDelegate> self(this);
    AgentLink::shared().start([self](const AgentCommand& command) {
        if (self)
            self->handleAgentCommand(command);
    });
}

void AppDelegate::applyDockPolicy()
{
    // The agent asks for the accessory policy whatever the preference says, and no re-checks are
    // set up for it.
    if (m_role == AppRole::Agent) {
        platform::TaskbarPresence::shared().request(platform::TaskbarPresence::Policy::accessory);
        return;
    }
    // The wish is applied and re-checked a few times, since windows opened
    // meanwhile may not follow it yet.
    const bool hide = hideDockIconNow();
    DockPolicy::keepChecking(&hideDockIconNow, &logDockReport, this);
    if (AppSettings::applyActivationPolicy(hide, false))
        return;
    qCWarning(lcLaunch, "Dock icon policy (hidden=%d) refused at launch — retrying", hide);
    // One more try on the next turn of the event loop, with the wish read at launch. A second
    // refusal is just logged.
    QTimer::singleShot(0, this, [hide] {
        if (AppSettings::applyActivationPolicy(hide, false))
            qCInfo(lcLaunch, "Dock icon policy retry: applied");
        else
            qCWarning(lcLaunch, "Dock icon policy retry: still refused");
    });
}

void AppDelegate::startUpdater()
{
    // Debian delivers updates through its package manager: no updater here.
    UpdateService::shared().start(nullptr);
}

void AppDelegate::startTopologyWatcher()
{
    ScreenTopologyWatcher::shared().start();
    TopologyMemory::install();
}

void AppDelegate::startLockScreen() { LockScreenLaunch::start(*m_theme, *m_ticker, *m_grid, *m_settings, tileServices()); }

// Put together anew for each caller. The custom stores are added here because the common set is
// not given them; the pointers stay the delegate's.
TileServices AppDelegate::tileServices() const
{
    TileServices services = ApplicationTileServices::forLiveTiles(m_alarm.get(), m_focusProgress.get());
    services.custom = m_customStores.get();
    return services;
}

void AppDelegate::startSmartLayouts()
{
    m_layouts->prepareSmartLayouts();
    // The Layouts page may have made this object already, without starting it. It is used again
    // here, so that both work on one coordinator.
    if (!m_smartLayouts)
        m_smartLayouts = std::make_unique<SmartLayouts>(m_layouts->profiles(), m_layouts->rules(), *m_grid);
    m_smartLayouts->start();
    // The settings process shows what the rules did here.
    if (m_role == AppRole::Agent && !m_layoutStatus) {
        // Made once, and in this role it follows the coordinator. The settings role makes its own
        // for reading, in installConfigContent.
        m_layoutStatus = std::make_unique<SmartLayoutStatusShare>();
        m_layoutStatus->follow(m_smartLayouts->coordinator());
    }
}

void AppDelegate::startPowerWatcher()
{
    // The clock follows the effective energy mode on its own (followEnergyMode).
    PowerWatcher::shared().onChange = [settings = m_settings.get()](bool constrained) {
        // The handler is in place before the watcher starts, so a change reported while starting
        // is not missed.
        settings->setPowerConstrained(constrained);
    };
    PowerWatcher::shared().start();
    // A keep-awake of the last run whose end lies ahead holds again; without
    // one stored, the toolbox's service is made only when a tile asks.
    if (Preferences::standard().contains(ToolboxService::awakeUntilKey))
        ToolboxService::shared().resumeAwake();
}

// Fetches the state as it stands now, while the handler in startPowerWatcher is told of it.
void AppDelegate::copyPowerState() { m_settings->setPowerConstrained(PowerWatcher::shared().isConstrained()); }

void AppDelegate::runBackupIfDue() { ShellHooks::runBackupIfDue(); }

void AppDelegate::setTickInterval() { m_ticker->followEnergyMode(*m_settings); }

void AppDelegate::createDesktop()
{
    m_desktop = std::make_unique<DesktopController>(*m_theme, *m_ticker, *m_grid, *m_surface, *m_settings);
    m_desktop->setTopology(&ScreenTopologyWatcher::shared());
    m_desktop->setWindowSystem(&platform::DesktopWindowSystem::current());
    m_desktop->stacks().setSources(StackSources::forApplication());
    CalendarAccessPrompt::install();
    // Live tiles get the alarm, the focus progress and the custom stores, the same set as the lock
    // screen.
    m_desktop->setTileServices(tileServices());
    // The lock-screen preview draws its tiles as pictures: no alarm, no live reading.
    LockScreenPreviewWindow::shared().setTileServices(ApplicationTileServices::forPreviews());
    // Needs the desktop it shows and hides, so it is made after it.
    m_visibility = std::make_unique<WidgetVisibility>(*m_desktop, ShowDesktopWatcher::showsSetting());
    // A child of the delegate that watches the owner through a QPointer, so it may outlive it.
    m_desktopVisibility = new ActionsVisibility(*m_visibility, this);
    // Posted to the hub and not handled here, because observeNavigation decides by role whether
    // the window opens in this process or the other one.
    connect(m_desktop.get(), &DesktopController::editWidgetRequested, this, [](const QUuid& id, const QString& kind) {
        NoticeHub::shared().post(Notices::editWidget,
                                 {{QStringLiteral("id"), uuidText(id)}, {QStringLiteral("kind"), kind}});
    });
}

void AppDelegate::createStatusBar()
{
    // The tray's item asks the session bus and the X server before it shows
    // (some 13 ms): it waits until the desktop's panels have drawn.
    LaunchDrawnMark::whenDrawn([self = QPointer<AppDelegate>(this)] {
        // The callback comes later, so it checks that the delegate still exists and that no tray
        // item was made meanwhile.
        if (self && !self->m_statusBar)
            self->makeStatusBar();
    });
}

void AppDelegate::makeStatusBar()
{
    QPointer<AppDelegate> self(this);
    TrayHooks hooks;
    hooks.openSettings = weakCall(self, &AppDelegate::showConfigWindow);
    // The hooks look at the members when they are called. Before the desktop and its visibility
    // exist they answer hidden and zero visitors.
    hooks.desktopVisible = [self] { return self && self->m_visibility && self->m_visibility->isVisible(); };
    hooks.setDesktopVisible = [self](bool visible) {
        if (self && self->m_visibility)
            self->m_visibility->request(WidgetVisibility::Source::tray, visible);
    };
    hooks.visitorCount = [self] { return self && self->m_desktop ? self->m_desktop->topology().visitorCount() : 0; };
    hooks.canUndo = [self] { return self && self->m_grid->canUndo(); };
    hooks.canRedo = [self] { return self && self->m_grid->canRedo(); };
    hooks.undo = weakCall(self, &AppDelegate::undo);
    hooks.redo = weakCall(self, &AppDelegate::redo);
    hooks.updaterRunning = [] { return UpdateService::shared().isRunning(); };
    hooks.availableUpdate = [] { return UpdateService::shared().availableVersion(); };
    hooks.checkForUpdates = [] { UpdateService::shared().checkForUpdates(); };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.hotKey = [] { return ShellHooks::hotKey(); };
    // Adds to the hooks before they are moved into the controller on the next line.
    NoticeWindow::fillTrayHooks(hooks, NoticeService::shared());
    m_statusBar = std::make_unique<StatusBarController>(std::move(hooks), Preferences::standard());
}

void AppDelegate::handShortcutActions()
{
    QPointer<AppDelegate> self(this);
    ShortcutActions& actions = ShortcutActions::shared();
    actions.theme = m_theme.get();
    // Goes through the adapter, so requests from the actions reach WidgetVisibility with their own
    // source.
    actions.desktop = m_desktopVisibility;
    actions.grid = m_grid.get();
    actions.settings = m_settings.get();
    actions.layouts = m_smartLayouts.get();
    actions.openSettings = [self] {
        if (self)
            self->showConfigWindow();
    };
    // Comes after the pointers are set, so that an action running from here on finds them.
    actions.handedOver();
}

void AppDelegate::showDesktop()
{
    // The first showing places the widgets and pushes overlaps apart: nothing
    // the user did, so nothing to undo. With widgets only on Show Desktop the
    // owner keeps them hidden and the watcher shows them instead.
    GridStore::Repairs placing(*m_grid);
    // The repairs object above is a named local so that it lasts until this request has returned.
    m_visibility->request(WidgetVisibility::Source::launch, true);
}

void AppDelegate::startHotKey()
{
    QPointer<WidgetVisibility> visibility(m_visibility.get());
    // The hot key passes no wanted state, unlike the launch and the tray, which pass true or
    // false.
    ShellHooks::startHotKey([visibility] {
        if (visibility)
            visibility->request(WidgetVisibility::Source::hotKey, std::nullopt);
    });
}

void AppDelegate::startShowDesktopWatcher()
{
    ShowDesktopWatcher& watcher = ShowDesktopWatcher::shared();
    // The watcher gets its visibility owner before it may be enabled below, so it has one to work
    // with from the start.
    watcher.setVisibility(m_visibility.get());
    // The switch acts just where the setting is offered, the same condition as for enabling at
    // launch.
    AppSettings::setShowDesktopSwitch([](bool on) {
        if (ShowDesktopWatcher::showsSetting())
            ShowDesktopWatcher::shared().setEnabled(on);
    });
    if (m_settings->widgetsOnlyOnShowDesktop() && ShowDesktopWatcher::showsSetting())
        watcher.setEnabled(true);
}

bool AppDelegate::launchedAsLoginItem()
{
    // Looked up at the first question and kept, so later callers get the same answer.
    if (!m_launchedAsLoginItem)
        m_launchedAsLoginItem = platform::LoginItem::launchedAsLoginItem(m_arguments);
    return *m_launchedAsLoginItem;
}

bool AppDelegate::firstLaunchAfterUpdate()
{
    // The check also records this launch, so asking again might give another answer. The first
    // result is kept for every later caller.
    if (!m_firstLaunchAfterUpdate)
        m_firstLaunchAfterUpdate = AppSettings::checkAndRecordUpdateLaunch();
    return *m_firstLaunchAfterUpdate;
}

// The settings window opens for a pending What's New even when it would not otherwise.
bool AppDelegate::whatsNewPending() { return WhatsNew::isPending(); }

bool AppDelegate::shouldOpenWindowAtLaunch()
{
    LaunchSequence::WindowInputs inputs;
    inputs.arguments = m_arguments;
    inputs.configOnly = configOnly();
    inputs.launchedAsLoginItem = launchedAsLoginItem();
    inputs.openWindowAtLaunch = m_settings->openWindowAtLaunch();
    // Passed as a function, so the check and the recording that comes with it happen just when the
    // sequence asks.
    inputs.firstLaunchAfterUpdate = [this] { return firstLaunchAfterUpdate(); };
    return LaunchSequence::shouldOpenWindow(inputs);
}

void AppDelegate::openWindowAtLaunch()
{
    logConfigOnly();
    showConfigWindow();
    // Activates after the window exists, so that there is something to bring forward.
    platform::TaskbarPresence::shared().activate();
}

void AppDelegate::launchedQuietly()
{
    logConfigOnly();
    qCInfo(lcLaunch, "launched quietly (login item or window-at-launch off)");
}

void AppDelegate::observeDockIconSetting()
{
    connect(m_settings.get(), &AppSettings::hideDockIconChanged, this, [this](bool) {
        if (m_configWindow)
            m_configWindow->present();
        // Starts the checks for the new wish, with or without an open window.
        DockPolicy::keepChecking(&hideDockIconNow, &logDockReport, this);
    });
}

void AppDelegate::launchAsSettings()
{
    // Taken over before the window is made further down, so that its content can already rely on
    // it.
    if (const std::optional<QString> before = versionBefore(m_arguments))
        AppSettings::setVersionBeforeThisLaunch(before);
    PrefsSync::shared().start();
    QPointer<AppDelegate> self(this);
    AgentLink::shared().start([self](const AgentCommand& command) {
        if (self)
            self->handleSettingsCommand(command);
    });
    m_ticker->followEnergyMode(*m_settings);

    ShortcutActions& actions = ShortcutActions::shared();
    // The settings role has no desktop and starts no smart layouts, so those two pointers stay
    // unset, unlike in handShortcutActions.
    actions.theme = m_theme.get();
    actions.grid = m_grid.get();
    actions.settings = m_settings.get();
    actions.openSettings = [self] {
        if (self)
            self->showConfigWindow();
    };
    actions.handedOver();
    observeNavigation();
    hookNotices();
    // The watch is set before the agent is started, so an agent that ends at once is noticed too.
    watchAgent();
    AgentLink::shared().ensureAgentRunning();
    showConfigWindow();
    // Two looks, after 0.3 s and after 1 s, catch a window that was shown but did not reach the
    // screen at first.
    QTimer::singleShot(300, this, &AppDelegate::frontCheck);
    QTimer::singleShot(1000, this, &AppDelegate::frontCheck);
    qCInfo(lcLaunch, "started as settings");
}

void AppDelegate::watchAgent()
{
    // An agent that ends is started again a second later (within the
    // mailbox's restart limit).
    platform::InstanceBus::watchVanish(AgentLink::mainBusName(), this, [] { AgentLink::shared().agentEnded(); });
}

void AppDelegate::frontCheck()
{
    if (!m_configWindow || m_role != AppRole::Settings)
        return;
    const QWindow* handle = m_configWindow->windowHandle();
    // A window that is already exposed and not minimised is left alone, so the second check does
    // not raise it again without need.
    if (!handle || !handle->isExposed() || m_configWindow->isMinimized())
        m_configWindow->present();
}

void AppDelegate::applicationWillTerminate()
{
    // The last values of the history since its last save, and answers still being written.
    m_customStores->flush();
    // Absent when the launch made no smart layouts and the Layouts page was not opened.
    if (m_smartLayouts)
        m_smartLayouts->stop();
    // Only a running settings process is told: a command left in its inbox
    // would end the next one started within the minute.
    if (m_role == AppRole::Agent && platform::InstanceBus::hasOwner(AgentLink::settingsBusName()))
        AgentLink::shared().send(AgentCommand{AgentCommand::Quit{}});
}

void AppDelegate::observeNavigation()
{
    NoticeHub& hub = NoticeHub::shared();
    hub.observe(Notices::openGlass, this, [this](const HubNotice&) {
        // The page is stored before the window is asked for, so that content built afterwards can
        // open on it.
        Preferences::standard().setValue(SettingsPages::pageKey, SettingsPages::raw(SettingsPage::look));
        if (m_role == AppRole::Agent) {
            AgentLink::shared().openSettings(AgentCommand{AgentCommand::SelectGlass{}});
            return;
        }
        // Reached when this process owns the window; the selection follows by notice once the
        // window is up.
        showConfigWindow();
        postLater(Notices::selectGlass);
    });
    hub.observe(Notices::editWidget, this, [this](const HubNotice& notice) {
        const QString id = Notices::text(notice.userInfo, QStringLiteral("id"));
        const QString kind = Notices::text(notice.userInfo, QStringLiteral("kind"));
        if (m_role == AppRole::Agent) {
            // An id that is no UUID selects the kind without an instance.
            const QString sent = uuidFromText(id) ? id : QString();
            AgentLink::shared().openSettings(AgentCommand{AgentCommand::SelectWidget{sent, kind}});
            return;
        }
        showConfigWindow();
        postLater(Notices::selectWidget, {{QStringLiteral("id"), id}, {QStringLiteral("kind"), kind}});
    });
}

// Runs the branch whose type matches the payload, chosen at compile time for each alternative. A
// command without a branch here has no effect.
void AppDelegate::handleAgentCommand(const AgentCommand& command)
{
    ShortcutActions& actions = ShortcutActions::shared();
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, AgentCommand::Highlight>) {
                // Shows the widgets first, since a highlight on hidden ones would not be seen.
                // There may be no visibility owner yet, and the highlight is still passed on.
                if (m_visibility)
                    m_visibility->request(WidgetVisibility::Source::actions, true);
                m_grid->highlight(c.id);
            } else if constexpr (std::is_same_v<T, AgentCommand::SetVisible>) {
                actions.setWidgetsVisible(c.value);
            } else if constexpr (std::is_same_v<T, AgentCommand::Widget>) {
                // An action name that is not known gives no value, and the command is dropped
                // without an error.
                if (const auto action = WidgetCommand::actionFromRaw(c.action))
                    actions.control(c.kind, *action, c.minutes);
            } else if constexpr (std::is_same_v<T, AgentCommand::Variable>) {
                m_customStores->variables().set(c.value, c.name);
            } else if constexpr (std::is_same_v<T, AgentCommand::RefreshCustom>) {
                SourceReloader::shared().reload(c.widget);
            } else if constexpr (std::is_same_v<T, AgentCommand::ShowDesktop>) {
                if (m_visibility)
                    m_visibility->request(WidgetVisibility::Source::actions, true);
            } else if constexpr (std::is_same_v<T, AgentCommand::CheckForUpdates>) {
                UpdateService::shared().checkForUpdates();
            } else if constexpr (std::is_same_v<T, AgentCommand::QuitAll>) {
                QCoreApplication::quit();
            }
        },
        command.payload);
}

// The counterpart for the settings role, built the same way: commands without a branch are
// ignored.
void AppDelegate::handleSettingsCommand(const AgentCommand& command)
{
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, AgentCommand::SelectWidget>) {
                showConfigWindow();
                // The id travels as text and may be empty: the agent sends an empty one when it
                // had no valid UUID, and the kind alone is selected.
                postLater(Notices::selectWidget, {{QStringLiteral("id"), c.id}, {QStringLiteral("kind"), c.kind}});
            } else if constexpr (std::is_same_v<T, AgentCommand::SelectGlass>) {
                Preferences::standard().setValue(SettingsPages::pageKey, SettingsPages::raw(SettingsPage::look));
                showConfigWindow();
                postLater(Notices::selectGlass);
            } else if constexpr (std::is_same_v<T, AgentCommand::BringToFront>) {
                showConfigWindow();
            } else if constexpr (std::is_same_v<T, AgentCommand::ShowWhatsNew>) {
                showWhatsNew();
            } else if constexpr (std::is_same_v<T, AgentCommand::Quit>) {
                // Ends the process without the quit question.
                QCoreApplication::quit();
            }
        },
        command.payload);
}

void AppDelegate::showConfigWindow()
{
    if (m_role == AppRole::Agent) {
        AgentLink::shared().openSettings();
        return;
    }
    // Opening the window ends the state keepWidgets set up: the Dock policy returns to the user's
    // preference, and the next quit may ask again.
    if (m_keptWidgetsInMenuBar) {
        m_keptWidgetsInMenuBar = false;
        AppSettings::applyActivationPolicy(hideDockIconNow(), false);
    }
    if (m_configWindow) {
        // A closed window is kept while its content may have been released, so the content is made
        // again before the window shows.
        if (!m_configWindow->hasContent())
            installConfigContent();
        m_configWindow->present();
        return;
    }
    QPointer<AppDelegate> self(this);
    MainMenuHandler handler;
    handler.requestQuit = weakCall(self, &AppDelegate::requestQuit);
    handler.canUndo = [self] { return self && self->m_grid->canUndo(); };
    handler.canRedo = [self] { return self && self->m_grid->canRedo(); };
    handler.undo = weakCall(self, &AppDelegate::undo);
    handler.redo = weakCall(self, &AppDelegate::redo);
    handler.exportLayout = ShellHooks::exportLayout();
    handler.importLayout = ShellHooks::importLayout();
    auto* window = new SettingsWindow(std::move(handler), Preferences::standard());
    // Stored before the content is installed, because installConfigContent sets it through this
    // member.
    m_configWindow = window;
    installConfigContent();
    window->restoreFrame();
    // Undo and redo depend on the grid's history, so the menus are checked again at each change to
    // it.
    connect(m_grid.get(), &GridStore::historyRevisionChanged, window, &SettingsWindow::validateMenus);
    connect(window, &SettingsWindow::seenChanged, this, [this](bool seen) { m_settings->setConfigWindowVisible(seen); });
    connect(window, &SettingsWindow::closed, this, &AppDelegate::configWindowClosed);
    window->present();
    // Set once by hand after showing, so the setting is right even if no change was signalled.
    m_settings->setConfigWindowVisible(window->isSeen());
}

void AppDelegate::installConfigContent()
{
    QPointer<AppDelegate> self(this);
    auto onShowDesktop = [self] {
        if (!self)
            return;
        // The desktop runs in the agent, so the settings role sends a command. Elsewhere the
        // visibility owner in this process is asked directly.
        if (self->m_role == AppRole::Settings)
            AgentLink::shared().send(AgentCommand{AgentCommand::ShowDesktop{}});
        else if (self->m_visibility)
            self->m_visibility->request(WidgetVisibility::Source::actions, true);
    };
    // The Layouts page works on this process's stores; in the settings role
    // the coordinator is made for it without starting the automation.
    LayoutProfilesPane::setLiveStores([self]() -> LayoutsPaneStores {
        if (!self)
            return {};
        self->m_layouts->prepareSmartLayouts();
        if (!self->m_smartLayouts)
            self->m_smartLayouts =
                std::make_unique<SmartLayouts>(self->m_layouts->profiles(), self->m_layouts->rules(), *self->m_grid);
        // The pointers are borrowed: the delegate owns the stores, and once it is gone the
        // function above returns an empty set.
        LayoutsPaneStores stores{&self->m_layouts->profiles(), &self->m_layouts->rules(),
                                 &self->m_smartLayouts->coordinator(), self->m_grid.get()};
        // The rules run in the agent: the page's status line is the agent's.
        if (self->m_role == AppRole::Settings) {
            if (!self->m_layoutStatus)
                self->m_layoutStatus = std::make_unique<SmartLayoutStatusShare>();
            stores.agentStatus = self->m_layoutStatus.get();
        }
        return stores;
    });
    ConfigWindowRoot::Environment environment;
    environment.grid = m_grid.get();
    environment.theme = m_theme.get();
    environment.settings = m_settings.get();
    environment.ticker = m_ticker.get();
    environment.customWidgets = &m_customWidgets->store();
    environment.pendingUpdate = [] { return UpdateService::shared().pendingVersion(); };
    ConfigWindowRoot::setEnvironment(std::move(environment));
    ShareLayoutCard::Services share;
    share.render = [](const LayoutShare::Board& board, ThemeStore* theme, TickCoordinator* ticker, const QString& path,
                      double scale, QString* why) {
        // The user's own wallpaper behind the tiles, as the footer promises.
        return BoardPicture::render(board, theme, ticker, path, scale,
                                    DesktopWallpaper::thumbnail(BoardPicture::desktopPicturePixels), why);
    };
    share.dialogs = [] { return std::unique_ptr<BoardDialogs>(new BoardDialogBoxes); };
    ShareLayoutCard::setServices(std::move(share));
    std::optional<ConfigSection> section = ConfigSection::fromEnvironment();
    // Without a section of the host's own the first window opens on the launch
    // section; later ones return to the last one shown.
    const bool launch = !m_configShownOnce && QCoreApplication::arguments().contains(QStringLiteral("--open-pane"));
    if (!section && !launch)
        section = ConfigWindowRoot::lastSelection();
    // Content rebuilt after a release counts as a later opening. With "--open-pane" the first
    // build gets no section, and the second returns to the last selection.
    m_configShownOnce = true;
    m_configWindow->setContent(new ConfigWindowRoot(onShowDesktop, section));
}

void AppDelegate::configWindowClosed()
{
    if (m_role == AppRole::Settings) {
        // The settings process lives as long as its window. Quitting on the next turn lets the
        // close in progress finish first.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        return;
    }
    QPointer<AppDelegate> self(this);
    // The hint waits half a second after the close, and is skipped if the tray item has not been
    // made.
    QTimer::singleShot(kHintDelayMs, this, [self] {
        if (self && self->m_statusBar)
            self->m_statusBar->showHintIfPending();
    });
    // On the next turn, so that a window shown again at once keeps its content.
    QTimer::singleShot(0, this, [self] {
        // The state is looked at again on this turn: the window may be gone, shown once more or
        // already emptied.
        if (!self || !self->m_configWindow || self->m_configWindow->isVisible() || !self->m_configWindow->hasContent())
            return;
        // The order matters. The content goes first because its widgets may still use the caches,
        // then the caches are cleared, and last the heap is trimmed, which can give back just what
        // has been freed by then.
        self->m_configWindow->releaseContent();
        LiquidCache::shared().clear();
        WidgetWallpaper::clearCaches();
        ::malloc_trim(0); // hands the freed pages back to the system
        platform::ResidentCode::release(); // and the pages of the window's code
        qCInfo(lcLaunch, "settings content released");
    });
}

void AppDelegate::undo() { m_grid->undo(); }

void AppDelegate::redo() { m_grid->redo(); }

void AppDelegate::requestQuit()
{
    // The widgets belong to the agent, so ending this process does not remove them and needs no
    // question.
    if (m_role == AppRole::Settings) {
        QCoreApplication::quit();
        return;
    }
    // The question is asked within this call, and a second quit request arriving while it is open
    // must not open another.
    if (m_quitPromptOpen)
        return;
    // Asks just when there are widgets to lose and they are not already being kept. After
    // keepWidgets the next request therefore quits for good, as does one with an empty grid.
    if (!m_keptWidgetsInMenuBar && !m_grid->layout().instances.isEmpty()) {
        // Three cases: no stored answer asks, true keeps the widgets, and false falls through to
        // the quit at the end.
        const std::optional<bool> keep = m_settings->keepWidgetsOnQuit();
        if (keep && *keep) {
            keepWidgets();
            return;
        }
        if (!keep) {
            m_quitPromptOpen = true;
            const QuitQuestion::Answer answer = QuitQuestion::ask(m_configWindow);
            m_quitPromptOpen = false;
            if (answer == QuitQuestion::Answer::keep) {
                m_settings->setKeepWidgetsOnQuit(true);
                keepWidgets();
            } else if (answer == QuitQuestion::Answer::quit) {
                m_settings->setKeepWidgetsOnQuit(false);
                QCoreApplication::quit();
            }
            // An answer other than keep or quit stores nothing and leaves the application running.
            return;
        }
    }
    QCoreApplication::quit();
}

void AppDelegate::keepWidgets()
{
    // Remembered so that showConfigWindow can undo the accessory policy requested below, and so
    // that a further quit request is not turned into keeping again.
    m_keptWidgetsInMenuBar = true;
    if (m_configWindow)
        m_configWindow->close();
    platform::TaskbarPresence::shared().request(platform::TaskbarPresence::Policy::accessory);
}

QWidget* AppDelegate::configWindow() const { return m_configWindow.data(); }

void AppDelegate::reopen() { showConfigWindow(); }

// A later launch's "--whats-new": the settings window with What's New over
// it (in the settings process when the desktop runs apart from it); asked
// again while it shows, it only comes to the front.
void AppDelegate::showWhatsNew()
{
    if (m_role == AppRole::Agent) {
        AgentLink::shared().openSettings(AgentCommand{AgentCommand::ShowWhatsNew{}});
        return;
    }
    qCInfo(lcLaunch, "What's New was asked for by a later launch");
    showConfigWindow();
    postLater(Notices::openWhatsNew);
}

void AppDelegate::open(const QStringList& items)
{
    // Put off by one turn, so that the caller, such as a bus call, returns before a link is
    // carried out or a dialog opens. The list is copied into the timer.
    QTimer::singleShot(0, this, [this, items] { openOnLaterTurn(items); });
}

// Links are carried out in their order. Of the board files the first is taken, and it is offered
// after the loop: with link A, board 1, board 2 and link B, both links run and then board 1 is
// offered.
void AppDelegate::openOnLaterTurn(const QStringList& items)
{
    std::optional<QString> board;
    for (const QString& item : items) {
        const QUrl url(item);
        if (url.scheme().compare(URLCommands::scheme, Qt::CaseInsensitive) == 0) {
            const auto parsed = URLCommands::parse(item);
            if (const auto* error = std::get_if<URLCommandError>(&parsed)) {
                qCInfo(lcURL, "ignored link (%s)", qPrintable(error->description()));
                // A link that cannot be parsed is skipped and the rest still run. The log gets the
                // kind of error, not the link.
                continue;
            }
            URLCommandHandler::shared().perform(std::get<URLCommand>(parsed));
        } else if (!board && url.isLocalFile()
                   && url.toLocalFile().endsWith(QLatin1String(".qvnboard"), Qt::CaseInsensitive)) {
            board = url.toLocalFile();
        }
    }
    // Offered after the loop, so its dialogs do not hold up links that came later in the list.
    if (board) {
        BoardDialogBoxes dialogs;
        LayoutShare::offer(*board, grid(), theme(), dialogs);
    }
}

} // namespace qv
