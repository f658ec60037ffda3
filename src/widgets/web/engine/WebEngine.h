#pragma once

#include "widgets/web/engine/WebEngineModule.h"

#include <QSize>
#include <QString>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace qv {

class WebPaneView;

// The program's side of the Web Page kind: the engine's pane and the
// off-screen probe. The engine itself is a module (libqv_web.so) loaded on
// the first page: a desktop without a Web Page tile never maps it.
namespace WebEngine {

// Before the application object exists. The engine, once loaded, would make
// an OpenGL context, which on X11 loads the GL driver (Mesa's software one: a
// thread per core and some 60 MB). Here the engine's views draw in software
// instead and the X connection loads no GL at all; a web view still shows
// (the engine composites in software then). A GL integration the user
// chose (QT_XCB_GL_INTEGRATION) is kept, and the views draw as before.
// True when the connection's GL is turned off (its one warning is expected).
bool prepareStart();
// After the application object exists: programs started from here keep their
// own GL.
void started();

// Makes Web Page tiles show live pages from now on.
void installPanes();
// A pane on a profile of its own (off the record: cookies, storage and
// cache in memory, gone with the pane); none when the engine's module is not
// available here (`missing` then names the package).
WebPaneView* makePane(QWidget* parent, QString* missing = nullptr);
// The module's pane inside a pane made here, none for another.
WebEnginePane* enginePaneOf(WebPaneView* pane);
// The engine's view and page of a pane made here (tests: qv_webengine_views
// links the engine for them), none for another.
QWebEngineView* viewOf(WebPaneView* pane);
QWebEnginePage* pageOf(WebPaneView* pane);

using ProbeLimits = WebProbeLimits;

// Renders `address` as a tile would load it, off screen at `size` and `zoom`,
// and writes a PNG to `path` (atomically). True when the picture was written.
// A refused address, a missing engine or a failed picture says why on
// standard error.
bool probe(const QString& address, const QString& path, double zoom = 1.0, QSize size = {900, 600}, ProbeLimits limits = {});

} // namespace WebEngine
} // namespace qv
