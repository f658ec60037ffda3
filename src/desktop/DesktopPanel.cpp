/*
 * Runs the window of one desktop tile: its place, shape, opacity, the picture behind it and the
 * routing of mouse input. Mouse events of the panel and its content come through eventFilter to
 * handleMouse, where the press router tells drags, clicks and presses meant for a control apart.
 * Frames are given in y-up global points and converted through the primary screen just before the
 * window moves. With no compositor the panel paints a backdrop, cuts the window to the tile, and
 * jumps instead of gliding or fading. compositorChanged brings that state up to date, on the
 * window system's signal and before each show.
 */
#include "desktop/DesktopPanel.h"

#include "desktop/DesktopLog.h"
#include "desktop/LaunchDrawnMark.h"
#include "desktop/PanelBackdrop.h"
#include "desktop/PanelRest.h"
#include "kit/Drawing.h"
#include "liquid/LiquidWallpaper.h"
#include "model/DesktopSnap.h"
#include "parts/DragPassthrough.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/ScrollStepReceiver.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/KeyWindow.h"
#include "platform/ScreenProvider.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

namespace qv {

namespace {

// The flip between y-up points and Qt's coordinates needs a primary screen; while none is
// connected, a fixed 1440 by 900 rectangle stands in so that conversions still give finite values.
QRectF primaryGeometry()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRectF(primary->geometry()) : QRectF(0, 0, 1440, 900);
}

// Rounds to the nearest device pixel, expressed in points: at scale 2, 10.3 becomes 20.6, then 21,
// and comes back as 10.5.
double roundedTo(double v, double scale)
{
    return std::round(v * scale) / scale;
}

// Said once for the process, and again when it changes.
void logBackdropMode(bool drawn)
{
    static std::optional<bool> said;
    // An empty optional equals neither true nor false, so the first call gets past this test and
    // logs.
    if (said == drawn)
        return;
    said = drawn;
    if (drawn)
        qCInfo(lcDesktop) << "No compositor: tiles draw the root window's picture behind their glass.";
    else
        qCInfo(lcDesktop) << "A compositor blends the tiles with the desktop.";
}

} // namespace

// A point is converted as a rectangle of no size, so the vertical flip has no height to account
// for and the top-left corner is the point itself.
QPointF DesktopPanel::toGlobalPoints(const QPointF& qtPoint)
{
    return QtScreenProvider::toGlobalPoints(QRectF(qtPoint, QSizeF(0, 0)), primaryGeometry()).topLeft();
}

QRectF DesktopPanel::fromGlobalPoints(const QRectF& frame)
{
    return QtScreenProvider::toQtRect(frame, primaryGeometry());
}

DesktopPanel::DesktopPanel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                          | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground, !platform::DesktopWindowSystem::current().windowsHideDesktop());
    // The panel draws all of itself, with or without an alpha channel.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A tile's help texts show under the pointer, though its window is never the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    resize(140, 140);
    // The regions and the event filter are in place before any content arrives; widgets added
    // later are picked up through the ChildAdded events this filter sees.
    OwnClickRegions::install(this, &m_ownClickRegions);
    watch(this);
    m_backdrop = new PanelBackdrop(this);
    // Asked for a picture by the backdrop. No screen, or no wallpaper for it, gives an empty
    // result rather than an empty image.
    m_backdrop->setFallback([this]() -> std::optional<PanelBackdrop::Laid> {
        QScreen* s = screen();
        if (!s)
            return std::nullopt;
        auto laid = LiquidWallpaper::shared().backdrop(s, false);
        if (!laid)
            return std::nullopt;
        return PanelBackdrop::Laid{laid->image, laid->transform};
    });
    connect(m_backdrop, &PanelBackdrop::changed, this, qOverload<>(&QWidget::update));
    auto& windows = platform::DesktopWindowSystem::current();
    connect(&windows, &platform::DesktopWindowSystem::compositorChanged, this, &DesktopPanel::compositorChanged);
    connect(&windows, &platform::DesktopWindowSystem::rootPictureChanged, m_backdrop,
            &PanelBackdrop::rootPictureChanged);
    connect(&LiquidWallpaper::shared(), &LiquidWallpaper::revisionChanged, m_backdrop,
            &PanelBackdrop::fallbackChanged);
    // The two callbacks serve opposite moments: the first lets the tile views drop what they hold
    // when the panel comes to rest, the second runs after a whole repaint. Both look the views up
    // at the time of the call, so views replaced by setContent are not kept in a list that could
    // go stale.
    m_rest = new PanelRest(this, [this] {
        for (WidgetHostView* view : findChildren<WidgetHostView*>())
            view->letGoAtRest();
        // With it the kept drawings no tile laid for longer than a minute's
        // reading: those of the tiles at rest.
        if (const int gone = kit::letGoOfKeptNotLaidFor(90000))
            qCDebug(lcDesktop) << "Kept drawings let go of:" << gone;
    }, [this] {
        for (WidgetHostView* view : findChildren<WidgetHostView*>())
            view->letGoAfterWholeRepaint();
    });
}

