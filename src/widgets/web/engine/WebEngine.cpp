/*
 * Connects the program to the separately loaded web engine module and wraps the module's panes for
 * the tiles. The calls have an order: prepareStart() before the application object, started()
 * after it, then installPanes(). The first pane or probe loads the module and hands it the hooks,
 * among them the drawing choice prepareStart() left in a static flag.
 */
#include "widgets/web/engine/WebEngine.h"

#include "host/SurfaceCover.h"
#include "platform/Modules.h"
#include "widgets/web/WebPaneHost.h"
#include "widgets/web/WebWidget.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <cstdio>

namespace qv::WebEngine {

namespace {

constexpr platform::Modules::Module webModule{"web", "libqt6webenginewidgets6"};
bool s_setGl = false;     // the connection's GL is off for this start
bool s_softViews = false; // and so the engine's views draw in software
constexpr const char* glIntegration = "QT_XCB_GL_INTEGRATION";

// Each pane and probe comes through here, but the hooks are handed over only after the first
// successful load; a failed one leaves that step for a later call. The drawing choice is read at
// that moment, so later changes to it have no effect.
WebEngineModule* module(QString* missing)
{
    WebEngineModule* engine = platform::Modules::load<WebEngineModule>(webModule, missing);
    static bool prepared = false;
    if (engine && !prepared) {
        prepared = true;
        engine->prepare({&WebWidget::allowedScheme, &SurfaceCover::isCovered, s_softViews});
    }
    return engine;
}

// The program's pane around the module's: the tile sees the pane interface only.
class ModulePane final : public WebPaneView {
public:
    ModulePane(WebEngineModule& engine, QWidget* parent)
        : WebPaneView(parent)
        , m_pane(engine.makePane(this))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pane->widget());
        m_pane->watchRenderer([this](bool stopped) { emit stoppedChanged(stopped); });
    }
    // The module's pane is a child, deleted only in the base destructor, when this part of the
    // object is already gone. Clearing the watcher first keeps it from calling into that.
    ~ModulePane() override { m_pane->watchRenderer({}); }
    void update(const WebPaneInputs& inputs) override { m_pane->update(inputs); }
    int reloads() const override { return m_pane->reloads(); }
    void reload() override { m_pane->reload(); }
    WebEnginePane* pane() const { return m_pane; }

private:
    WebEnginePane* m_pane; // a child widget
};

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

WebPaneView* makePane(QWidget* parent, QString* missing)
{
    WebEngineModule* engine = module(missing);
    return engine ? new ModulePane(*engine, parent) : nullptr;
}

WebEnginePane* enginePaneOf(WebPaneView* pane)
{
    // Gives null both for a null pane and for one of another class.
    auto* made = dynamic_cast<ModulePane*>(pane);
    return made ? made->pane() : nullptr;
}

bool prepareStart()
{
    // A variable that is set, even to an empty value, counts as the user's choice; both flags then
    // stay false.
    if (qEnvironmentVariableIsSet(glIntegration))
        return false;
    qputenv(glIntegration, "none");
    s_setGl = true;
    s_softViews = true;
    // The engine, loaded later, shares its contexts as it asks to.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}

void started()
{
    // The connection has read it when the application object started.
    if (s_setGl)
        qunsetenv(glIntegration);
    s_setGl = false;
}

void installPanes()
{
    WebPanes::install(&makePane);
}

bool probe(const QString& address, const QString& path, double zoom, QSize size, ProbeLimits limits)
{
    // Checked before the engine is asked for, so a refused address never loads the module.
    const std::optional<QUrl> page = WebWidget::url(address);
    if (!page) {
        say(QStringLiteral("web probe: ") + address + QStringLiteral(" is not an allowed address"));
        return false;
    }
    QString missing;
    WebEngineModule* engine = module(&missing);
    if (!engine) {
        say(QStringLiteral("web probe: the web engine is not available here (install the package ") + missing + QStringLiteral(")"));
        return false;
    }
    return engine->probe(*page, path, zoom, size, limits);
}

} // namespace qv::WebEngine
