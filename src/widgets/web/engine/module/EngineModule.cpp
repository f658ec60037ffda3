#include "widgets/web/engine/WebEngineModule.h"
#include "platform/ModuleEntry.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QSaveFile>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>
#include <QtPlugin>
#include <cstdio>

Q_LOGGING_CATEGORY(lcWeb, "quorvane.web")
// Off unless asked for: the live check waits for a page its clicks can reach.
Q_LOGGING_CATEGORY(lcWebLoads, "quorvane.web.loads", QtWarningMsg)

namespace qv {

namespace {

WebEngineHooks g_hooks;

// The navigation policy and the engine's defaults made safe: only http(s)
// navigations, link clicks only when allowed, no windows, no dialogs, no file
// choosers, every permission denied, no full screen.
class PolicyPage : public QWebEnginePage {
public:
    PolicyPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
    {
        setBackgroundColor(Qt::transparent);
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
        connect(this, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo& info) {
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                qCWarning(lcWeb, "web: %s", qPrintable(info.errorString()));
        });
        QWebEngineSettings* s = settings();
        // Every scheme reaches the policy below, which refuses (and notes) all
        // but http(s): none is ever handed to another program.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    }

    bool interactive = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override
    {
        if (url.scheme().isEmpty())
            return false;
        if (g_hooks.allowedScheme && g_hooks.allowedScheme(url))
            return type != NavigationTypeLinkClicked || interactive;
        qCInfo(lcWeb, "web: refused %s navigation", qPrintable(url.scheme().toLower()));
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    // The page's own messages are its content: never in the log. The engine
    // stops a web page's file: links before any navigation and says so only here.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int, const QString&) override
    {
        static const QString blocked = QStringLiteral("Not allowed to load local resource: ");
        if (level == ErrorMessageLevel && message.startsWith(blocked)) {
            const QUrl target(message.mid(blocked.size()).trimmed());
            if (!target.scheme().isEmpty())
                qCInfo(lcWeb, "web: refused %s navigation", qPrintable(target.scheme().toLower()));
        }
    }
};

QWebEngineProfile* memoryProfile(QObject* parent)
{
    // No storage name: off the record, nothing on disk.
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

class EnginePane final : public QWidget, public WebEnginePane {
public:
    explicit EnginePane(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        m_profile = memoryProfile(this);
        m_view = new QWebEngineView(this);
        m_page = new PolicyPage(m_profile, m_view);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_timer.setTimerType(Qt::VeryCoarseTimer);
        connect(&m_timer, &QTimer::timeout, this, &EnginePane::fire);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(loadTimeoutMs);
        connect(&m_deadline, &QTimer::timeout, this, &EnginePane::timedOut);
        // The engine tells of a load only once it has begun one, which takes a
        // while on a busy machine: a load counts as running from our asking.
        connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
            m_busy = true;
            // A load the page began itself (a link followed) has the same deadline.
            if (!m_deadline.isActive())
                m_deadline.start();
            if (m_stopped) {
                m_stopped = false;
                if (m_watch)
                    m_watch(false);
            }
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            m_busy = false;
            m_deadline.stop();
            qCDebug(lcWebLoads, "web: a %s page loaded%s", m_page->interactive ? "clickable" : "still", ok ? "" : " with an error");
        });
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                    m_busy = false;
                    m_deadline.stop();
                    if (status == QWebEnginePage::NormalTerminationStatus || m_stopped)
                        return;
                    qCWarning(lcWeb, "web: the page's renderer ended unasked");
                    m_stopped = true;
                    if (m_watch)
                        m_watch(true);
                });
        // The engine draws into a child it makes later: watch for it.
        m_view->installEventFilter(this);
    }

