#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/Motion.h"
#include "model/WidgetSize.h"
#include "widgets/clock/ClockBody.h"

#include <QDateTime>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

class QVariantAnimation;

namespace qv {

class PacedTimelineView;
class SecondHandView;
class TimeSource;

// The clock tile. It picks its time source from the options and the surface
// on every environment change, rebuilds its body when the time it shows
// changes, and leaves the second hand to a layer view of its own where one
// may run, so that a tick in between costs nothing here.
class ClockWidgetView : public TileView {
    Q_OBJECT
public:
    ClockWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~ClockWidgetView() override;

    QSize sizeHint() const override;

    WidgetSize widgetSize() const { return m_size; }
    const ViewEnvironment& environment() const { return m_env; }
    ClockTimeSource timeSourceKind() const { return m_sourceKind; }
    ClockHandMode handMode() const { return m_handMode; }
    QDateTime shownTime() const { return m_now; }
    // The separate second hand, while one runs.
    SecondHandView* secondHand() const;
    PacedTimelineView* pacedTimeline() const;
    const kit::Layout& bodyLayout() const { return m_layout; }
    // The rolling digits' state between passes.
    kit::Motion& motion() { return m_motion; }
    // How many times the body was laid out (benchmarks).
    int layoutPasses() const { return m_passes; }
    // What the last new time asked to repaint: the whole tile after a new
    // layout, else only where the hands were and are (benchmarks).
    QRegion tickRegion() const { return m_tickRegion; }
    // The banner colon's opacity as last drawn.
    double colonOpacity() const { return m_colonOpacity; }

    void setEnvironment(const ViewEnvironment& environment) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void configure();
    void showTime(const QDateTime& time);
    // Lays the body out and places the second hand; `layoutBody` only the former.
    // `repaintAll` false: the caller repaints what changed.
    void relayout(bool repaintAll = true);
    // After a relayout for a new written time: repaints the time and the
    // hands alone where no frame moved; false (nothing asked) otherwise.
    bool repaintNarrowly(const std::vector<kit::Layout::Frame>& before, const QDateTime& handsBefore);
    ClockBody layoutBody();
    // A new time whose texts are unchanged: the hands move, nothing is laid out.
    void moveHands(ClockBody& body);
    bool renderAnyPace() const;
    // The time last delivered, else the pinned time, else the wall clock.
    QDateTime shownOrCurrentTime() const;

    WidgetSize m_size;
    ViewEnvironment m_env;
    QDateTime m_now;
    ClockOptions m_options; // read when the settings change, not every second
    QDateTime m_pacedNow;
    ClockTimeSource m_sourceKind = ClockTimeSource::second;
    bool m_hasSource = false;
    ClockHandMode m_handMode = ClockHandMode::plain;
    QPointer<TimeSource> m_source;
    QPointer<PacedTimelineView> m_paced;
    QPointer<SecondHandView> m_secondHand;
    QPointer<QWidget> m_hub; // above the separate second hand
    kit::Layout m_layout;
    // A frame of the rolling digits repaints where they stand: the dial and
    // the rest, drawn again, would be rendered again for the content's shadow.
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QRectF m_dialRect;
    // The dial reads its hands' time here at paint time.
    std::shared_ptr<QDateTime> m_handTime = std::make_shared<QDateTime>();
    QString m_textKey;
    QString m_restKey;
    QRegion m_tickRegion;
    int m_passes = 0;
    bool m_dirty = false; // a time arrived while hidden
    double m_colonOpacity = 1;
    double m_colonTarget = 1;
    QPointer<QVariantAnimation> m_colonFade;
};

} // namespace qv
