#include "custom/runtime/CustomWidgetStore.h"
#include "ConfigWindowRoot.h"

#include "services/backup/AutoBackup.h"
#include "services/energy/AppEnergyMeter.h"
#include "ui/design/GlassIntro.h"

#include "SettingsWindow.h"
#include "model/GridStore.h"
#include "look/ThemeStore.h"
#include "model/NoticeHub.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"
#include "ui/sidebar/SidebarColumn.h"
#include "ui/sidebar/SidebarPlacement.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/notices/NoticeService.h"
#include "ui/notices/NoticeWindowParts.h"
#include "ui/notices/PromoSheet.h"

#include <QPointer>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

Q_LOGGING_CATEGORY(lcConfigRoot, "quorvane.ui")

namespace qv {

namespace {

ConfigWindowRoot::Environment& environmentSlot()
{
    static ConfigWindowRoot::Environment environment;
    return environment;
}

ConfigPanes::Factory& factorySlot()
{
    static ConfigPanes::Factory factory = &ConfigPanes::make;
    return factory;
}

ConfigSheets::Factory& sheetFactorySlot()
{
    static ConfigSheets::Factory factory = &ConfigSheets::make;
    return factory;
}

} // namespace

void ConfigWindowRoot::setEnvironment(Environment environment) { environmentSlot() = std::move(environment); }

const ConfigWindowRoot::Environment& ConfigWindowRoot::environment() { return environmentSlot(); }
void ConfigWindowRoot::setPaneFactory(ConfigPanes::Factory factory)
{
    factorySlot() = factory ? std::move(factory) : ConfigPanes::Factory(&ConfigPanes::make);
}

void ConfigWindowRoot::setSheetFactory(ConfigSheets::Factory factory)
{
    sheetFactorySlot() = factory ? std::move(factory) : ConfigSheets::Factory(&ConfigSheets::make);
}

ConfigWindowRoot::ConfigWindowRoot(std::function<void()> onShowDesktop, std::optional<ConfigSection> initialSelection,
                                   QWidget* parent)
    : ConfigWindowRoot(std::move(onShowDesktop), std::move(initialSelection), std::nullopt,
                       UI::WindowChrome::current().chrome(), parent)
{
    // The desktop's dark and contrast choices, followed while the window is open.
    connect(&UI::WindowChrome::current(), &UI::WindowChrome::changed, this,
            [this] { takeChrome(UI::WindowChrome::current().chrome()); });
}

ConfigWindowRoot* ConfigWindowRoot::makeStatic(const ConfigSection& section, bool dark, QWidget* parent)
{
    return new ConfigWindowRoot({}, std::nullopt, section, Theme::windowChrome(dark, false), parent);
}

ConfigWindowRoot::ConfigWindowRoot(std::function<void()> onShowDesktop, std::optional<ConfigSection> initialSelection,
                                   std::optional<ConfigSection> staticSelection, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_onShowDesktop(std::move(onShowDesktop))
    , m_dark(UI::WindowChrome::isDark(chrome))
    , m_chrome(chrome)
{
    const bool dark = m_dark;
    setObjectName(QStringLiteral("ConfigWindowRoot"));
    setMinimumSize(800, 500);
    const bool isStatic = staticSelection.has_value();
    // A picture reads the catalogue in its standard order and writes nothing.
    static SidebarPrefs* memoryPrefs = new SidebarPrefs(nullptr);
    SidebarPrefs& sidebarPrefs = isStatic ? *memoryPrefs : SidebarPrefs::shared();
    m_state = new ConfigWindowState(Preferences::standard(), isStatic ? nullptr : environmentSlot().settings, sidebarPrefs,
                                    staticSelection, this);
    ConfigWindowState::SheetRules rules;
    rules.available = [](ConfigWindowState::Sheet sheet) { return ConfigSheets::available(sheet); };
    rules.whatsNewPending = [] { return WhatsNew::isPending(); };
    if (!isStatic) {
        rules.dueNotice = [] { return NoticeWindow::dueSheetNotice(NoticeService::shared()); };
        rules.brimletPending = [] { return BrimletPromo::isPending(); };
        rules.halyardPending = [] { return HalyardPromo::isPending(); };
    }
    m_state->setSheetRules(rules);
    if (!isStatic) {
        m_state->setGlassIntroForced(GlassIntro::forced());
        const ConfigSection first = initialSelection.value_or(launchSection());
        qCInfo(lcConfigRoot, "settings content shows %s%s", first.kind == ConfigSection::Kind::widget ? "the widget " : "",
               qPrintable(first.title()));
        if (initialSelection)
            m_state->setInitialSelection(*initialSelection);
        else
            m_state->setInitialSelection(first);
    }
    const Environment& env = environmentSlot();
    if (!isStatic && env.grid && env.theme) {
        m_placement = new SidebarPlacement(*env.grid, sidebarPrefs, m_onShowDesktop, this);
    }
    SidebarColumn::Sources sources;
    if (env.grid && !isStatic) {
        GridStore* grid = env.grid;
        sources.instances = [grid] { return grid->layout().instances; };
    }
    if (CustomWidgetStore* custom = env.customWidgets; custom && !isStatic) {
        // The search lists the user's own widgets as they stand at each query.
        QPointer<CustomWidgetStore> store(custom);
        sources.customWidgets = [store] {
            QList<SidebarCustomWidget> found;
            if (store) {
                for (const CustomWidgetDefinition& d : store->widgets())
                    found.append({d.id, d.name, d.symbol});
            }
            return found;
        };
    }
    sources.pendingUpdate = env.pendingUpdate;
    m_sidebar = new SidebarColumn(*m_state, sidebarPrefs, sources, m_chrome, dark, this);
    m_sidebar->setPlacement(m_placement);
    m_sidebar->setStatic(isStatic);
    if (m_placement)
        m_sidebar->rebuild(); // rows get their drag now
    build();
    connect(m_state, &ConfigWindowState::selectionChanged, this, [this] {
        showPane();
        emit selectionChanged();
    });
    showPane();
    if (!isStatic) {
        // The pane's previews and clocks run while the window shows, whether
        // or not a tile is on the desktop.
        TickCoordinator::previewWhileShown(this, env.ticker);
        observeNotices();
        connect(m_state, &ConfigWindowState::sheetsChanged, this, &ConfigWindowRoot::syncSheets);
        followFocus();
        m_detail->insertWidget(0, new NoticeBannerHost(NoticeService::shared(), m_chrome, this));
        NoticeWindow::followSheet(*m_state, NoticeService::shared(), this, [this] { return m_chrome; });
    }
}

ConfigWindowRoot::~ConfigWindowRoot()
{
    for (QPointer<QWidget>& view : m_sheetViews)
        delete view.data();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (m_exposureWatch)
        m_exposureWatch->removeEventFilter(this);
}

void ConfigWindowRoot::paintChrome()
{
    // Every role, so that what the style draws from the palette (scroll
    // bars, fields) is in the chrome too.
    setPalette(UI::palette(m_chrome));
}

void ConfigWindowRoot::takeChrome(const Theme& chrome)
{
    if (chrome == m_chrome)
        return;
    QElapsedTimer took;
    took.start();
    const Theme from = m_chrome;
    m_chrome = chrome;
    m_dark = UI::WindowChrome::isDark(chrome);
    paintChrome();
    // Every widget of the window, and the sheets and questions drawn in its
    // chrome, takes the new colours where it stands: section, scroll
    // positions, the search and every draft stay as they are.
    const int reached = UI::spreadChrome(window(), from, chrome);
    const bool contrast = chrome == Theme::windowChrome(m_dark, true);
    qCInfo(lcConfigRoot, "settings window chrome %s, %s contrast: %d widgets in %lld ms", m_dark ? "dark" : "light",
           contrast ? "increased" : "standard", reached, took.elapsed());
}

void ConfigWindowRoot::build()
{
    paintChrome();
    setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_sidebar);
    m_detail = new QVBoxLayout;
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(0);
    columns->addLayout(m_detail, 1);
    applyWidth(width() > 0 ? width() : 1340);
}

ConfigSection ConfigWindowRoot::launchSection() { return ConfigWindowState::launchSection(QCoreApplication::arguments()); }

bool ConfigWindowRoot::isSettingsWindow(const QObject* object)
{
    const auto* window = qobject_cast<const SettingsWindow*>(object);
    return window && window->content() && window->content()->property(SettingsWindow::contentMarker).toBool();
}

void ConfigWindowRoot::select(const ConfigSection& section, std::optional<QUuid> instanceID)
{
    m_state->select(section, instanceID);
}

std::optional<QUuid> ConfigWindowRoot::focusedInstance() const { return m_bound ? m_bound : m_state->focusInstance(); }

void ConfigWindowRoot::showPane()
{
    const ConfigSection section = m_state->effectiveSection();
    // A pane keeps its state while its section stays; another kind gets a fresh one.
    if (m_pane && section == m_paneSection && m_state->focusInstance() == m_paneFocus
        && m_state->stackInDetail() == m_paneStack)
        return;
    if (m_pane) {
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_paneSection = section;
    m_paneFocus = m_state->focusInstance();
    m_paneStack = m_state->stackInDetail();
    QPointer<ConfigWindowState> state(m_state);
    auto openWidget = [state](const QString& kind, const QUuid& id) {
        if (state)
            state->select(ConfigSection::widget(kind), id);
    };
    const PaneResult result = factorySlot()(
        {section, m_state->focusInstance(), m_chrome, !m_state->isStatic(), m_onShowDesktop, m_dark, m_paneStack, openWidget,
         m_state});
    m_pane = result.widget;
    m_bound = result.boundInstance;
    if (!m_pane)
        return;
    m_detail->addWidget(m_pane, 1);
    // The section now shown, named by its title: what a session test reads.
    if (!m_state->isStatic())
        qCInfo(lcConfigRoot, "settings pane %s titled %s", qPrintable(m_pane->objectName()), qPrintable(ConfigPanes::title(section)));
    // Opened on one tile's settings (its Widget Settings…): the keyboard
    // starts at that tile's first control, not in the sidebar.
    if (m_paneFocus && !m_state->isStatic()) {
        for (QWidget* w = m_pane->nextInFocusChain(); w && m_pane->isAncestorOf(w); w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

void ConfigWindowRoot::applyWidth(qreal width)
{
    const qreal sidebar = ConfigColumns::sidebarWidth(width);
    if (sidebar == m_sidebarWidth && m_sidebar->width() == qRound(sidebar))
        return;
    m_sidebarWidth = sidebar;
    m_sidebar->setFixedWidth(qRound(sidebar));
    m_sidebar->setDensity(ConfigColumns::density(sidebar));
}

void ConfigWindowRoot::resizeEvent(QResizeEvent* event)
{
    applyWidth(event->size().width());
    QWidget::resizeEvent(event);
}

void ConfigWindowRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* w = window(); w != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        if (w != this)
            w->installEventFilter(this);
        m_fullScreen = w->isFullScreen();
    }
    if (!m_appeared) {
        m_appeared = true;
        m_state->appear();
    }
    // The energy meter measures the spans with the window closed.
    if (!m_state->isStatic() && !event->spontaneous()) {
        AppEnergyMeter::shared().windowOpened();
        // Opening the window is a moment the user is about to change things:
        // a daily backup that is due is written first.
        AutoBackup::runIfDue(QDateTime::currentDateTime());
    }
}

void ConfigWindowRoot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_state->isStatic() && !event->spontaneous())
        AppEnergyMeter::shared().windowClosed();
}

bool ConfigWindowRoot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        m_fullScreen = m_watchedWindow->isFullScreen();
    if (watched == m_exposureWatch && event->type() == QEvent::Expose && m_exposureWatch->isExposed()) {
        m_exposureWatch->removeEventFilter(this);
        m_exposureWatch = nullptr;
        QMetaObject::invokeMethod(this, &ConfigWindowRoot::syncSheets, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ConfigWindowRoot::followFocus()
{
    // A click on the window while a sheet is open (the window manager gave
    // the window the focus, or raised it over the sheet) brings the sheet up.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        const QWidget* host = window();
        if (focused && host != this && focused == host->windowHandle() && shownSheet())
            QMetaObject::invokeMethod(this, &ConfigWindowRoot::raiseSheet, Qt::QueuedConnection);
    });
}

void ConfigWindowRoot::observeNotices()
{
    NoticeHub& hub = NoticeHub::shared();
    for (const QString& name : {Notices::selectWidget, Notices::selectGlass, Notices::openLockScreen, Notices::openCustomWidgets,
                                Notices::openGuide, Notices::openPane}) {
        hub.observe(name, this, [this](const HubNotice& notice) { m_state->handleNotice(notice.name, notice.userInfo); });
    }
    // What's New asked for again while it shows comes to the front.
    hub.observe(Notices::openWhatsNew, this, [this](const HubNotice& notice) {
        m_state->handleNotice(notice.name, notice.userInfo);
        QMetaObject::invokeMethod(this, &ConfigWindowRoot::raiseSheet, Qt::QueuedConnection);
    });
}

// Shows the sheets the state opened and removes the ones it closed. A sheet
// waits until its window is mapped: a window manager reads the transient-for
// and modal hints when the sheet maps, and a sheet mapped before its window
// is stacked on its own, so the window comes up over it, blocked.
void ConfigWindowRoot::syncSheets()
{
    QWidget* host = window();
    const QWindow* hostHandle = host->windowHandle();
    const bool hostMapping = host->isVisible() && hostHandle && !hostHandle->isExposed();
    for (int i = 0; i < ConfigWindowState::sheetCount; ++i) {
        const auto sheet = ConfigWindowState::Sheet(i);
        QPointer<QWidget>& view = m_sheetViews[size_t(i)];
        if (m_state->isShown(sheet) && !view) {
            if (hostMapping) {
                watchHostExposure();
                continue;
            }
            const Environment& env = environmentSlot();
            const QColor accent = env.theme ? env.theme->themed().accent.toQColor() : m_chrome.accent.toQColor();
            ConfigSheets::SheetRequest request{sheet, *m_state, host, accent};
            if (sheet == ConfigWindowState::Sheet::firstRunGuide && !m_state->isStatic() && env.grid)
                request.setUpDesktop = guideSetUpDesktop(env.grid);
            view = sheetFactorySlot()(request);
            if (view) {
                // Hints first: the sheet maps as its window's modal dialog.
                if (view->isWindow() && host->windowHandle()) {
                    view->winId();
                    if (QWindow* handle = view->windowHandle())
                        handle->setTransientParent(host->windowHandle());
                }
                view->show();
                // A sheet takes the keyboard, also when the window it covers was
                // mapped after it and took the focus.
                QTimer::singleShot(150, view, [this] { raiseSheet(); });
            }
        } else if (!m_state->isShown(sheet) && view) {
            view->hide();
            view->deleteLater();
            view = nullptr;
        }
    }
}

// The guide ends at widgets: a finishing button pressed while no widget is
// placed places the starter desktop and shows it; placed widgets stay as
// they are.
std::function<void()> ConfigWindowRoot::guideSetUpDesktop(GridStore* grid)
{
    return [grid = QPointer<GridStore>(grid), show = m_onShowDesktop] {
        if (!grid || !grid->layout().instances.isEmpty())
            return;
        const int placed = grid->setUpMainDesktop();
        qCInfo(lcConfigRoot, "guide placed %d widgets", placed);
        if (placed > 0 && show)
            show();
    };
}

void ConfigWindowRoot::watchHostExposure()
{
    QWindow* handle = window()->windowHandle();
    if (!handle || handle == m_exposureWatch)
        return;
    if (m_exposureWatch)
        m_exposureWatch->removeEventFilter(this);
    m_exposureWatch = handle;
    handle->installEventFilter(this);
}

QWidget* ConfigWindowRoot::shownSheet() const
{
    for (const QPointer<QWidget>& view : m_sheetViews) {
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

bool ConfigWindowRoot::raiseSheet()
{
    QWidget* view = shownSheet();
    if (!view || !view->isWindow())
        return false;
    view->raise();
    view->activateWindow();
    return true;
}

} // namespace qv
