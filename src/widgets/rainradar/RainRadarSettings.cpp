/*
 * Stacks the settings rows from top to bottom: place, area, warnings, loop and a closing hint.
 * Each control works on a binding made from the instance and one of the declared options, so this
 * widget keeps no values of its own and only holds pointers to the controls. Labels come from the
 * same option declarations.
 */
#include "widgets/rainradar/RainRadarSettings.h"
#include "widgets/rainradar/RainRadarOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsToggle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/PlaceSettingsView.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/rainradar/RainRadarWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

// On unless the stored text is exactly "off"; written as "on" or "off".
Binding<bool> radarSwitch(const WidgetInstanceBinding& instance, const WidgetOption& option)
{
    // Both lambdas hold their own copy of this binding, so they stay usable after this function
    // has returned.
    const SettingsBinding text = bind(instance, option);
    return {[text] { return text.get() != QStringLiteral("off"); },
            [text](const bool& on) { text.set(on ? QStringLiteral("on") : QStringLiteral("off")); }};
}

} // namespace

RainRadarSettings::RainRadarSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    using Z = RainRadarWidget::Zoom;
    // Made with this as its parent, the layout is installed on the widget at once. The controls
    // get the same parent, so Qt deletes them with it and the member pointers need no cleanup.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_place = new PlaceSettingsView(instance, chrome, {}, this);
    stack->addWidget(m_place);
    stack->addSpacing(OptionStack::rowGap);
    // The first string of each pair is the value that gets stored and must match the values
    // RainRadarOptions::zoom() declares; the second is only what is shown.
    m_zoom = optionSelector({{QStringLiteral("city"), RainRadarWidget::title(Z::city)},
                             {QStringLiteral("region"), RainRadarWidget::title(Z::region)},
                             {QStringLiteral("country"), RainRadarWidget::title(Z::country)}},
                            bind(instance, RainRadarOptions::zoom()), chrome, this);
    stack->addWidget(new OptionRow(L(RainRadarOptions::zoom().labelKey, RainRadarOptions::zoom().label), m_zoom, chrome, this));

    // The same translated label names both the toggle and its row.
    const QString warnings = L(RainRadarOptions::warnings().labelKey, RainRadarOptions::warnings().label);
    m_warnings = new SettingsToggle(radarSwitch(instance, RainRadarOptions::warnings()), warnings, std::nullopt, chrome, this);
    // The object name is the option's key, the same word toggle() takes, so the control can also
    // be found with findChild().
    m_warnings->setObjectName(RainRadarOptions::warnings().key);
    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(new OptionRow(warnings, m_warnings, chrome, this));

    const QString loop = L(RainRadarOptions::loop().labelKey, RainRadarOptions::loop().label);
    m_loop = new SettingsToggle(radarSwitch(instance, RainRadarOptions::loop()), loop, std::nullopt, chrome, this);
    m_loop->setObjectName(RainRadarOptions::loop().key);
    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(new OptionRow(loop, m_loop, chrome, this));

    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(
        L(QStringLiteral("radar.hint2"),
          QStringLiteral("In Germany: measured radar for the last hour and the forecast for the next, from the German "
                         "Weather Service. In the United States: measured radar for the last two hours, from NOAA. It "
                         "plays while the pointer is on the widget; scroll over the map to go back and forth yourself. "
                         "Anywhere else the widget shows the rain forecast for the place.")),
        chrome, this));
    // The stretch takes up spare height, so the rows keep their spacing and stay at the top of a
    // taller panel.
    stack->addStretch(1);
}

// Any key other than "loop" and "warnings" gives nullptr, so callers have to check the result for
// keys they did not write out themselves.
SettingsToggle* RainRadarSettings::toggle(const QString& key) const
{
    return key == QLatin1String("loop") ? m_loop : key == QLatin1String("warnings") ? m_warnings : nullptr;
}

} // namespace qv