// Repeats the call made in dispose(), for a panel that is deleted directly, for instance by its
// parent.
DesktopPanel::~DesktopPanel() { LaunchDrawnMark::gone(this); }

// Hides at once but leaves the deletion to the event loop, so it can be called from within one of
// the panel's own event handlers.
void DesktopPanel::dispose()
{
    LaunchDrawnMark::gone(this);
    hide();
    deleteLater();
}

// Replaces the hosted view. The old one is deleted from the event loop, since it may be the sender
// of the event being handled; null leaves the panel empty.
void DesktopPanel::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    // Children the content already has gave no ChildAdded to this filter, so the whole tree is
    // walked here. Installing the same filter twice on a widget does not make it run twice.
    watch(content);
    // A widget given a new parent is hidden by Qt and has to be shown again.
    content->show();
}

void DesktopPanel::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    updateShape();
}

// An opaque widget makes Qt skip painting its parents, which would also skip the backdrop in
// paintEvent. The attribute is therefore the reverse of the backdrop's state, here and in
// compositorChanged.
void DesktopPanel::setOpaqueContent(QWidget* content)
{
    m_opaqueContent = content;
    if (content)
        content->setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop->isActive());
}

// Hands a view the means to paint the backdrop itself. The last view passed here is remembered,
// and paintEvent leaves out the region that view reports as covered. The closures hold the panel
// by plain pointer and must not be called after it is gone.
WidgetHostView::Behind DesktopPanel::behindFor(WidgetHostView* view)
{
    m_behindView = view;
    // The view can be deleted while the closure is still kept; painting then reports that nothing
    // was covered.
    QPointer<QWidget> guard(view);
    WidgetHostView::Behind behind;
    behind.paint = [this, guard](QPainter& p, const QRectF& needed) {
        if (!guard)
            return false;
        const QPointF offset = guard->mapTo(this, QPoint());
        p.save();
        // The painter works in the view's coordinates and the backdrop in the panel's. For a view
        // at (10, 10), the panel's point (10, 10) lands on the view's (0, 0), and a needed area
        // starting at (0, 0) is asked for at (10, 10).
        p.translate(-offset);
        // Only what lies inside the window is ever shown of it.
        const bool covered
            = m_backdrop->paint(p, QRectF(rect()), needed.translated(offset).intersected(QRectF(rect())));
        p.restore();
        return covered;
    };
    behind.revision = [this] { return m_backdrop->revision(); };
    return behind;
}

// Order matters: placeBackdrop does nothing while the backdrop is inactive, so setActive comes
// first. The log line reports the window system's own state, before this window's lack of alpha is
// taken into account.
void DesktopPanel::compositorChanged()
{
    bool drawn = platform::DesktopWindowSystem::current().windowsHideDesktop();
    logBackdropMode(drawn);
    // A window made without alpha (no compositor when it was made) goes on
    // drawing what lies behind it when a compositor comes.
    drawn = drawn || !testAttribute(Qt::WA_TranslucentBackground);
    if (m_opaqueContent)
        m_opaqueContent->setAttribute(Qt::WA_OpaquePaintEvent, !drawn);
    m_backdrop->setActive(drawn);
    placeBackdrop();
    updateShape();
    update();
}

