/*
 * Builds one row with a selector for each option in ClockOptions::schema(), and keeps the
 * selectors so that refresh() and selector() can reach them later. The rows follow the schema's
 * order, so reordering that list reorders the view.
 */
#include "widgets/clock/ClockSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/clock/ClockOptions.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ClockSettingsView::ClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    bool first = true;
    for (const WidgetOption* option : ClockOptions::schema()) {
        auto* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        // The gap goes before each row but the first, so four rows get three gaps and none at the
        // top.
        if (!first)
            stack->addSpacing(16);
        first = false;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
        // The address identifies the option, because the schema points at the very object that
        // seconds() returns.
        if (option == &ClockOptions::seconds()) {
            stack->addSpacing(4);
            stack->addWidget(optionHint(
                L(QStringLiteral("clock.styleNote"),
                  QStringLiteral("Digital adds :ss where there\u2019s room; Analog shows or hides the sweeping second "
                                 "hand.")),
                chrome, this));
        }
    }
    // Takes up the spare height, so the rows stay together at the top.
    stack->addStretch(1);
}

void ClockSettingsView::refresh()
{
    for (auto* s : m_selectors)
        s->refresh();
}

SegmentedSelector* ClockSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
