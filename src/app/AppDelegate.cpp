#include "AppDelegate.h"

#include "ActionsService.h"
#include "BusObject.h"
#include "InstanceService.h"
#include "SmartLayouts.h"
#include "desktop/DesktopController.h"
#include "desktop/ScreenTopologyWatcher.h"
#include "desktop/ShowDesktopWatcher.h"
#include "desktop/SurfaceViewModel.h"
#include "desktop/WidgetAction.h"
#include "layouts/TopologyMemory.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/InstanceBus.h"
#include "services/AgentCommand.h"
#include "services/AgentLink.h"
#include "services/CustomVariables.h"
#include "services/DesktopVisibility.h"
#include "services/ServicesLog.h"
#include "services/ShortcutActions.h"
#include "services/SourceReloader.h"
#include "services/URLCommandHandler.h"
#include "services/URLCommands.h"
#include "settings/Preferences.h" // before AppSettings.h, which needs the whole type
#include "settings/AppSettings.h"
#include "settings/PrefsSync.h"
#include "time/TickCoordinator.h"

#include <QApplication>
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
const QString kSettingsPage = QStringLiteral("quorvane.settings.page");
constexpr int kSelectDelayMs = 400;

// Closing the settings window ends the settings process.
class CloseWatcher : public QObject {
public:
    CloseWatcher(AppRole role, QObject* parent)
        : QObject(parent)
        , m_role(role)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && m_role == AppRole::Settings)
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        return QObject::eventFilter(watched, event);
    }

private:
    AppRole m_role;
};

// The desktop panels as the Shortcuts actions and the mailbox see them.
class ControllerVisibility : public DesktopVisibility {
public:
    ControllerVisibility(DesktopController& controller, QObject* parent)
        : DesktopVisibility(parent)
        , m_controller(&controller)
    {
    }
    bool isVisible() const override { return m_controller && m_controller->isVisible(); }
    void show() override
    {
        if (m_controller)
            m_controller->show();
    }
    void hide() override
    {
        if (m_controller)
            m_controller->hide();
    }

private:
    QPointer<DesktopController> m_controller;
};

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
    box.setTextFormat(Qt::PlainText);
    QPushButton* open = box.addButton(URLCommandHandler::blockedNoticeOpen(), QMessageBox::AcceptRole);
    box.addButton(URLCommandHandler::blockedNoticeLater(), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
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
    m_grid = std::make_unique<GridStore>();
    m_surface = std::make_unique<SurfaceViewModel>();
    m_settings = std::make_unique<AppSettings>();
}

AppDelegate::~AppDelegate()
{
    delete m_configWindow;
    if (m_desktop) {
        AppSettings::setShowDesktopSwitch({});
        ShowDesktopWatcher::shared().setDesktop(nullptr);
        ShowDesktopWatcher::shared().setEnabled(false);
    }
}

bool AppDelegate::configOnly() { return qEnvironmentVariable("QVX_CONFIG_ONLY") == QLatin1String("1"); }

std::optional<QString> AppDelegate::versionBefore(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--version-before"));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

void AppDelegate::exportBusInterfaces()
{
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
        m_busObject);
    if (!platform::InstanceBus::exportObject(kObjectPath, m_busObject))
        qCWarning(lcLaunch, "The actions service could not be put on the session bus.");
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_started)
        return;
    m_started = true;
    exportBusInterfaces();
    URLCommandHandler::setNoticePresenter(presentBlockedNotice);
    WidgetAction::setOwnLinkHandler([self = QPointer<AppDelegate>(this)](const QString& link) {
        if (self)
            self->open({link});
    });
    GridStore::setHighlightForwarder([](const QUuid& id) { AgentLink::shared().send(AgentCommand{AgentCommand::Highlight{id}}); });
    if (m_role == AppRole::Settings) {
        launchAsSettings();
        return;
    }
    PrefsSync::shared().start();
    QPointer<AppDelegate> self(this);
    AgentLink::shared().start([self](const AgentCommand& command) {
        if (self)
            self->handleAgentCommand(command);
    });
    observeNavigation();
    ScreenTopologyWatcher::shared().start();
    TopologyMemory::install();
    m_ticker->followEnergyMode(*m_settings);
    startDesktop();

    ShortcutActions& actions = ShortcutActions::shared();
    actions.theme = m_theme.get();
    actions.desktop = m_desktopVisibility;
    actions.grid = m_grid.get();
    actions.settings = m_settings.get();
    smartLayouts().start();
    actions.layouts = &smartLayouts();
    actions.openSettings = [self] {
        if (self)
            self->showConfigWindow();
    };
    if (!configOnly()) {
        ShowDesktopWatcher& watcher = ShowDesktopWatcher::shared();
        watcher.setDesktop(m_desktop.get());
        AppSettings::setShowDesktopSwitch([](bool on) {
            if (ShowDesktopWatcher::showsSetting())
                ShowDesktopWatcher::shared().setEnabled(on);
        });
        if (m_settings->widgetsOnlyOnShowDesktop() && ShowDesktopWatcher::showsSetting())
            watcher.setEnabled(true);
        else
            m_desktop->show();
    }
    qCInfo(lcLaunch, "started as %s", qPrintable(AppRoles::toString(m_role)));
}

void AppDelegate::startDesktop()
{
    m_desktop = std::make_unique<DesktopController>(*m_theme, *m_ticker, *m_grid, *m_surface, *m_settings);
    m_desktop->setTopology(&ScreenTopologyWatcher::shared());
    m_desktop->setWindowSystem(&platform::DesktopWindowSystem::current());
    m_desktopVisibility = new ControllerVisibility(*m_desktop, this);
    connect(m_desktop.get(), &DesktopController::editWidgetRequested, this, [](const QUuid& id, const QString& kind) {
        NoticeHub::shared().post(Notices::editWidget,
                                 {{QStringLiteral("id"), uuidText(id)}, {QStringLiteral("kind"), kind}});
    });
}

