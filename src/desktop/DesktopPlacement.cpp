/*
 * Runs one placement session at a time, from begin() to stop(). begin() fades the source window,
 * lays a shield over each screen, makes the ghost and installs an event filter on the whole
 * application. Pointer moves, drag calls, timer ticks and keys then end in update(), which turns a
 * centre point into m_selectedFrame and moves the ghost there. commit(), fail() and cancel() each
 * end the session through stop(), which undoes what begin() set up, and differ in what they
 * report. Frames are in global points with y up, so a QRectF's top() is the low edge; DesktopPanel
 * converts to and from Qt's coordinates.
 */
#include "desktop/DesktopPlacement.h"

#include "desktop/DesktopPanel.h"
#include "desktop/DesktopPlacementGeometry.h"
#include "model/DesktopSnap.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PlacementGuides.h"
#include "host/WidgetHostView.h"
#include "model/GridStore.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/ScreenProvider.h"
#include "settings/Localization.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

Q_LOGGING_CATEGORY(lcPlacement, "quorvane.desktop")

namespace qv {

// The window owns `guides` as its child widget, so the raw pointer lives exactly as long as the
// shield's window. `screen.frame` decides whether a point is on this screen, `screen.visibleFrame`
// where a tile may lie.
struct DesktopPlacement::Shield {
    ScreenInfo screen;
    std::unique_ptr<QWidget> window;
    PlacementGuides* guides = nullptr;
};

DesktopPlacement& DesktopPlacement::shared()
{
    // Allocated once and not deleted at exit, so no static destructor touches widgets after the
    // application object is gone.
    static DesktopPlacement* placement = new DesktopPlacement;
    return *placement;
}

DesktopPlacement::~DesktopPlacement()
{
    cancel();
}

// queryKeyboardModifiers() asks for the keys held right now, not those of the last delivered
// event, so timer ticks and drag calls get a current answer too.
bool DesktopPlacement::snapAllowed()
{
    // Ctrl stands for the Command key: held, nothing snaps.
    return DesktopSnap::isEnabled() && !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// Even when this returns false, a placement that was running has already been cancelled.
bool DesktopPlacement::begin(const WidgetInstance& instance, GridStore& grid, ThemeStore& theme, const QPointF& at,
                             bool dragging, Commit commit)
{
    // Must come before the opacity is read below: a session still running on the same window would
    // have its faded value stored as the original, and the window would stay faded afterwards.
    cancel();
    QWidget* key = QApplication::activeWindow();
    // A click on a window that the window manager has not yet activated (its
    // focus comes after the click on X11): that window is the source.
    if (!key && !dragging) {
        if (QWidget* under = QApplication::widgetAt(QCursor::pos()); under && under->window()->isVisible()) {
            key = under->window();
            key->activateWindow();
        }
    }
    if (!key) {
        qCInfo(lcPlacement, "placement not started: no window of this program is active");
        return false;
    }
    m_sourceWindow = key;
    m_sourceAlpha = key->windowOpacity();
    // The minimum keeps a window that is already fainter as it is: 1.0 drops to 0.14, but 0.1
    // stays 0.1.
    key->setWindowOpacity(std::min(*m_sourceAlpha, sourceAlpha));
    m_completion = std::move(commit);
    m_isDrag = dragging;

    m_neighbors.clear();
    for (const WidgetInstance& i : grid.layout().instances) {
        // Tiles without a stored position have no rectangle to snap to, and of a stack only the
        // member at index 0 counts, so a stack is one neighbour.
        if (!i.posX || !i.posY || (i.stackIndex && *i.stackIndex != 0))
            continue;
        const QSizeF size = PanelGeometry::tileSize(i);
        // posY is the tile's high edge, while QRectF starts at the smallest y: posY 500 with a
        // height of 150 gives a rectangle from 350 to 500.
        m_neighbors.append(QRectF(*i.posX, *i.posY - size.height(), size.width(), size.height()));
    }

    // See-through shields need a compositor; without one the ghost grabs the pointer instead.
    const bool compositor = platform::DesktopWindowSystem::current().hasCompositor();
    for (const ScreenInfo& screen : ScreenProvider::current().screens()) {
        auto shield = std::make_unique<Shield>();
        shield->screen = screen;
        shield->window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool
                                                                | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
        QWidget* w = shield->window.get();
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setMouseTracking(true);
        w->setGeometry(DesktopPanel::fromGlobalPoints(screen.visibleFrame).toAlignedRect());
        shield->guides = new PlacementGuides(w);
        shield->guides->setMouseTracking(true);
        shield->guides->setGeometry(w->rect());
        shield->guides->screenOrigin = screen.visibleFrame.topLeft();
        // A tile that reaches across two screens is listed on both shields.
        for (const QRectF& n : std::as_const(m_neighbors)) {
            if (n.intersects(screen.visibleFrame))
                shield->guides->neighbors.append(n);
        }
        // Without a compositor the shields stay hidden but are still made, because update() finds
        // the screen under a point by going through them.
        if (compositor)
            w->show();
        m_shields.push_back(std::move(shield));
    }

    ViewEnvironment env;
    env.snapshotMode = true;
    env.animationPace = AnimationPace::paused();
    env.themeStore = &theme;
    auto* ghost = new WidgetHostView(instance, false, env);
    ghost->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    ghost->setAttribute(Qt::WA_TranslucentBackground);
    ghost->setAttribute(Qt::WA_ShowWithoutActivating);
    // With a compositor the ghost lets the mouse through, so clicks land on the shield beneath it;
    // without one the ghost has to receive them itself.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents, compositor);
    ghost->setMouseTracking(true);
    ghost->setWindowOpacity(ghostAlpha);
    // Needed before the first update(), which takes the tile's size from the ghost.
    ghost->resize(PanelGeometry::tileSize(instance).toSize());
    // From here isRunning() is true, and fail(), dragMoved() and the event filter begin to act.
    m_ghost = ghost;
    // A drag keeps the pointer with its source while the button is held; a
    // grab would take the release and leave the drop to the next click.
    m_grabbing = !compositor && !dragging;

    // The connections are kept because this object outlives the session: stop() has to cut them,
    // or they would pile up with each placement.
    m_observers.append(connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            fail(L(QStringLiteral("placement.focusLost"),
                   QStringLiteral("Another window took the focus while you were placing it.")));
    }));
    const auto screensChanged = [this] {
        fail(L(QStringLiteral("placement.screensChanged"),
               QStringLiteral("The screens changed while you were placing it.")));
    };
    m_observers.append(connect(qApp, &QGuiApplication::screenAdded, this, screensChanged));
    m_observers.append(connect(qApp, &QGuiApplication::screenRemoved, this, screensChanged));
    m_observers.append(connect(key, &QObject::destroyed, this, &DesktopPlacement::cancel));
    // Without shields nothing reports the pointer once it leaves this
    // program's windows: the ghost looks for it itself, and takes the grab
    // once it is on screen (a grab asked for before it maps is refused).
    if (m_grabbing) {
        m_pointerWatch = new QTimer(this);
        m_pointerWatch->setInterval(16);
        connect(m_pointerWatch, &QTimer::timeout, this, &DesktopPlacement::followPointer);
        // Remembering the present position makes the first tick leave the starting point `at`
        // alone until the pointer really moves.
        m_pointerSeen = QCursor::pos();
        m_pointerWatch->start();
    }
    qApp->installEventFilter(this);

