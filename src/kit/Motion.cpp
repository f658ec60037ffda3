/*
 * Drives animated parts from one timer per Motion. A part that starts moving wakes its Motion,
 * whose ticks ask for repaints until one finds nothing moving and stops the timer. Parts enter a
 * view tree through a node that also holds their resting view, and once laid out, their frames
 * bound the area to repaint.
 */
#include "kit/Motion.h"

#include "kit/Layout.h"
#include "kit/Nodes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::kit {

double AnimatedPart::now() const
{
    return m_motion ? m_motion->now() : 0.0;
}

bool AnimatedPart::isDrawnAbove() const
{
    return m_motion && m_motion->isDrawnAbove();
}

bool AnimatedPart::motionAllowed() const
{
    return m_motion && !m_motion->isHeld();
}

void AnimatedPart::startMoving()
{
    if (m_motion)
        m_motion->wake();
}

Motion::Motion(std::function<void()> repaint, QObject* parent)
    : QObject(parent)
    , m_repaint(std::move(repaint))
{
    m_clock.start();
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &Motion::frame);
}

void Motion::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (!held || !m_frames.isActive())
        return;
    // Parts settle before the repaint is asked for, so it draws them at rest; with the timer idle,
    // none needs settling.
    for (const auto& part : std::as_const(m_parts))
        part->settle();
    m_frames.stop();
    if (m_repaint)
        m_repaint();
}

void Motion::setFrameRate(double fps)
{
    // Written as a negation so that NaN is refused too.
    if (!(fps > 0))
        return;
    // 60 fps gives 17 ms; 240 fps gives 4, raised to 8.
    m_frames.setInterval(std::clamp(int(std::lround(1000.0 / fps)), 8, 1000));
}

double Motion::now() const
{
    return m_testClock ? m_testClock() : double(m_clock.nsecsElapsed()) / 1e9;
}

bool Motion::isMoving() const
{
    const double t = now();
    for (const auto& part : m_parts) {
        if (part->movingAt(t))
            return true;
    }
    return false;
}

void Motion::wake()
{
    // Starting an active QTimer restarts its interval, so frequent wakes would keep putting off
    // the next frame.
    if (!m_frames.isActive())
        m_frames.start();
    if (m_repaint)
        m_repaint();
}

void Motion::frame()
{
    // One more repaint after the last part comes to rest draws its end state.
    if (m_repaint)
        m_repaint();
    if (!isMoving())
        m_frames.stop();
}

namespace {
thread_local bool t_restingPaint = false;
}

RestingPaint::RestingPaint()
    : m_was(std::exchange(t_restingPaint, true))
{
}

RestingPaint::~RestingPaint()
{
    t_restingPaint = m_was;
}

bool RestingPaint::active()
{
    return t_restingPaint;
}

View Animated(std::shared_ptr<const AnimatedPart> part)
{
    if (!part)
        return View();
    // Taken before `part` is moved from below.
    View resting = part->resting();
    return View::fromNode(std::make_shared<AnimatedNode>(std::move(resting), std::move(part)));
}

std::optional<QRect> placeOfParts(const Motion& motion, const Layout& layout, int margin)
{
    // A part placed nowhere is drawn by what holds it: the tile repaints whole
    // while it moves and for the frame that lays its end state.
    const double t = motion.now();
    QRect place;
    for (const QString& id : motion.ids()) {
        // Parts at rest count too; the margin widens the outward-rounded frame.
        if (const std::optional<QRectF> frame = layout.frame(id))
            place |= frame->toAlignedRect().adjusted(-margin, -margin, margin, margin);
        else if (const auto part = motion.existing(id); part && (part->movingAt(t) || part->movingAt(t - 0.1)))
            return std::nullopt;
    }
    return place;
}

} // namespace qv::kit
