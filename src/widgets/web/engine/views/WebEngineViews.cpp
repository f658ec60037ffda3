/*
 * Finds the web view and the page behind a pane, passing a missing engine or view on as nullptr
 * for callers to test.
 */
#include "widgets/web/engine/WebEngine.h"

#include <QWebEngineView>

namespace qv::WebEngine {

QWebEngineView* viewOf(WebPaneView* pane)
{
    WebEnginePane* engine = enginePaneOf(pane);
    return engine ? static_cast<QWebEngineView*>(engine->engineView()) : nullptr;
}

QWebEnginePage* pageOf(WebPaneView* pane)
{
    QWebEngineView* view = viewOf(pane);
    return view ? view->page() : nullptr;
}

} // namespace qv::WebEngine
