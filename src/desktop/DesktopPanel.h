#pragma once

#include "desktop/PanelPressRouter.h"
#include "desktop/PanelWindow.h"
#include "host/WidgetHostView.h"
#include "parts/OwnClickRegions.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

class QVariantAnimation;

namespace qv {

class PanelBackdrop;
class PanelRest;

// The window of one desktop tile: frameless, translucent, below other windows
// on every workspace, shown without taking focus but able to take it for
// typing. It routes presses itself: a drag moves it (with snapping), a click
// reaches a control of the tile or the owner, the wheel and the right button
// go to the owner first.
class DesktopPanel : public QWidget, public PanelWindow {
    Q_OBJECT
public:
    explicit DesktopPanel(QWidget* parent = nullptr);
    ~DesktopPanel() override;

    // The hosted view fills the panel; the panel owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    OwnClickRegions& ownClickRegions() { return m_ownClickRegions; }
    // The tile's corner, for the window shape without a compositor.
    void setCornerRadius(double radius);
    // The window's shape on X (empty: the whole window).
    const QRegion& shape() const { return m_shape; }
    // The view that paints all of the panel: marked opaque (its parents'
    // paint passes skipped) except while the panel draws a backdrop under it.
    void setOpaqueContent(QWidget* content);
    // What the panel draws behind its content without a compositor.
    PanelBackdrop& backdrop() { return *m_backdrop; }
    // What lies behind `view` (inside this panel), for its kept glass.
    WidgetHostView::Behind behindFor(WidgetHostView* view);
    // Follows the window system: a compositor came or went.
    void compositorChanged();
    // What gives back the window's pixels while it draws nothing.
    PanelRest& rest() { return *m_rest; }

    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    void setFrameOrigin(const QPointF& origin) override;
    void animateFrameOrigin(const QPointF& origin) override;
    bool isOnScreen() const override { return isVisible(); }
    void orderFront() override;
    void orderOut() override;
    double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override;
    void fadeTo(double alpha) override;
    void setMagnification(double magnification) override;
    double backingScale() const override;
    std::optional<QRectF> screenVisibleFrame() const override;
    quint32 windowId() const override;
    void makeKey() override;
    void resignKey() override;
    void dispose() override;

    // The origin after snapping a proposed one to the other tiles and the screen.
    QPointF snapped(const QPointF& proposed) const;
    // Whether a point of the panel lies on a control that takes its own
    // clicks (or, with `dragsOnly`, its own drags, or on a passthrough area).
    bool hitsOwnClickControl(const QPointF& inPanel, bool dragsOnly = false) const;

    // Global y-up points and Qt's global coordinates, through the primary screen.
    static QPointF toGlobalPoints(const QPointF& qtPoint);
    static QRectF fromGlobalPoints(const QRectF& frame);

signals:
    void magnificationChanged(double magnification);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeBackdrop();
    void watch(QObject* object);
    bool handleMouse(QWidget* target, QEvent* event);
    void deliverContentClick(QWidget* target, const QPointF& localPos, const QPointF& globalPos);
    void updateShape();
    void applyShape();

    QPointer<QWidget> m_content;
    OwnClickRegions m_ownClickRegions;
    PanelPressRouter m_router;
    QPointer<QWidget> m_pressTarget;
    QPointF m_pressLocal;
    QPointF m_pressGlobal;
    bool m_forwarding = false;
    bool m_direct = false;
    double m_alpha = 1;
    double m_cornerRadius = 18;
    // The X window's own shape (empty: the whole window). Not a widget mask:
    // Qt would clip every repaint to it, and a repaint short of the whole
    // window goes to the server through a buffer the store keeps.
    QRegion m_shape;
    QVariantAnimation* m_glide = nullptr;
    QVariantAnimation* m_fade = nullptr;
    PanelBackdrop* m_backdrop = nullptr;
    PanelRest* m_rest = nullptr;
    QPointer<QWidget> m_opaqueContent;
    QPointer<WidgetHostView> m_behindView;
};

} // namespace qv
