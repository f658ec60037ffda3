/*
 * Draws a capsule level bar and turns pointer, key and screen reader input into levels handed to
 * the owner's handler. Two states decide what shows: the owner's value, and a drag level that
 * hides it from press to release. Painting, and the checks for whether a repaint is due, go
 * through shownLevel(), so both follow the same choice and clamping. Input ends in report(), which
 * leaves the stored value alone; the bar keeps a new level only if the owner answers with
 * setValue().
 */
#include "parts/LevelSlider.h"

#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "settings/Formatters.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

double clampedLevel(double level) { return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0; }

} // namespace

LevelSlider::LevelSlider(QWidget* parent)
    : QWidget(parent)
{
    accessible::install();
    ReceivesOwnClicks::receivesOwnDrags(this);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Keeps the value unclamped, so going from 1.0 to 1.2 repaints nothing yet still tells screen
// readers. The explicit NaN test is needed because NaN never equals itself, and a repeated NaN
// would otherwise count as a change each time.
void LevelSlider::setValue(double value)
{
    if (value == m_value || (std::isnan(value) && std::isnan(m_value)))
        return;
    const double before = shownLevel();
    m_value = value;
    if (shownLevel() != before)
        update();
    accessible::valueChanged(this, m_value);
}

void LevelSlider::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
}

void LevelSlider::setColors(const QColor& tint, const QColor& track)
{
    if (tint == m_tint && track == m_track)
        return;
    m_tint = tint;
    m_track = track;
    update();
}

void LevelSlider::setBarHeight(double height)
{
    if (height == m_barHeight)
        return;
    m_barHeight = height;
    update();
}

void LevelSlider::place(const QRectF& rect)
{
    // An empty place also ends the drag, so a slider hidden under the pointer shows the owner's
    // value when it comes back.
    if (rect.isEmpty()) {
        hide();
        m_dragging.reset();
        return;
    }
    const QRectF r(rect.left(), rect.center().y() - controlHeight / 2, rect.width(), controlHeight);
    setGeometry(r.toAlignedRect());
    show();
}

double LevelSlider::shownLevel() const { return clampedLevel(m_dragging.value_or(m_value)); }

double LevelSlider::levelAt(double x, double width)
{
    const double level = width > 1 ? x / width : x;
    return clampedLevel(level);
}

double LevelSlider::fillWidth(double level, double width)
{
    return std::clamp(clampedLevel(level) * width, 0.0, std::max(width, 0.0));
}

QString LevelSlider::percentText(double level) { return Formatters::percent(clampedLevel(level)); }

void LevelSlider::paint(QPainter& p, const QRectF& rect, double level, const QColor& tint, const QColor& track,
                        double barHeight)
{
    if (rect.width() <= 0 || barHeight <= 0)
        return;
    const double f = clampedLevel(level);
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double top = rect.center().y() - barHeight / 2;
    p.translate(rect.left(), top);
    PlateMaterial{InsettableShape::capsule(), QBrush(track), false, 0, 0, scale, true}.paint(p, {rect.width(), barHeight});
    if (f > 0) {
        // Stands out 0.3 of its height above and below the track, within it sideways.
        const double protrude = 0.3 * barHeight;
        // The fill is at least as wide as the bar is high, so a small level still shows a round
        // end, but no wider than the track. With a track of 100 and a bar of 6, level 0.02 gives
        // 2, drawn as 6.
        const double w = std::min(std::max(fillWidth(f, rect.width()), barHeight), rect.width());
        p.translate(0, -protrude);
        PlateMaterial{InsettableShape::capsule(), QBrush(tint), true, 1, 1, scale, true}.paint(p, {w, barHeight + 2 * protrude});
    }
    p.restore();
}

void LevelSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), shownLevel(), m_tint, m_track, m_barHeight);
}

QString LevelSlider::accessibleValueText() const { return percentText(m_value); }

void LevelSlider::setAccessibleValue(double level) { report(std::clamp(level, 0.0, 1.0)); }

void LevelSlider::stepAccessibleValue(int direction)
{
    const double v = clampedLevel(m_value);
    report(std::clamp(v + direction * levelStep, 0.0, 1.0));
}

void LevelSlider::report(double level)
{
    // A copy: the owner may hand this slider a new handler while it runs.
    if (m_onChange) {
        const std::function<void(double)> handler = m_onChange;
        handler(level);
    }
}

void LevelSlider::dragTo(double x)
{
    const double level = levelAt(x, width());
    const double before = shownLevel();
    // Set before reporting: if the handler calls setValue(), the drag level still decides what is
    // drawn, and the fill stays under the pointer whatever the owner stores.
    m_dragging = level;
    if (shownLevel() != before)
        update();
    report(level);
}

void LevelSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragTo(event->position().x());
    event->accept();
}

void LevelSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Only a press on the slider starts a drag, so moves without one go to the base class.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragTo(event->position().x());
    event->accept();
}

void LevelSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging.reset();
    update();
    event->accept();
}

void LevelSlider::keyPressEvent(QKeyEvent* event)
{
    // Steps start from the owner's value, with NaN counted as 0. From 0.97 a step up gives 1.02,
    // reported as 1.
    const double v = clampedLevel(m_value);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        report(std::max(0.0, v - levelStep));
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        report(std::min(1.0, v + levelStep));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace qv