void AppDelegate::launchAsSettings()
{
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
    actions.theme = m_theme.get();
    actions.grid = m_grid.get();
    actions.settings = m_settings.get();
    actions.openSettings = [self] {
        if (self)
            self->showConfigWindow();
    };
    observeNavigation();
    watchAgent();
    AgentLink::shared().ensureAgentRunning();
    showConfigWindow();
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
    if (!handle || !handle->isExposed() || m_configWindow->isMinimized())
        bringForward(m_configWindow);
}

SmartLayouts& AppDelegate::smartLayouts()
{
    if (!m_smartLayouts)
        m_smartLayouts = std::make_unique<SmartLayouts>(*m_grid);
    return *m_smartLayouts;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_smartLayouts)
        m_smartLayouts->stop();
    if (m_role == AppRole::Agent)
        AgentLink::shared().send(AgentCommand{AgentCommand::Quit{}});
}

void AppDelegate::observeNavigation()
{
    NoticeHub& hub = NoticeHub::shared();
    hub.observe(Notices::openGlass, this, [this](const Notice&) {
        Preferences::standard().setValue(kSettingsPage, QStringLiteral("look"));
        if (m_role == AppRole::Agent) {
            AgentLink::shared().openSettings(AgentCommand{AgentCommand::SelectGlass{}});
            return;
        }
        showConfigWindow();
        postLater(Notices::selectGlass);
    });
    hub.observe(Notices::editWidget, this, [this](const Notice& notice) {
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

void AppDelegate::handleAgentCommand(const AgentCommand& command)
{
    ShortcutActions& actions = ShortcutActions::shared();
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, AgentCommand::Highlight>) {
                if (m_desktop)
                    m_desktop->show();
                m_grid->highlight(c.id);
            } else if constexpr (std::is_same_v<T, AgentCommand::SetVisible>) {
                actions.setWidgetsVisible(c.value);
            } else if constexpr (std::is_same_v<T, AgentCommand::Widget>) {
                if (const auto action = WidgetCommand::actionFromRaw(c.action))
                    actions.control(c.kind, *action, c.minutes);
            } else if constexpr (std::is_same_v<T, AgentCommand::Variable>) {
                CustomVariables::shared().set(c.value, c.name);
            } else if constexpr (std::is_same_v<T, AgentCommand::RefreshCustom>) {
                SourceReloader::shared().reload(c.widget);
            } else if constexpr (std::is_same_v<T, AgentCommand::ShowDesktop>) {
                if (m_desktop)
                    m_desktop->show();
            } else if constexpr (std::is_same_v<T, AgentCommand::CheckForUpdates>) {
                qCInfo(lcLaunch, "No update check: this build has no updater.");
            } else if constexpr (std::is_same_v<T, AgentCommand::QuitAll>) {
                QCoreApplication::quit();
            }
        },
        command.payload);
}

void AppDelegate::handleSettingsCommand(const AgentCommand& command)
{
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, AgentCommand::SelectWidget>) {
                showConfigWindow();
                postLater(Notices::selectWidget, {{QStringLiteral("id"), c.id}, {QStringLiteral("kind"), c.kind}});
            } else if constexpr (std::is_same_v<T, AgentCommand::SelectGlass>) {
                Preferences::standard().setValue(kSettingsPage, QStringLiteral("look"));
                showConfigWindow();
                postLater(Notices::selectGlass);
            } else if constexpr (std::is_same_v<T, AgentCommand::BringToFront>) {
                showConfigWindow();
            } else if constexpr (std::is_same_v<T, AgentCommand::Quit>) {
                QCoreApplication::quit();
            }
        },
        command.payload);
}

void AppDelegate::bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::showConfigWindow()
{
    if (m_role == AppRole::Agent) {
        AgentLink::shared().openSettings();
        return;
    }
    if (!m_configWindow) {
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("Quorvane"));
        window->setMinimumSize(800, 500);
        QSize size(1340, 940);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size());
        window->resize(size);
        window->installEventFilter(new CloseWatcher(m_role, window));
        m_configWindow = window;
    }
    bringForward(m_configWindow);
}

QWidget* AppDelegate::configWindow() const { return m_configWindow.data(); }

void AppDelegate::reopen() { showConfigWindow(); }

void AppDelegate::open(const QStringList& items)
{
    QTimer::singleShot(0, this, [this, items] { openOnLaterTurn(items); });
}

void AppDelegate::openOnLaterTurn(const QStringList& items)
{
    std::optional<QString> board;
    for (const QString& item : items) {
        const QUrl url(item);
        if (url.scheme().compare(URLCommands::scheme, Qt::CaseInsensitive) == 0) {
            const auto parsed = URLCommands::parse(item);
            if (const auto* error = std::get_if<URLCommandError>(&parsed)) {
                qCInfo(lcURL, "ignored link (%s)", qPrintable(error->description()));
                continue;
            }
            URLCommandHandler::shared().perform(std::get<URLCommand>(parsed));
        } else if (!board && url.isLocalFile()
                   && url.toLocalFile().endsWith(QLatin1String(".qvnboard"), Qt::CaseInsensitive)) {
            board = url.toLocalFile();
        }
    }
    if (board)
        qCInfo(lcLaunch, "A board file was not opened: this build cannot add shared boards yet.");
}

} // namespace qv
