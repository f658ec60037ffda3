/*
 * Maps pointer positions, keys and assistive tools to volume reports through one callback. place()
 * sets the value silently from outside; a key press moves the value and so reports it in whole
 * percent, while dragTo() reports the unrounded fraction and leaves the slider's own value to the
 * next place().
 */
#include "widgets/ambientsound/AmbientVolumeSlider.h"

#include "parts/ReceivesOwnClicks.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace qv {

AmbientVolumeSlider::AmbientVolumeSlider(QWidget* parent, std::function<void(double)> changed)
    : QAbstractSlider(parent)
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("volume"));
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setSingleStep(5);
    setPageStep(10);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(L(QStringLiteral("audio.level"), QStringLiteral("Volume")));
    ReceivesOwnClicks::receivesOwnDrags(this);
    // The keyboard and assistive tools move the value; a drag reports its own.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int v) {
        if (m_changed)
            m_changed(v / 100.0);
    });
}

void AmbientVolumeSlider::place(const QRectF& track, double volume)
{
    setVisible(!track.isEmpty());
    setGeometry(track.toAlignedRect());
    // Without the blocker, showing a volume would report it back, rounded to whole percent.
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
    setAccessibleDescription(Formatters::percent(volume));
}

double AmbientVolumeSlider::knob(double width)
{
    return std::min(std::max(width, 0.0), 13.0);
}

std::optional<double> AmbientVolumeSlider::volumeAt(double x, double width)
{
    const double k = knob(width);
    const double travel = std::max(width, 0.0) - k;
    // Written as a negation so that a NaN width is refused too.
    if (!(travel > 0) || !std::isfinite(x))
        return std::nullopt;
    // The knob's centre travels the width less one knob: at width 113, x 56.5 gives 0.5. Nothing
    // is clamped, so x 0 gives -0.065.
    return (x - k / 2) / travel;
}

void AmbientVolumeSlider::dragTo(double x)
{
    const auto v = volumeAt(x, width());
    if (v && m_changed)
        m_changed(*v);
}

void AmbientVolumeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragTo(event->position().x());
    event->accept();
}

void AmbientVolumeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().x());
    event->accept();
}

void AmbientVolumeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace qv