    m_followsPointer = true;
    m_lastPoint = at;
    // Shows the ghost at once if `at` is on a screen with room for it. Otherwise the ghost stays
    // hidden, yet the session runs and begin() still returns true.
    update(at, snapAllowed());
    qCInfo(lcPlacement, "placement started from %s%s", qPrintable(key->objectName()),
           compositor ? "" : ", without a compositor");
    return true;
}

void DesktopPlacement::dragMoved(const QPointF& to)
{
    if (!isRunning())
        return;
    m_followsPointer = true;
    m_lastPoint = to;
    update(to, snapAllowed());
}

void DesktopPlacement::endDrag(const QPointF& at)
{
    if (!isRunning() || !m_isDrag)
        return;
    // After an arrow key has nudged the tile, m_followsPointer is false and the release keeps the
    // nudged frame instead of jumping back to the pointer.
    if (m_followsPointer) {
        m_lastPoint = at;
        update(at, snapAllowed());
    }
    commit();
}

void DesktopPlacement::update(const QPointF& p, bool snap)
{
    if (!m_ghost)
        return;
    Shield* on = nullptr;
    for (auto& s : m_shields) {
        // Tests the full frame, not the visible one, so a pointer over a reserved edge of the
        // screen still selects it; the geometry then keeps the tile inside the visible part.
        if (s->screen.frame.contains(p)) {
            on = s.get();
            break;
        }
    }
    if (!on) {
        m_selectedFrame.reset();
    } else {
        const QRectF v = on->screen.visibleFrame;
        QList<QRectF> near;
        for (const QRectF& n : std::as_const(m_neighbors)) {
            if (n.intersects(v))
                near.append(n);
        }
        // Empty when the tile is larger than the visible frame, which is then treated like a point
        // on no screen.
        m_selectedFrame = DesktopPlacementGeometry::frame(p, QSizeF(m_ghost->size()), v, near, snap);
    }
    // Guides appear only on the chosen screen and only while snapping; the other shields are
    // cleared in the same pass.
    for (auto& s : m_shields)
        s->guides->setSelection(s.get() == on && snap ? m_selectedFrame : std::nullopt);
    if (!m_selectedFrame) {
        // The grab is given up before the ghost hides. With m_grabHeld false, followPointer()
        // takes it again once the ghost is back on screen.
        if (m_grabHeld)
            m_ghost->releaseMouse();
        m_grabHeld = false;
        m_ghost->hide();
        return;
    }
    m_ghost->move(DesktopPanel::fromGlobalPoints(*m_selectedFrame).topLeft().toPoint());
    if (!m_ghost->isVisible()) {
        m_ghost->show();
        m_ghost->raise();
    }
}