    ~EnginePane() override
    {
        m_timer.stop();
        m_deadline.stop();
        // The page goes before its profile.
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Stop);
        delete m_view;
        delete m_profile;
    }

    void update(const WebPaneInputs& inputs) override
    {
        m_page->interactive = inputs.interactive;
        if (!qFuzzyCompare(m_page->zoomFactor(), inputs.zoom))
            m_page->setZoomFactor(inputs.zoom);
        // A changed zoom, click rule or interval never reloads; links the user
        // followed stay until the address changes.
        if (!m_loaded || *m_loaded != inputs.url) {
            m_loaded = inputs.url;
            asked();
            m_view->load(inputs.url);
        }
        if (inputs.reloadMs != m_interval) {
            m_interval = inputs.reloadMs;
            m_timer.stop();
            if (m_interval)
                m_timer.setInterval(*m_interval);
            follow();
        }
    }

    int reloads() const override { return m_reloads; }
    QWidget* widget() override { return this; }
    QWidget* engineView() const override { return m_view; }
    void reload() override
    {
        asked();
        m_view->reload();
    }
    void watchRenderer(std::function<void(bool)> changed) override { m_watch = std::move(changed); }
    void setLoadTimeout(int ms) override { m_deadline.setInterval(ms); }

protected:
    // The zoom comes only from the setting: no Ctrl+wheel and no pinch.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && watched == m_view) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Wheel) {
            return static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
        } else if (event->type() == QEvent::NativeGesture) {
            return static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::ZoomNativeGesture;
        }
        return QWidget::eventFilter(watched, event);
    }

    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        follow();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        follow();
    }

private:
    // The timer runs only while the pane is shown.
    void follow()
    {
        const bool run = m_interval && isVisible();
        if (run && !m_timer.isActive())
            m_timer.start();
        else if (!run)
            m_timer.stop();
    }

    void fire()
    {
        QWidget* top = window();
        if (!isVisible() || !top || top->isMinimized() || (g_hooks.isCovered && g_hooks.isCovered(top)))
            return;
        if (const QWindow* handle = top->windowHandle(); handle && !handle->isExposed())
            return;
        // A load still running is never started again.
        if (m_busy || m_page->isLoading())
            return;
        ++m_reloads;
        asked();
        m_view->reload();
    }

    // A load counts from our asking, and its deadline with it.
    void asked()
    {
        m_busy = true;
        m_deadline.start();
    }

    // What the page's own loader says of a request that took too long; the
    // page keeps what it shows, and the next reload or address tries again.
    void timedOut()
    {
        if (!m_busy && !m_page->isLoading())
            return;
        qCWarning(lcWeb, "web: The request timed out.");
        m_page->triggerAction(QWebEnginePage::Stop);
        m_busy = false;
    }

    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
    PolicyPage* m_page = nullptr;
    std::optional<QUrl> m_loaded;
    std::optional<int> m_interval;
    QTimer m_timer;
    QTimer m_deadline;
    int m_reloads = 0;
    bool m_busy = false;
    bool m_stopped = false;
    std::function<void(bool)> m_watch;
};

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool probePage(const QUrl& page, const QString& path, double zoom, QSize size, WebProbeLimits limits)
{
    QObject owner;
    QWebEngineProfile* profile = memoryProfile(&owner);
    bool written = false;
    {
        QWebEngineView view;
        auto* policy = new PolicyPage(profile, &view);
        view.setPage(policy);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(size);
        policy->setZoomFactor(zoom);
        bool loading = true;
        QObject::connect(policy, &QWebEnginePage::loadStarted, &view, [&loading] { loading = true; });
        QObject::connect(policy, &QWebEnginePage::loadFinished, &view, [&loading] { loading = false; });
        view.show();
        view.load(page);
        const QDeadlineTimer deadline(limits.loadMs);
        while (loading && !deadline.hasExpired())
            wait(limits.pollMs);
        wait(limits.settleMs);
        const QImage picture = view.grab().toImage();
        if (picture.isNull()) {
            say(QStringLiteral("web probe: no image"));
        } else {
            QSaveFile file(path);
            written = file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
        }
        policy->triggerAction(QWebEnginePage::Stop);
    }
    delete profile;
    return written;
}

} // namespace

class EngineModule final : public WebEngineModule {
public:
    void prepare(const WebEngineHooks& hooks) override
    {
        g_hooks = hooks;
        // Before any view exists: the views draw in software where the
        // program turned the connection's GL off.
        if (hooks.softwareViews)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    WebEnginePane* makePane(QWidget* parent) override { return new EnginePane(parent); }
    bool probe(const QUrl& page, const QString& path, double zoom, QSize size, WebProbeLimits limits) override
    {
        return probePage(page, path, zoom, size, limits);
    }
};

} // namespace qv

QV_MODULE(qv::WebEngineModule, qv::EngineModule)