// Tells the backdrop which part of the root window lies under the panel, in device pixels, and
// where the panel lies on its screen, in points.
void DesktopPanel::placeBackdrop()
{
    const QScreen* s = screen();
    if (!s || !m_backdrop->isActive())
        return;
    // Qt keeps a screen's top-left corner in device pixels and scales from there.
    const double dpr = devicePixelRatioF();
    const QPoint origin = s->geometry().topLeft();
    const QRect g = geometry();
    // Only the offset from the screen's corner is scaled. With a screen at (1920, 0), ratio 2 and
    // the window at (2020, 50), the native corner is (2120, 100), and a 140 point side becomes 280
    // pixels.
    const QPointF native = QPointF(origin) + QPointF(g.topLeft() - origin) * dpr;
    const QRect rootPixels(native.toPoint(), QSize(qRound(g.width() * dpr), qRound(g.height() * dpr)));
    m_backdrop->setPlace(rootPixels, QRectF(g.translated(-origin)));
}

// Paints the backdrop where the content does not paint it itself. With an active compositor and an
// alpha window the backdrop is inactive and nothing is drawn here.
void DesktopPanel::paintEvent(QPaintEvent* event)
{
    if (!m_backdrop->isActive())
        return;
    QPainter p(this);
    // What Qt does for a window with an alpha channel: the tile lays its glass
    // over a cleared region, not over its last frame.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // Source mode replaces the pixels; filling with transparent in the usual mode would change
        // nothing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : event->region())
            p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Where the tile lays it with its glass, it is not drawn twice.
    QRegion region = m_shape.isEmpty() ? QRegion(rect()) : m_shape;
    if (m_behindView && m_behindView->isVisible())
        region -= m_behindView->opaqueBehind().translated(m_behindView->mapTo(this, QPoint()));
    if (region.isEmpty())
        return;
    p.setClipRegion(region);
    // In bands: Qt would hand a large picture to its painting threads.
    kit::paintInBands(p, [&] { m_backdrop->paint(p, QRectF(rect())); });
}

// Installs the filter on a widget and everything below it, so that presses on deep children reach
// the router before those children do.
void DesktopPanel::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

QRectF DesktopPanel::frame() const
{
    return QtScreenProvider::toGlobalPoints(QRectF(geometry()), primaryGeometry());
}

// Rounds the origin to device pixels in global points first, then the converted rectangle to whole
// Qt units, because QWidget geometry holds integers. frame() can thus differ by a fraction from
// what was set.
void DesktopPanel::setFrame(const QRectF& frame)
{
    const double s = backingScale();
    const QRectF qt = fromGlobalPoints(
        QRectF(roundedTo(frame.x(), s), roundedTo(frame.y(), s), frame.width(), frame.height()));
    setGeometry(QRect(qRound(qt.x()), qRound(qt.y()), qRound(qt.width()), qRound(qt.height())));
}

void DesktopPanel::setFrameOrigin(const QPointF& origin)
{
    // A glide still running would put the window back on its path at the next step.
    if (m_glide)
        m_glide->stop();
    const double s = backingScale();
    const QRectF qt
        = fromGlobalPoints(QRectF(QPointF(roundedTo(origin.x(), s), roundedTo(origin.y(), s)), QSizeF(size())));
    move(qRound(qt.x()), qRound(qt.y()));
}

// Glides to the origin. An invisible panel, or one with no compositor, goes through
// setFrameOrigin, which also ends a glide begun earlier.
void DesktopPanel::animateFrameOrigin(const QPointF& origin)
{
    // Without a compositor a glide only repaints the desktop behind: jump.
    if (!platform::DesktopWindowSystem::current().hasCompositor() || !isVisible()) {
        setFrameOrigin(origin);
        return;
    }
    if (!m_glide) {
        m_glide = new QVariantAnimation(this);
        m_glide->setDuration(180);
        m_glide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double s = backingScale();
            const QPointF p = v.toPointF();
            const QRectF qt = fromGlobalPoints(QRectF(QPointF(roundedTo(p.x(), s), roundedTo(p.y(), s)), QSizeF(size())));
            // Moves the window directly: setFrameOrigin would stop the very animation that is
            // calling.
            move(qRound(qt.x()), qRound(qt.y()));
        });
    }
    m_glide->stop();
    // Starts from where the window is now, so a glide given a new goal halfway continues without a
    // jump back.
    m_glide->setStartValue(frame().topLeft());
    m_glide->setEndValue(origin);
    m_glide->start();
}

