#pragma once

#include <QSize>
#include <QString>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace qv {

class WebPaneView;

// The program's side of the Web Page kind: the engine's pane and the
// off-screen probe. Only this folder includes the web engine.
namespace WebEngine {

// Makes Web Page tiles show live pages from now on.
void installPanes();
// A pane on a profile of its own (off the record: cookies, storage and
// cache in memory, gone with the pane).
WebPaneView* makePane(QWidget* parent);
// The engine's view and page of a pane made here (tests), none for another.
QWebEngineView* viewOf(WebPaneView* pane);
QWebEnginePage* pageOf(WebPaneView* pane);

struct ProbeLimits {
    int loadMs = 25000;  // the longest wait for the load to end
    int settleMs = 2800; // then this long before the picture
    int pollMs = 200;
};

// Renders `address` as a tile would load it, off screen at `size` and `zoom`,
// and writes a PNG to `path` (atomically). True when the picture was written.
// A refused address or a failed picture says why on standard error.
bool probe(const QString& address, const QString& path, double zoom = 1.0, QSize size = {900, 600}, ProbeLimits limits = {});

} // namespace WebEngine
} // namespace qv
