#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "settings/AnimationPace.h"
#include "widgets/countdown/CountdownModel.h"

#include <QDateTime>
#include <QSizeF>

namespace qv::kit {
class Motion;
}

namespace qv {

enum class CountdownLayout { small, tall, wide, large, banner, wideTall };

// The countdown tile's content for one time step: read from the settings and
// `now`, laid out by size.
class CountdownBody {
public:
    CountdownBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance, const Theme& theme);

    static CountdownLayout layoutFor(WidgetSize size);
    // The status dot's opacity: 0.35 + 0.5·w with w = (1 − cos πφ) / 2 and φ
    // the whole seconds since 2001-01-01 UTC mod 2, so every dot is in phase.
    static double pulseOpacity(const QDateTime& now);

    // Rolling digits keep their state here between passes; none changes them at once.
    void setMotion(kit::Motion* motion) { m_motion = motion; }
    // A still dot at 55 % (reduced motion or a paused pace); else it breathes with the clock.
    void setStillDot(bool still) { m_stillDot = still; }

    const QString& title() const { return m_title; }
    const CountdownModel::Remaining& remaining() const { return m_remaining; }
    const QDateTime& target() const { return m_target; }
    double progress() const { return m_progress; }

    // The tile's body for a tile of `size` points.
    kit::View view(const QSizeF& size) const;

private:
    kit::View layout(CountdownLayout which, double w, double h) const;
    kit::View header(bool showsPulse) const;
    kit::View pulseDot() const;
    kit::View reached(double iconSize, bool showsText, bool centered) const;
    kit::View tileRow(double numberFont) const;
    kit::View milestoneTrack() const;
    kit::View footerText(double opacity, double minScale) const;
    kit::View rolling(const QString& id, const QString& text, const kit::Font& font) const;

    WidgetSize m_size;
    QDateTime m_now;
    Theme m_theme;
    QString m_title;
    QDateTime m_target;
    CountdownModel::Remaining m_remaining;
    double m_progress = 0;
    kit::Motion* m_motion = nullptr;
    bool m_stillDot = false;
};

} // namespace qv
