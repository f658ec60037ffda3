#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "settings/AnimationPace.h"
#include "widgets/countdown/CountdownModel.h"
#include "widgets/countdown/CountdownPulseDot.h"

#include <QDateTime>
#include <QSizeF>
#include <memory>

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
    CountdownBody(WidgetSize size, const QDateTime& now, const CountdownModel::Stored& stored, const Theme& theme);

    static CountdownLayout layoutFor(WidgetSize size);

    // Rolling digits keep their state here between passes; none changes them at once.
    void setMotion(kit::Motion* motion) { m_motion = motion; }
    // How the status dot is drawn: still at 55 %; a layer view of the tile's
    // over an empty place; or breathing with the time read from `pacedTime` at paint time.
    void setDot(CountdownPulseDot::Rendering rendering, std::shared_ptr<const QDateTime> pacedTime = {})
    {
        m_dot = rendering;
        m_pacedTime = std::move(pacedTime);
    }

    const QString& title() const { return m_title; }
    const CountdownModel::Remaining& remaining() const { return m_remaining; }
    const QDateTime& target() const { return m_target; }
    double progress() const { return m_progress; }

    // The tile's body for a tile of `size` points.
    kit::View view(const QSizeF& size) const;

    // What the body of a tile of `size` shows of `remaining`: the rolling
    // numbers' texts by id, and in `still` all else that time changes (which
    // units, their labels, how many digits). Two times of the same `still`
    // differ only in the digits of the rolling numbers, and the progress.
    struct Tick {
        QList<std::pair<QString, QString>> rolling;
        QString still;
    };
    static Tick tick(WidgetSize size, const CountdownModel::Remaining& remaining, double progress);

    // A capsule's outline `lineWidth` wide inside the view's rectangle: drawn
    // the first time as a capsule's strokeBorder draws it, then laid from kept
    // pixels (the large tile's clock chip repaints it every second), whose
    // blend may round a channel by one level where it is not drawn at 2x.
    static kit::View capsuleOutline(const QColor& color, double lineWidth);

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
    CountdownPulseDot::Rendering m_dot = CountdownPulseDot::Rendering::still;
    std::shared_ptr<const QDateTime> m_pacedTime;
};

} // namespace qv
