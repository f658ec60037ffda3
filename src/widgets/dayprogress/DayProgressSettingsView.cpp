/*
 * Builds the settings panel top to bottom in one vertical stack: the span, the custom hours, then
 * the palette. Each control is made from a WidgetOption and the same instance; the hour boxes read
 * and write their stored text through a SettingsBinding. The span selector also decides whether
 * the block holding both hour boxes is shown, first from its current value and then through its
 * chosen signal. Selectors gather in m_selectors for lookup by key, which the hour boxes are not
 * part of.
 */
#include "widgets/dayprogress/DayProgressSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/dayprogress/DayProgressModel.h"
#include "widgets/dayprogress/DayProgressOptions.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

// An hour picker over `key`: shows the stored hour, else `fallback`, without storing it.
QComboBox* hourPicker(const WidgetInstanceBinding& instance, const WidgetOption& option, int last, QWidget* parent)
{
    const int fallback = option.fallback.toInt();
    auto* box = new QComboBox(parent);
    box->setObjectName(option.key);
    box->setFixedWidth(100);
    // Items are added in hour order from 0, so an item's index equals its hour, which
    // setCurrentIndex below relies on. Hour 7 reads "07:00" but carries "7", the text that is
    // stored.
    for (int h = 0; h <= last; ++h)
        box->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')), QString::number(h));
    const SettingsBinding binding = bind(instance, option);
    // The fallback is not checked against the range here, so an option's default must itself lie
    // in 0...last.
    const int shown = DayProgressModel::wholeHour(binding.get(), 0, last).value_or(fallback);
    box->setCurrentIndex(shown);
    // activated fires for the user's picks only, not for setCurrentIndex, so opening the panel
    // stores nothing.
    QObject::connect(box, &QComboBox::activated, box,
                     [box, binding](int index) { binding.set(box->itemData(index).toString()); });
    return box;
}

} // namespace

DayProgressSettingsView::DayProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                 QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const auto optionRow = [&](const WidgetOption& option) {
        auto* selector = optionSelector(option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option.labelKey, option.label), selector, chrome, this));
        return selector;
    };

    m_span = optionRow(DayProgressOptions::span());

    // Shown while "My hours" is chosen.
    m_hours = new QWidget(this);
    // The 16 point gap belongs to the block's own margin, so it vanishes together with the hidden
    // hours.
    auto* hours = new QVBoxLayout(m_hours);
    hours->setContentsMargins(0, 16, 0, 0);
    hours->setSpacing(0);
    m_start = hourPicker(instance, DayProgressOptions::start(), 23, m_hours);
    // The end may be midnight of the next day, written 24.
    m_end = hourPicker(instance, DayProgressOptions::end(), 24, m_hours);
    hours->addWidget(new OptionRow(L(DayProgressOptions::start().labelKey, DayProgressOptions::start().label), m_start, chrome,
                                     m_hours));
    hours->addSpacing(16);
    hours->addWidget(new OptionRow(L(DayProgressOptions::end().labelKey, DayProgressOptions::end().label), m_end, chrome,
                                     m_hours));
    hours->addSpacing(4);
    m_hoursHint = optionHint(L(QStringLiteral("dayprogress.custom.note"),
                                     QStringLiteral("A work day, a school day, your waking hours. An end before the "
                                                    "start runs past midnight.")),
                                   chrome, m_hours);
    hours->addWidget(m_hoursHint);
    stack->addWidget(m_hours);
    // Sets the state for the value already selected; the connection below covers later choices
    // only.
    m_hours->setVisible(m_span->selectedValue() == QStringLiteral("custom"));
    connect(m_span, &SegmentedSelector::chosen, this,
            [this](const QString& value) { m_hours->setVisible(value == QStringLiteral("custom")); });

    stack->addSpacing(16);
    optionRow(DayProgressOptions::palette());
    stack->addSpacing(4);
    m_paletteHint = optionHint(L(QStringLiteral("dayprogress.note"),
                                       QStringLiteral("The arc takes the colours of the sky as the day goes by. With "
                                                      "a Weather widget on your desktop, dawn and dusk land on your "
                                                      "real sunrise and sunset.")),
                                     chrome, this);
    stack->addWidget(m_paletteHint);
    stack->addStretch(1);
}

SegmentedSelector* DayProgressSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

// Asks isHidden rather than isVisible, which would be false as long as the panel itself is not on
// screen.
bool DayProgressSettingsView::showsHours() const { return !m_hours->isHidden(); }

} // namespace qv
