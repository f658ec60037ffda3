#pragma once

#include "widgets/web/WebPaneHost.h"

#include <QSize>
#include <QString>
#include <QtPlugin>
#include <functional>

class QUrl;
class QWidget;

namespace qv {

// What the web engine's module offers. The module links Qt WebEngine and
// nothing of Quorvane: what it needs of the program comes in these hooks.
struct WebEngineHooks {
    bool (*allowedScheme)(const QUrl& url) = nullptr;
    bool (*isCovered)(const QWidget* window) = nullptr;
    bool softwareViews = false; // the program turned the connection's GL off
};

struct WebProbeLimits {
    int loadMs = 25000;  // the longest wait for the load to end
    int settleMs = 2800; // then this long before the picture
    int pollMs = 200;
};

// A page pane made by the module: a widget owned by its parent.
class WebEnginePane {
public:
    virtual ~WebEnginePane() = default;
    virtual QWidget* widget() = 0;
    virtual void update(const WebPaneInputs& inputs) = 0;
    virtual int reloads() const = 0;
    // The engine's own view (a QWebEngineView).
    virtual QWidget* engineView() const = 0;
    virtual void reload() = 0;
    // Told when the page's renderer ends unasked (true) and when a load
    // begins again (false).
    virtual void watchRenderer(std::function<void(bool stopped)> changed) = 0;
    // A load that has not ended this long after it was asked for is stopped
    // and logged as timed out.
    static constexpr int loadTimeoutMs = 60000;
    // Tests: another deadline for the loads asked from now on.
    virtual void setLoadTimeout(int ms) = 0;
};

class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    // Once, before the first pane or probe.
    virtual void prepare(const WebEngineHooks& hooks) = 0;
    // A pane on a profile of its own (off the record: cookies, storage and
    // cache in memory, gone with the pane).
    virtual WebEnginePane* makePane(QWidget* parent) = 0;
    // Renders the allowed `page` off screen and writes a PNG to `path`
    // (atomically). True when the picture was written.
    virtual bool probe(const QUrl& page, const QString& path, double zoom, QSize size, WebProbeLimits limits) = 0;
};

} // namespace qv

#define QvWebEngineModule_iid "org.quorvane.WebEngineModule/1"
Q_DECLARE_INTERFACE(qv::WebEngineModule, QvWebEngineModule_iid)
