#pragma once

// Animated parts inside kit bodies.
//
// A body is a value rebuilt on every pass, so whatever moves from one pass to
// the next lives in a Motion that the tile keeps beside its Layout. The body
// asks the Motion for a part by an id of its choosing, hands it its new value,
// and places it with `Animated(part)`:
//
//   auto time = motion.part<RollingNumber>(QStringLiteral("time")); // the same part every pass
//   time->setText(text, font, animation);                           // starts a roll when it changed
//   VStack({Animated(time).foreground(gradient), ...})
//
// `Animated` lays out like the part's resting view (its end state) and, while
// the part moves, has the part draw itself at the Motion's current time. The
// Motion calls the tile's repaint function once a frame while any part moves
// and stops once all of them rest, so a still tile costs nothing. With motion
// held (reduce motion, pictures, a slow pace) parts take new values at once.
// Every animated number or gauge inside a tile is a part of this kind.

#include "kit/Env.h"
#include "kit/View.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace qv::kit {

struct Env;
class Layout;
class Motion;

// Something inside a tile that moves between passes. Parts are made and kept
// by a Motion; their state changes only through their own setters.
class AnimatedPart {
public:
    virtual ~AnimatedPart() = default;

    // The view the part takes its place and size from, drawn whenever it rests.
    virtual View resting() const = 0;
    // Whether the part is still moving at `t` (seconds on its Motion's clock).
    virtual bool movingAt(double t) const = 0;
    // Draws the part at `t` into `rect`, with the styling inherited where it stands.
    virtual void paintAt(QPainter& painter, const QRectF& rect, const Env& env, double t) const = 0;
    // Whether the part at rest is what its layout laid out. A part changed
    // since (new digits in the places they had) draws itself through paintAt.
    virtual bool restsAsLaidOut() const { return true; }
    // Ends any move at once (motion became held mid-move).
    virtual void settle() {}
    // Whether the part draws nothing outside its frame, moving or at rest: a
    // text laid inside it then repaints only its own reach when it changes.
    virtual bool drawsOnlyInItsFrame() const { return false; }
    // For a part that only fades what it holds: the opacity its laid-out
    // content is painted at, at `t`, moving or at rest (none for other parts).
    virtual std::optional<double> layerOpacityAt(double) const { return std::nullopt; }
    // For a part that only scales what it holds: the scale its laid-out
    // content is drawn at, at `t`, about `layerAnchor()` (parts of its size).
    virtual std::optional<double> layerScaleAt(double) const { return std::nullopt; }
    virtual QPointF layerAnchor() const { return {0.5, 0.5}; }

    // The time on the Motion's clock (0 for a part without one).
    double now() const;

    // While the part moves and its Motion draws it above the tile's content
    // (`Motion::setDrawnAbove`), the content leaves a gap where it stands and
    // notes the styling it inherits there; none when the content drew it.
    bool isDrawnAbove() const;
    const std::optional<Env>& inheritedAbove() const { return m_inheritedAbove; }
    double opacityAbove() const { return m_opacityAbove; }

protected:
    // Whether a change may animate: there is a Motion and it is not held.
    bool motionAllowed() const;
    // Asks the Motion for frames; call after starting to move.
    void startMoving();

private:
    friend class Motion;
    friend class AnimatedNode;
    QPointer<Motion> m_motion;
    mutable std::optional<Env> m_inheritedAbove;
    mutable double m_opacityAbove = 1;
};

class Motion : public QObject {
    Q_OBJECT
public:
    explicit Motion(std::function<void()> repaint = {}, QObject* parent = nullptr);

    // The part kept under `id`, made on first use (or when the id held another type).
    template<typename T>
    std::shared_ptr<T> part(const QString& id)
    {
        std::shared_ptr<AnimatedPart>& slot = m_parts[id];
        auto typed = std::dynamic_pointer_cast<T>(slot);
        if (!typed) {
            typed = std::make_shared<T>();
            typed->m_motion = this;
            slot = typed;
        }
        return typed;
    }

    // Held motion makes every later change take effect at once, and ends the
    // moves under way (their end state is drawn by one more repaint).
    void setHeld(bool held);
    bool isHeld() const { return m_held; }
    // Frames a second while something moves (the pace's rate); 0 or less changes nothing.
    void setFrameRate(double fps);
    int frameInterval() const { return m_frames.interval(); }

    // Seconds since the Motion was made, or what the test clock says.
    double now() const;
    void setClockForTesting(std::function<double()> clock) { m_testClock = std::move(clock); }

    // Whether any part moves now, and whether frames are being asked for.
    bool isMoving() const;
    bool isDriving() const { return m_frames.isActive(); }

    void wake();

    // The ids the parts are kept under, and the part kept under `id` (none if never asked for).
    QStringList ids() const { return m_parts.keys(); }
    std::shared_ptr<AnimatedPart> existing(const QString& id) const { return m_parts.value(id); }

    // Moving parts are drawn by the tile on a layer above its content, placed
    // by their ids in its layout; the content draws them only at rest.
    void setDrawnAbove(bool above) { m_drawnAbove = above; }
    bool isDrawnAbove() const { return m_drawnAbove; }

private:
    void frame();

    std::function<void()> m_repaint;
    std::function<double()> m_testClock;
    QElapsedTimer m_clock;
    QTimer m_frames;
    QHash<QString, std::shared_ptr<AnimatedPart>> m_parts;
    bool m_held = false;
    bool m_drawnAbove = false;
};

// While one lives on this thread, moving parts paint as they will rest: a
// digest of what a layout shows once still ignores the frames under way.
class RestingPaint {
public:
    RestingPaint();
    ~RestingPaint();
    RestingPaint(const RestingPaint&) = delete;
    RestingPaint& operator=(const RestingPaint&) = delete;
    static bool active();

private:
    bool m_was;
};

// Places an animated part; it lays out like the part's resting view.
View Animated(std::shared_ptr<const AnimatedPart> part);

// Where `layout` placed the parts of `motion` (by their ids), widened by
// `margin` points for their soft edges: what a frame of theirs repaints in a
// tile that is otherwise as drawn. None while a part with no place there
// moves (or has just come to rest).
std::optional<QRect> placeOfParts(const Motion& motion, const Layout& layout, int margin = 2);

// A frame of `motion` in `view` (a widget): repaints the parts' place, or the
// whole view while one has none.
template<typename Widget>
void updatePlaceOfParts(Widget& view, const Motion& motion, const Layout& layout)
{
    if (const std::optional<QRect> place = placeOfParts(motion, layout))
        view.update(*place);
    else
        view.update();
}

} // namespace qv::kit
