#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/countdown/CountdownModel.h"
#include "widgets/countdown/CountdownPulseDot.h"

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class MotionOverlayView;
class PacedTimelineView;
class PulsingDotView;
class RollingNumber;
class TimeSource;

// The countdown tile: a new body every second of the application clock.
class CountdownWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    CountdownWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~CountdownWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    QDateTime shownTime() const { return m_now; }
    // The status dot's rendering and, while they run, its layer view or paced timeline.
    const CountdownPulseDot& dot() const { return m_dot; }
    PulsingDotView* pulsingDot() const;
    PacedTimelineView* pacedTimeline() const;
    // Where rolling numbers move on a live tile (made by the first roll).
    MotionOverlayView* rollingLayer() const;
    // How many seconds changed only the rolling numbers' digits, drawn without a new layout.
    int rolledInPlace() const { return m_rolledInPlace; }
    // How many repaints of a part were laid from the pixels kept of an
    // earlier one showing the same characters there.
    int keptRepaints() const { return m_keptRepaints; }
    kit::Motion& motion() { return m_motion; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTime(const QDateTime& time);
    // Gives the rolling numbers the digits of `time` where nothing else
    // changes; false when the body must be laid out.
    bool rollInPlace(const QDateTime& time, const QDateTime& target);
    void relayout();
    void layoutBody();
    void motionFrame();
    // Lays a repaint of a small part from the pixels kept of one that showed
    // the same there (a second's digit shows again each minute); false when
    // it must be painted.
    bool paintKept(QPaintEvent* event);
    // What the rolling numbers show near `rect` (their characters there, by
    // place); nothing when the part's pixels may follow anything else.
    std::optional<QString> keptKey(const QRect& rect) const;
    // What the tile shows of `time` where it changes less often than each second.
    std::optional<QString> slowFace(const QDateTime& time, const QDateTime& target) const;
    // Reads the settings the tile shows: on a change, and once a minute for a
    // day counted in the local zone, which may change.
    void readSettings();
    // The target and the progress's start at `time`: for a New Year count each
    // is a local-time lookup, so they are worked out once a minute (its turn
    // also reads the settings again, which follows a new zone) and kept.
    struct Moments {
        qint64 minute = 0;
        QDateTime target, anchor;
    };
    const Moments& moments(const QDateTime& time);

    QDateTime m_now;
    // slowFace of m_now, worked out with the settings as they stand.
    std::optional<std::optional<QString>> m_nowFace;
    CountdownModel::Stored m_stored;
    std::optional<Moments> m_moments;
    QPointer<TimeSource> m_source;
    kit::Motion m_motion{[this] { motionFrame(); }};
    QPointer<MotionOverlayView> m_rolls;
    bool m_dirty = false;
    // What the last layout showed besides the rolling digits, and its progress.
    std::optional<QString> m_laid;
    double m_laidProgress = 0;
    int m_rolledInPlace = 0;
    // Parts' pixels as this layout painted them, newest last.
    struct KeptPart {
        QRect rect;
        qreal scale = 1;
        QString key;
        QPixmap pixels;
    };
    std::vector<KeptPart> m_kept;
    // The rolling numbers this layout placed, with the advances of the
    // characters other than digits they showed (none made: not only numbers).
    struct Rolling {
        QString id;
        std::shared_ptr<RollingNumber> part;
        QRectF frame;
        mutable QHash<QChar, double> advances;
    };
    std::optional<std::vector<Rolling>> m_rolling;
    int m_keptRepaints = 0;
    CountdownPulseDot m_dot;
    QPointer<PulsingDotView> m_pulse;
    QPointer<PacedTimelineView> m_paced;
    std::shared_ptr<QDateTime> m_pacedTime = std::make_shared<QDateTime>();
};

} // namespace qv