void DesktopPanel::orderFront()
{
    // Without a compositor an alpha channel buys nothing (the panel draws what
    // lies behind it) and costs the X server a hidden copy of the tile: a
    // window deeper than its frame is redirected. The depth is chosen when
    // the window is made.
    if (!testAttribute(Qt::WA_WState_Created))
        setAttribute(Qt::WA_TranslucentBackground, !platform::DesktopWindowSystem::current().windowsHideDesktop());
    // Asking for the id makes Qt create the native window; before the first show windowHandle()
    // would otherwise be null.
    winId();
    // Window managers forget the hints of a withdrawn window: set them on every show.
    platform::DesktopWindowSystem::current().prepareDesktopWindow(windowHandle());
    // The compositor may have come or gone since the panel was made or last shown, so backdrop and
    // shape are settled before the window appears.
    compositorChanged();
    LaunchDrawnMark::shown(this);
    show();
}

void DesktopPanel::orderOut()
{
    hide();
}

// Sets the opacity at once. A running fade is stopped first, or its next step would overwrite the
// value.
void DesktopPanel::setAlpha(double alpha)
{
    if (m_fade)
        m_fade->stop();
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    // The value set is what counts; without a compositor the window ignores it.
    setWindowOpacity(m_alpha);
}

void DesktopPanel::fadeTo(double alpha)
{
    // Only a compositor blends a window's opacity; without one the value set is all there is.
    if (!platform::DesktopWindowSystem::current().hasCompositor() || !isVisible()) {
        setAlpha(alpha);
        return;
    }
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(200);
        m_fade->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setWindowOpacity(v.toDouble()); });
    }
    m_fade->stop();
    // alpha() reports the goal from the start of the fade: going from 1 to 0, it returns 0 while
    // the window's opacity is still on its way down for 200 ms.
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    // The present opacity, not the former goal, so a fade turned round midway does not flash.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(m_alpha);
    m_fade->start();
}

void DesktopPanel::setMagnification(double magnification)
{
    emit magnificationChanged(magnification);
}

double DesktopPanel::backingScale() const
{
    if (const QScreen* s = screen())
        return s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 2;
    if (const QScreen* p = QGuiApplication::primaryScreen())
        return p->devicePixelRatio();
    return 2;
}

// Leaves out the space the desktop reserves for bars and docks, which snapped() uses as its outer
// bounds.
std::optional<QRectF> DesktopPanel::screenVisibleFrame() const
{
    const QScreen* s = screen();
    if (!s)
        return std::nullopt;
    return QtScreenProvider::toGlobalPoints(QRectF(s->availableGeometry()), primaryGeometry());
}

// Returns 0 until the native window exists. QWidget::winId() is not used for the test, because it
// would create the window, and creation fixes the alpha channel.
quint32 DesktopPanel::windowId() const
{
    if (!testAttribute(Qt::WA_WState_Created) || !windowHandle())
        return 0;
    return platform::DesktopWindowSystem::current().windowId(windowHandle());
}

void DesktopPanel::makeKey()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

void DesktopPanel::resignKey()
{
    if (!isActiveWindow())
        return;
    clearFocus();
    // The keyboard goes back to the window under the pointer.
    platform::KeyWindow::release(windowHandle());
}

// Snaps the visible tile, not the window, which is larger by the margin on each side. With a
// margin of 10, a proposed x of 90 and a width of 160, the tile spans 100 to 240; if the axis
// answers 104, the origin returned is 94.
QPointF DesktopPanel::snapped(const QPointF& p) const
{
    if (!DesktopSnap::isEnabled())
        return p;
    const double m = snapMargin;
    const QSizeF size = frame().size();
    const double w = size.width() - 2 * m;
    const double h = size.height() - 2 * m;
    QList<SnapInterval> xs, ys;
    if (callbacks.snapCandidates) {
        for (const QRectF& r : callbacks.snapCandidates()) {
            xs.append({r.left(), r.right()});
            ys.append({r.top(), r.bottom()});
        }
    }
    // Falls back to the main screen's frame when the panel has no screen; with neither, the axes
    // get no bounds.
    std::optional<QRectF> bounds = screenVisibleFrame();
    if (!bounds) {
        if (const auto main = ScreenProvider::current().mainScreen())
            bounds = main->visibleFrame;
    }
    std::optional<SnapInterval> bx, by;
    if (bounds) {
        bx = SnapInterval{bounds->left(), bounds->right()};
        by = SnapInterval{bounds->top(), bounds->bottom()};
    }
    // The axes are solved apart, so a tile can snap sideways while its height stays as proposed.
    const double sx = DesktopSnap::axis(p.x() + m, w, xs, bx);
    const double sy = DesktopSnap::axis(p.y() + m, h, ys, by);
    return {sx - m, sy - m};
}

