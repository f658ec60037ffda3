/*
 * Stacks the Moon's settings from top to bottom: the place section, one selector row for each
 * option in MoonOptions::schema(), then the note about the location. The selectors are also kept
 * in a list, so that selector() can find one by its option key later.
 */
#include "widgets/moon/MoonSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/PlaceSettingsView.h"
#include "widgets/moon/MoonOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

MoonSettingsView::MoonSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_place = new PlaceSettingsView(instance, chrome, {}, this);
    stack->addWidget(m_place);
    for (const WidgetOption* option : MoonOptions::schema()) {
        auto* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        // The gap goes in before the row, so the first switch is set apart from the place section
        // as well.
        stack->addSpacing(OptionStack::rowGap);
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("moon.note"),
                                  QStringLiteral("The phase is calculated on this computer. The location is only "
                                                 "used for moonrise and moonset.")),
                                chrome, this));
    // The stretch takes up spare height, which keeps the rows together at the top when the view is
    // taller than its content.
    stack->addStretch(1);
}

SegmentedSelector* MoonSettingsView::selector(const QString& key) const { return selectorFor(m_selectors, key); }

} // namespace qv
