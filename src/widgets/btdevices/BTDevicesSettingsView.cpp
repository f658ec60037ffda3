/*
 * Builds the settings page once, in the constructor, as a column of two-way selectors and two
 * explanatory notes. The selectors are handed the instance binding, and the page itself keeps
 * nothing but the list of them.
 */
#include "widgets/btdevices/BTDevicesSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/btdevices/BTDevicesOptions.h"
#include "widgets/common/OptionSelector.h"

#include <QLabel>

namespace qv {

BluetoothDevicesSettingsView::BluetoothDevicesSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                           QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Adds one labelled row and records its selector, so selectors() follows the order of the
    // calls below: colour, order, disconnected devices, sound output. The lambda holds the
    // constructor's arguments by reference and must not outlive it.
    const auto row = [&](const WidgetOption& option) {
        SegmentedSelector* selector = optionSelector(option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option.labelKey, option.label), selector, chrome, this));
    };
    row(BTDevicesOptions::colorMode());
    row(BTDevicesOptions::sort());
    row(BTDevicesOptions::showDisconnected());
    // The stack shows its entries in the order added, so a note has to follow directly after the
    // row it explains.
    stack->addWidget(optionHint(L(QStringLiteral("bt.disconnected.note"),
                                  QStringLiteral("Remembered devices stay listed after they disconnect, so reconnecting is one click.")),
                                chrome, this));
    row(BTDevicesOptions::soundOutput());
    stack->addWidget(optionHint(L(QStringLiteral("bt.soundOutput.note"),
                                  QStringLiteral("Connecting speakers or headphones from the widget makes them the sound output. "
                                                 "Point at a device to connect it; with Bluetooth off, Connect turns it on first.")),
                                chrome, this));
}

} // namespace qv