// Reads the size, the corner radius and snapMargin, so it has to run again after a change to one
// of them; resizeEvent, setCornerRadius and compositorChanged do so. With a compositor the shape
// is empty and the window whole.
void DesktopPanel::updateShape()
{
    // Without a compositor the transparent margin would draw opaque: cut the
    // window to the tile.
    QRegion shape;
    const double m = snapMargin;
    const QRectF tile = QRectF(rect()).adjusted(m, m, -m, -m);
    if (!platform::DesktopWindowSystem::current().hasCompositor() && tile.width() > 0 && tile.height() > 0) {
        // The radius is held to half the shorter side: a tile of 120 by 30 with a corner of 18
        // gets 15.
        const double radius = std::min(m_cornerRadius, std::min(tile.width(), tile.height()) / 2);
        QPainterPath path;
        path.addRoundedRect(tile, radius, radius);
        shape = QRegion(path.toFillPolygon().toPolygon());
    }
    if (shape == m_shape)
        return;
    m_shape = shape;
    applyShape();
}

// Does nothing before the native window exists. The shape stays in m_shape, and the WinIdChange
// event applies it later.
void DesktopPanel::applyShape()
{
    if (QWindow* handle = windowHandle())
        handle->setMask(m_shape);
}

void DesktopPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
    updateShape();
}

bool DesktopPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (callbacks.onHoverChange)
            callbacks.onHoverChange(true);
        break;
    case QEvent::Leave:
        if (callbacks.onHoverChange)
            callbacks.onHoverChange(false);
        break;
    // Runs ahead of QWidget::event, and so before resizeEvent: the window's geometry is already
    // new, but the content still has its old size when onPlacementChange is called.
    case QEvent::Move:
    case QEvent::Resize:
        if (callbacks.onPlacementChange)
            callbacks.onPlacementChange();
        placeBackdrop();
        break;
    case QEvent::ScreenChangeInternal:
        placeBackdrop();
        break;
    // A newly made native window has no mask yet, and updateShape would not send an unchanged
    // shape again.
    case QEvent::WinIdChange:
        applyShape();
        break;
    case QEvent::UpdateRequest: {
        // A window at rest repaints whole into a store made anew by itself.
        const bool asked = m_rest->repaintsWhole();
        const bool whole = asked || m_rest->resting();
        if (asked)
            update();
        const bool done = QWidget::event(event);
        m_rest->synced(whole && !m_rest->resting());
        return done;
    }
    case QEvent::Paint:
        LaunchDrawnMark::painted(this);
        m_rest->painted();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (callbacks.onKeyChange)
            callbacks.onKeyChange(isActiveWindow());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Sees the events of the panel and its watched widgets before they do. Mouse and wheel events can
// be consumed here; ChildAdded and Paint are only noted.
bool DesktopPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType())
            watch(child);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        // The press and release sent by deliverContentClick pass through this filter too. Without
        // the flag they would be routed as a new press and not reach the control.
        if (m_forwarding || !watched->isWidgetType())
            return false;
        return handleMouse(static_cast<QWidget*>(watched), event);
    case QEvent::Paint:
        LaunchDrawnMark::painted(this);
        m_rest->painted();
        return false;
    default:
        return false;
    }
}

