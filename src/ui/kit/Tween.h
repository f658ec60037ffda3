#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QScrollArea;

namespace qv::UI {

// How a value travels to a new target: an ease-out or ease-in-out over a
// duration, or a damped spring of a response (its period) and a damping
// fraction below 1, as the design writes its animations.
struct Curve {
    enum class Kind { easeOut, easeInOut, spring };
    Kind kind = Kind::easeOut;
    double seconds = 0.2;  // eases
    double response = 0.3; // springs
    double damping = 0.8;

    static Curve easeOut(double seconds) { return {Kind::easeOut, seconds}; }
    static Curve easeInOut(double seconds) { return {Kind::easeInOut, seconds}; }
    static Curve spring(double response, double damping) { return {Kind::spring, 0, response, damping}; }

    // Progress from 0 toward 1 after `elapsed` seconds (a spring overshoots).
    double at(double elapsed) const;
    // Seconds until the move has ended (a spring: until it rests within 0.1 %).
    double length() const;
};

// A spring's position from 0 toward 1, `seconds` after its start.
double springProgress(double seconds, double response, double damping);

// One number that eases to each new target: `changed` runs on every frame
// (at most 60 a second) and once more when it arrives. It jumps at once while
// the desktop asks for less motion, or when told to. Nothing runs at rest.
class Tween : public QObject {
    Q_OBJECT
public:
    explicit Tween(std::function<void()> changed, QObject* parent = nullptr, double value = 0);

    double value() const;
    double target() const { return m_to; }
    bool isMoving() const { return m_frames.isActive(); }
    // Moves toward `to` along `curve`, starting from where it stands now.
    void moveTo(double to, const Curve& curve);
    // Jumps to `to` (and ends a move under way).
    void jumpTo(double to);
    // Moves unless `animate` is false or motion is reduced.
    void setTarget(double to, const Curve& curve, bool animate = true);
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void frame();

    std::function<void()> m_changed;
    double m_from = 0;
    double m_to = 0;
    Curve m_curve;
    QElapsedTimer m_clock;
    QTimer m_frames;
};

// Scrolls `area` so that its vertical scroll bar reaches `value` along
// `curve`, or at once under reduce motion; a later call takes over.
void easeScroll(QScrollArea* area, int value, const Curve& curve);

// Draws `widget` at `opacity` while it fades; at 1 the effect goes, so that
// the widget draws plainly again (and a still of the window shows it).
void fadeTo(QWidget* widget, double opacity);

} // namespace qv::UI
