/*
 * Builds the settings panel as one column: a row for the unit, a row for the fans, a hint and free
 * space. Labels and choices come from SensorsOptions, and both selectors receive the instance
 * binding, so the panel keeps no copy of the settings itself.
 */
#include "widgets/sensors/SensorsSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/sensors/SensorsOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

SensorsSettingsView::SensorsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // With the layout's own spacing at zero, the addSpacing() calls below are the only gaps
    // between rows.
    stack->setSpacing(0);
    const WidgetOption& unit = SensorsOptions::unit();
    const WidgetOption& fans = SensorsOptions::fans();
    m_unit = optionSelector(unit, instance, chrome, this);
    m_fans = optionSelector(fans, instance, chrome, this);
    stack->addWidget(new OptionRow(L(unit.labelKey, unit.label), m_unit, chrome, this));
    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(new OptionRow(L(fans.labelKey, fans.label), m_fans, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("sensors.note"),
                                  QStringLiteral("Read from this computer's own sensors, every three seconds, and only "
                                                 "while the widget is on screen. Nothing leaves your computer.")),
                                chrome, this));
    // The stretch takes up spare height, which keeps the rows together at the top instead of
    // spreading them out.
    stack->addStretch(1);
}

} // namespace qv
