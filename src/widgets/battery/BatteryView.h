#pragma once

#include "platform/BatterySnapshot.h"
#include "kit/Motion.h"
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

    BatterySnapshot m_snapshot;
    bool m_hovering = false;
    QPointer<TimeSource> m_source;
    QPointer<PacedTimelineView> m_paced;
    SceneClock m_clock{137};
    QString m_logged;
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    // The bolt's glow reaches 4 points past its frame.
    kit::Motion m_motion{[this] {
        if (const auto place = kit::placeOfParts(m_motion, m_layout, 6))
            update(*place);
        else
            update();
    }};
};

} // namespace qv