void DesktopPlacement::followPointer()
{
    if (!m_ghost)
        return;
    if (m_grabbing && !m_grabHeld && m_ghost->isVisible()) {
        QWindow* handle = m_ghost->windowHandle();
        // A refused grab leaves m_grabHeld false, so the next tick tries again.
        if (handle && handle->isExposed() && handle->setMouseGrabEnabled(true)) {
            m_ghost->grabMouse(); // and this program sends the pointer's events to it
            m_grabHeld = true;
        }
    }
    const QPoint pointer = QCursor::pos();
    // Skipping an unmoved pointer also protects a nudged tile, which would otherwise be pulled
    // back to the pointer within 16 ms.
    if (m_isDrag || pointer == m_pointerSeen)
        return;
    m_pointerSeen = pointer;
    m_lastPoint = DesktopPanel::toGlobalPoints(QPointF(pointer));
    m_followsPointer = true;
    update(*m_lastPoint, snapAllowed());
}

void DesktopPlacement::commit()
{
    if (!m_selectedFrame) {
        fail(L(QStringLiteral("placement.noRoom"),
               QStringLiteral("There is no room for it where you put it.")));
        return;
    }
    // Frame and callback are taken out before stop() clears them. The callback runs last, so it
    // may start a new placement without stop() wiping that one. A frame at (400, 350) sized 200 by
    // 100 reports (400, 450), its top-left corner with y up.
    const QRectF frame = *m_selectedFrame;
    Commit completion = std::move(m_completion);
    stop();
    if (completion)
        completion(QPointF(frame.left(), frame.bottom()));
}

bool DesktopPlacement::underSourceWindow() const
{
    if (!m_selectedFrame || !m_sourceWindow || !m_sourceWindow->isVisible())
        return false;
    const QRect frame = m_sourceWindow->frameGeometry();
    // The far corner is built from width and height because QRect::bottomRight() lies one pixel
    // short. Flipping y gives the rectangle a negative height, which normalized() turns round.
    const QRectF window(DesktopPanel::toGlobalPoints(QPointF(frame.topLeft())),
                        DesktopPanel::toGlobalPoints(QPointF(frame.topLeft() + QPoint(frame.width(), frame.height()))));
    return window.normalized().intersects(*m_selectedFrame);
}

void DesktopPlacement::fail(const QString& why)
{
    if (!isRunning())
        return;
    // Copied first, since stop() clears m_sourceWindow; the QPointer becomes null if the window is
    // deleted meanwhile.
    QPointer<QWidget> source = m_sourceWindow;
    stop();
    qCWarning(lcPlacement, "placement ended: %s", qPrintable(why));
    emit failed(why, source);
}

void DesktopPlacement::cancel()
{
    // Read before stop(), which clears m_ghost, so that the signal goes out only when a session
    // really ended.
    const bool running = isRunning();
    stop();
    if (running)
        emit cancelled();
}

