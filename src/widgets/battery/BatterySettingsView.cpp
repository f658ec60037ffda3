/*
 * Builds the battery settings: a live animation switch, a style row and a colour row with their
 * notes. Each control is bound to one widget instance through the options in BatteryOptions, so a
 * change is written to that instance. The switch stands either inside the view or, through
 * pageLiveCard, in a box of its own on the page; liveCardHoisted tells the view which of the two
 * applies.
 */
#include "widgets/battery/BatterySettingsView.h"

#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/OptionStack.h"
#include "widgets/battery/BatteryOptions.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

LiveAnimationCard* batteryLiveCard(const WidgetInstanceBinding& instance, bool prominent, AppSettings& settings,
                                   const Theme& chrome, QWidget* parent)
{
    // Both lambdas below capture this binding by value, so they stay usable after the function has
    // returned.
    const SettingsBinding animate = bind(instance, BatteryOptions::animate());
    // Only the exact "on" animates; switching on stores it.
    Binding<bool> on{[animate] { return animate.get() == QLatin1String("on"); },
                     [animate](const bool& v) { animate.set(v ? QStringLiteral("on") : QStringLiteral("off")); }};
    auto* card = new LiveAnimationCard(on,
                                       L(QStringLiteral("battery.animNote"),
                                         QStringLiteral("\u201cOn\u201d keeps the liquid drifting on the desktop. "
                                                        "Respects Reduce Motion.")),
                                       prominent, settings, chrome, nullptr, parent);
    card->setObjectName(QStringLiteral("batteryLiveCard"));
    return card;
}

BatterySettingsView::BatterySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, bool liveCardHoisted,
                                         QWidget* parent)
    : QWidget(parent)
    , m_settings(new AppSettings(this))
{
    // The member initialiser makes the AppSettings a child of this view, so it lives as long as
    // the card that is handed a reference to it.
    setObjectName(QStringLiteral("batterySettings"));
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // m_card stays null when the page shows the card, so card() can return null.
    if (!liveCardHoisted) {
        m_card = batteryLiveCard(instance, false, *m_settings, chrome, this);
        stack->addWidget(m_card);
    }
    const WidgetOption& style = BatteryOptions::style();
    m_style = optionSelector(style, instance, chrome, this);
    stack->addWidget(new OptionRow(L(style.labelKey, style.label), m_style, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("battery.devicesNote"),
                                  QStringLiteral("Devices shows this computer plus your connected Bluetooth accessories "
                                                 "(earbuds, mouse, keyboard\u2026) as battery rings.")),
                                chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("battery.comboNote"),
                                  QStringLiteral("Dashboard puts this computer\u2019s details on top and the rings of your "
                                                 "devices underneath. It needs the 2\u00d72 size or larger.")),
                                chrome, this));
    const WidgetOption& color = BatteryOptions::colorMode();
    m_color = optionSelector(color, instance, chrome, this);
    stack->addWidget(new OptionRow(L(color.labelKey, color.label), m_color, chrome, this));
    // The bands are fixed text here and are not taken from BatteryWidget::deviceTint, so a change
    // to the thresholds has to be made in both places and in the translations.
    stack->addWidget(optionHint(L(QStringLiteral("battery.colorBands"),
                                  QStringLiteral("Green above 30%, yellow at 11\u201330%, red at 10% or less. Charging is "
                                                 "green. Power saver is yellow.")),
                                chrome, this));
}

// The box is made without a parent, so the caller has to put it into a layout or delete it. The
// card is its child and goes with it.
QWidget* BatterySettingsView::pageLiveCard(const WidgetInstanceBinding& instance, AppSettings* settings, const Theme& chrome)
{
    auto* box = new QWidget;
    // Without settings from the page, the box owns a set of its own, which keeps the reference
    // given to the card valid for the card's lifetime.
    if (!settings)
        settings = new AppSettings(box);
    box->setObjectName(QStringLiteral("batteryPageLiveCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(batteryLiveCard(instance, true, *settings, chrome, box));
    return box;
}

} // namespace qv
