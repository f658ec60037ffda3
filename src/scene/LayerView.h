#pragma once

#include "time/FrameTimer.h"

#include <QRegion>
#include <QWidget>

#include <memory>

namespace qv {

class Layer;

// A widget that hosts a layer tree and paints it with LayerRenderer. It asks
// for frames only while it is visible, exposed and something in the tree
// animates; a hidden view has no timer running. Clicks pass through it.
class LayerView : public QWidget {
    Q_OBJECT
public:
    explicit LayerView(QWidget* parent = nullptr);
    ~LayerView() override;

    // The view's own layer; its frame follows the widget's rectangle.
    const std::shared_ptr<Layer>& rootLayer() const { return m_root; }

    // Frames per second while animating; 0 takes the tree's preference, else 60.
    void setFrameRate(double fps);
    double frameRate() const { return m_frameRate; }

    // Starts or stops the frame timer after the tree changed.
    void scheduleFrames();
    bool isDriving() const { return m_timer.isActive(); }
    // Lets go of the picture of the last frame (its window rests): every
    // paint draws the frame anew into it, so only the allocation goes.
    void letGoOfFrame() { m_frame = QImage(); }
    int timerInterval() const { return m_timer.interval(); }

    // Whether the view is in a shown, exposed window (the "in a window" of live decorations).
    bool isOnScreen() const;

    // Renders the view's tree at a media time into a transparent picture.
    QImage renderImage(double mediaTime, double scale = 2) const;

protected:
    // Called after the view's size changed, before painting.
    virtual void layoutLayers() {}
    // Called when the view enters or leaves a shown window.
    virtual void windowChanged() {}
    // What an animation frame repaints: all of the view unless a view knows
    // where its moving pixels were and go.
    virtual QRegion frameRegion() const { return rect(); }
    // Shows an animation frame at once, without Qt repainting what lies below;
    // false: the frame is asked of Qt (`frameRegion`).
    virtual bool presentFrame() { return false; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame();
    void watchWindow();
    // Renders the tree into a transparent picture of `pixels` at `scale`,
    // reusing `into` when it already has that size; nothing for no pixels.
    static void renderInto(QImage& into, const Layer& root, double mediaTime, QSize pixels, double scale);

    std::shared_ptr<Layer> m_root;
    // The last frame in the view's own pixels; kept while the view is shown
    // and its window draws.
    QImage m_frame;
    FrameTimer m_timer;
    double m_frameRate = 0;
    QObject* m_watched = nullptr;
};

} // namespace qv