void DesktopPlacement::stop()
{
    // Looks at more than the ghost, so a session that begin() has only partly set up is undone as
    // well.
    if (!m_ghost && m_shields.empty() && !m_sourceWindow)
        return;
    if (QCoreApplication::instance())
        qApp->removeEventFilter(this);
    // Filter and observers go before any window is hidden, so that hiding them cannot come back as
    // a failure or another cancel.
    for (const auto& c : std::as_const(m_observers))
        disconnect(c);
    m_observers.clear();
    if (m_pointerWatch) {
        m_pointerWatch->stop();
        m_pointerWatch->deleteLater();
        m_pointerWatch = nullptr;
    }
    if (m_ghost) {
        if (m_grabHeld)
            m_ghost->releaseMouse();
        m_ghost->hide();
        // The ghost may be the receiver of the very event that ended the session, so its deletion
        // waits for the event loop.
        m_ghost->deleteLater();
        m_ghost = nullptr;
    }
    m_shields.clear();
    if (m_sourceWindow && m_sourceAlpha)
        m_sourceWindow->setWindowOpacity(*m_sourceAlpha);
    m_sourceWindow.clear();
    m_sourceAlpha.reset();
    m_completion = {};
    m_selectedFrame.reset();
    m_lastPoint.reset();
    m_followsPointer = true;
    m_isDrag = false;
    m_grabbing = false;
    m_grabHeld = false;
    m_pressed = false;
}

bool DesktopPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // True swallows the event for the whole program; false lets it go on to its receiver.
    return handle(watched, event) || QObject::eventFilter(watched, event);
}

bool DesktopPlacement::handle(QObject* watched, QEvent* event)
{
    if (!isRunning())
        return false;
    // Closing the window the placement began in ends it.
    if (watched == m_sourceWindow && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        cancel();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        const QWidget* w = qobject_cast<QWidget*>(watched);
        // Comparing top-level windows lets clicks on child widgets, such as the guides, count too.
        // A receiver that is not a widget gives null and passes through.
        const QWidget* top = w ? w->window() : nullptr;
        bool onShield = top && top == m_ghost;
        for (const auto& s : m_shields)
            onShield = onShield || top == s->window.get();
        if (!onShield)
            return false;
        // Refreshed here so that the click commits where the pointer is now; after a nudge the
        // nudged frame is kept.
        if (m_followsPointer) {
            m_lastPoint = DesktopPanel::toGlobalPoints(QCursor::pos());
            update(*m_lastPoint, snapAllowed());
        }
        // The click commits as it ends: the window that took the press also
        // takes its release, else this program never sees the button go up
        // and takes its next click for a drag.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = true;
        else if (std::exchange(m_pressed, false))
            commit();
        return true;
    }
    case QEvent::MouseMove:
        // The caller reports a drag's movement through dragMoved(), so moves seen here are left
        // alone.
        if (m_isDrag)
            return false;
        m_lastPoint = DesktopPanel::toGlobalPoints(QCursor::pos());
        m_followsPointer = true;
        update(*m_lastPoint, snapAllowed());
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A click there goes to the window, not the desktop; a key must not
            // lay the tile where the window, opaque again, would hide it.
            if (underSourceWindow())
                fail(L(QStringLiteral("placement.underWindow"),
                       QStringLiteral("It would be hidden under the settings window. Move it onto the desktop first.")));
            else
                commit();
            return true;
        case Qt::Key_Escape:
            cancel();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // With no frame to move, the arrows do nothing but are still swallowed.
            if (m_selectedFrame) {
                const double step = key->modifiers().testFlag(Qt::ShiftModifier) ? DesktopPlacementGeometry::gridPitch : 1;
                QPointF c = m_selectedFrame->center();
                if (key->key() == Qt::Key_Left)
                    c.rx() -= step;
                else if (key->key() == Qt::Key_Right)
                    c.rx() += step;
                else if (key->key() == Qt::Key_Up)
                    c.ry() += step; // y grows upward
                else
                    c.ry() -= step;
                // The nudge holds until the pointer moves again. Snapping is off because it could
                // pull a one-point step straight back to the line the tile came from.
                m_followsPointer = false;
                update(c, false);
            }
            return true;
        }
        // Leaves the inner switch and falls through to the release case, so pressing and releasing
        // Ctrl run the same update.
        case Qt::Key_Control:
            break;
        default:
            return false;
        }
        [[fallthrough]];
    }
    case QEvent::KeyRelease:
        // Holding or releasing Ctrl switches snapping live.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control && m_followsPointer && m_lastPoint)
            update(*m_lastPoint, snapAllowed());
        return false;
    default:
        return false;
    }
}

} // namespace qv
