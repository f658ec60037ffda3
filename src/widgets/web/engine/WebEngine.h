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

// Before the application object exists. The engine links a start-up step
// that makes an OpenGL context whenever a GUI application starts, which on
// X11 loads the GL driver (Mesa's software one: a thread per core and some
// 60 MB) in every process, web page or not. Here the engine's views draw in
// software instead and the X connection loads no GL at all; a web view still
// shows (the engine composites in software then). A GL integration the user
// chose (QT_XCB_GL_INTEGRATION) is kept, and the views draw as before.
// True when the connection's GL is turned off (its one warning is expected).
bool prepareStart();
// After the application object exists: programs started from here keep their
// own GL.
void started();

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
