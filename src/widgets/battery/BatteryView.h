#pragma once

#include "platform/BatterySnapshot.h"
#include "kit/Motion.h"
#include "parts/RenderServerPulse.h"
#include "time/PacedTimelineView.h"
#include "time/SceneClock.h"
#include "widgets/battery/BatteryWidget.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPointer>
#include <memory>

namespace qv {

class TimeSource;

// The Battery tile: this computer's charge in the instance's style, read on
// every tick of the application clock and whenever UPower reports; the devices and dashboard styles add
// the rings of connected Bluetooth accessories.
class BatteryView : public LaidOutTileView {
    Q_OBJECT
public:
    BatteryView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~BatteryView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    QString style() const;
    bool liveAnimation() const;
    const BatterySnapshot& snapshot() const { return m_snapshot; }
    BatteryWidget::Layout layoutKind() const { return BatteryWidget::layout(style(), m_size); }
    QVector<BatteryWidget::DeviceItem> deviceItems() const;
    bool mayScanBluetooth() const;
    // The level colour of a battery under this tile's settings and the system's state.
    QColor deviceTint(int percent, bool charging) const;
    bool hovering() const { return m_hovering; }
    // The liquid's frame timeline; none unless the liquid style is shown.
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    // The number's roll.
    kit::Motion& motion() { return m_motion; }
    // The charging bolt's pulse on the tile's overlay layer while it moves; none otherwise.
    PulseView* boltPulse() const { return m_bolt; }
    // Charging starts (or a charging tile comes on screen): the bolt beats
    // this many times and rests full and glowing; a pulse for as long as the
    // battery charges would paint a still tile for hours.
    static constexpr int boltBeats = 2;

    // One tick of the application clock: a new reading, and the accessories asked.
    void tick(const QDateTime& now);
    // A fresh reading of the machine's battery, drawn when it differs.
    void readAgain();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();
    void updatePacing();
    BatterySnapshot read() const;
    bool boltPulses() const;
    void placeBolt(const std::optional<QRectF>& place, const QColor& tint);

    BatterySnapshot m_snapshot;
    bool m_hovering = false;
    QPointer<TimeSource> m_source;
    QPointer<PacedTimelineView> m_paced;
    SceneClock m_clock{137};
    QString m_logged;
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    QPointer<PulseView> m_bolt;
    kit::Motion m_motion{[this] {
        if (const auto place = kit::placeOfParts(m_motion, m_layout, 6))
            update(*place);
        else
            update();
    }};
};

} // namespace qv
