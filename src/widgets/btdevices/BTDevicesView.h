#pragma once

#include "kit/Motion.h"
#include "services/bluetooth/BluetoothDeviceStore.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

namespace qv {

class TileFigureArea;

// The Bluetooth Devices tile: the paired devices, connected first, with a
// battery bar (a ring in the small size), a Connect or Disconnect button on
// every row or on the row pointed at, a header with the count of connected
// devices and a Turn On strip while Bluetooth is off. Pictures and previews
// that may not read Bluetooth show three samples and never call the store.
class BTDevicesView : public LaidOutTileView {
    Q_OBJECT
public:
    BTDevicesView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~BTDevicesView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool usesDemoData() const;
    bool radioOff() const;
    QList<BTDevice> allDevices() const;
    QList<BTDevice> visibleDevices() const;
    // The row drawn as pointed at: the pointer's, else the "_hover" seed.
    std::optional<QString> hoveredDevice() const;
    void hoverDevice(const std::optional<QString>& address);
    // What a click on a row's button does.
    void pressButton(const QString& address);
    void turnOn();
    // The frame of a laid-out part ("row.<address>", "button.<address>", "turnOn").
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // The connecting buttons' wheels, by "button.<address>".
    kit::Motion& motion() { return m_motion; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    void relayout(bool repaint);
    void placeButtons(const QList<BTDevice>& shown);
    void follow();
    bool mayRefresh() const;
    bool seedsRead() const { return m_env.snapshotMode || m_env.interactionDemo; }
    BluetoothDeviceStore* store() const { return m_env.services.bluetooth; }

    QList<BTDevice> m_samples;
    std::optional<QString> m_hovered;
    QPointer<BluetoothDeviceStore> m_followed;
    DrawnButtonAreas m_buttons{this};
    DrawnButtonArea* m_turnOn = nullptr;
    // Over each "on the device" label: its name for screen readers and why, as a tooltip.
    QHash<QString, QPointer<TileFigureArea>> m_onDevice;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QMetaObject::Connection m_tick;
    QList<BTDevice> m_shown;
};

} // namespace qv
