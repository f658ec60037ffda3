#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class SegmentedSelector;

// Bluetooth Devices settings: the battery colours, the order, whether
// disconnected devices are listed and whether connecting switches the sound
// output, each a two-way choice writing one key, with two notes.
class BluetoothDevicesSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit BluetoothDevicesSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                          QWidget* parent = nullptr);

    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }

private:
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
