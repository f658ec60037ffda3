/*
 * Stacks the place picker, the scale selector, a hint and a credit link in one column. The two
 * editors get the instance binding, and the view keeps pointers to them for its accessors. The
 * rest is built once in the constructor and not touched again.
 */
#include "widgets/airquality/AirQualitySettingsView.h"
#include "widgets/airquality/AirQualityOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/PlaceSettingsView.h"
#include "widgets/weather/WeatherSettingsView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

AirQualitySettingsView::AirQualitySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Zero, so that the gaps come from the addSpacing calls, which name the row gap and the hint
    // gap separately.
    stack->setSpacing(0);
    m_place = new PlaceSettingsView(instance, chrome, {}, this);
    stack->addWidget(m_place);
    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& scale = AirQualityOptions::scale();
    m_scale = optionSelector(scale, instance, chrome, this);
    stack->addWidget(new OptionRow(L(scale.labelKey, scale.label), m_scale, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("air.note"),
                                  QStringLiteral("Click the tile to flip the scale. Readings come from the CAMS model "
                                                 "via Open-Meteo, about once an hour while the tile is visible.")),
                                chrome, this));
    auto* link = new QPushButton(L(QStringLiteral("air.attribution"), QStringLiteral("Air quality data by Open-Meteo \u00b7 CC BY 4.0")),
                                 this);
    link->setObjectName(QStringLiteral("attribution"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    // The sheet sets border, alignment and colour but no font, so the underline given just above
    // stays in force.
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; color: %1; }")
                            .arg(chrome.textSecondary.toQColor().name()));
    link->setProperty(OptionStack::hintProperty, true);
    // The address is asked for at the click, from the weather settings, so this view keeps no copy
    // of it.
    connect(link, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(WeatherSettingsView::attributionAddress())); });
    stack->addWidget(link);
    // Takes the spare height, so the rows stay together at the top.
    stack->addStretch(1);
}

} // namespace qv