// Returning true keeps the event from the target. A left press is held back until its release
// shows whether it was a click or a drag, unless the router starts it as direct.
bool DesktopPanel::handleMouse(QWidget* target, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (callbacks.onScroll && callbacks.onScroll(*wheel))
            return true;
        // Then the control under the pointer that asked for scroll steps.
        if (ScrollStepReceiver* receiver
            = ScrollStepReceiver::at(this, mapFromGlobal(wheel->globalPosition()).toPoint()))
            return receiver->handle(*wheel);
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool shift = mouse->modifiers().testFlag(Qt::ShiftModifier);
    const QPointF pointer = toGlobalPoints(mouse->globalPosition());
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (mouse->button() == Qt::RightButton) {
            if (!callbacks.contextMenuProvider)
                return false;
            if (QMenu* menu = callbacks.contextMenuProvider()) {
                // The menu deletes itself on closing and popup() returns at once, so the provider
                // has to give a heap-made menu that it does not use again. The press is consumed
                // even when it gives none.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Asks about controls that take drags themselves. At the release the test is made again
        // for clicks, which is a different question.
        const bool selfDragging = hitsOwnClickControl(mapFromGlobal(mouse->globalPosition()), true);
        PanelPressRouter::Press press;
        press.pointer = pointer;
        press.origin = frame().topLeft();
        press.shift = shift;
        press.onSelfDragging = selfDragging;
        press.moveNeedsShift = AppSettings::storedMoveNeedsShift();
        press.locked = callbacks.isPositionLocked && callbacks.isPositionLocked();
        // A direct press belongs to the control: it and the moves after it pass through untouched
        // until a release ends this state.
        m_direct = m_router.press(press) == PanelPressRouter::Start::direct;
        if (m_direct)
            return false;
        // Kept for the release, when the click is delivered at the place of the press. The target
        // may be deleted in between, hence the QPointer.
        m_pressTarget = target;
        m_pressLocal = mouse->position();
        m_pressGlobal = mouse->globalPosition();
        return true;
    }
    if (m_direct) {
        if (event->type() == QEvent::MouseButtonRelease)
            m_direct = false;
        return false;
    }
    if (!m_router.isTracking())
        return false;
    if (event->type() == QEvent::MouseMove) {
        // No origin means the router does not want the window moved; the move is consumed all the
        // same, as the target never saw the press.
        const auto origin = m_router.move(pointer, shift, [this](const QPointF& p) { return snapped(p); });
        if (origin) {
            setFrameOrigin(*origin);
            // Haptic ticks have no counterpart here.
            if (callbacks.onUserDrag)
                callbacks.onUserDrag();
        }
        return true;
    }
    // Another button let go during a tracked press neither ends the drag nor reaches the target.
    if (mouse->button() != Qt::LeftButton)
        return true;
    switch (m_router.release(shift, frame().topLeft())) {
    case PanelPressRouter::Release::nothing:
        break;
    case PanelPressRouter::Release::dragEnded:
        if (callbacks.onDragEnded)
            callbacks.onDragEnded();
        break;
    case PanelPressRouter::Release::click: {
        const QPointF inPanel = mapFromGlobal(m_pressGlobal);
        // A control that takes its own clicks comes before the owner. Otherwise the owner is
        // asked, and the content gets the click if there is no callback or it returns false.
        if (hitsOwnClickControl(inPanel) || !callbacks.onPlainClick || !callbacks.onPlainClick(inPanel))
            deliverContentClick(m_pressTarget, m_pressLocal, m_pressGlobal);
        break;
    }
    }
    return true;
}

// Looks for marked widgets first, then, for drags alone, passthrough areas, and last the regions
// declared by the host, which are tested in the host's own coordinates.
bool DesktopPanel::hitsOwnClickControl(const QPointF& inPanel, bool dragsOnly) const
{
    auto* self = const_cast<DesktopPanel*>(this);
    const QPoint point = inPanel.toPoint();
    if (ReceivesOwnClicks::controlAt(self, point, dragsOnly))
        return true;
    if (dragsOnly && DragPassthrough::areaAt(self, point))
        return true;
    const QWidget* host = m_ownClickRegions.host;
    return host && m_ownClickRegions.hits(host->mapFrom(this, inPanel), dragsOnly);
}

// Replays the held click as a press and a release at the same spot, without modifiers. sendEvent
// returns after the handlers have run, so the flag covers just these two events.
void DesktopPanel::deliverContentClick(QWidget* target, const QPointF& localPos, const QPointF& globalPos)
{
    if (!target)
        return;
    QPointer<QWidget> guard(target);
    m_forwarding = true;
    QMouseEvent press(QEvent::MouseButtonPress, localPos, globalPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press may have deleted the target, as a button that closes its own view does.
    if (guard) {
        QMouseEvent release(QEvent::MouseButtonRelease, localPos, globalPos, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(guard, &release);
    }
    m_forwarding = false;
}

} // namespace qv
