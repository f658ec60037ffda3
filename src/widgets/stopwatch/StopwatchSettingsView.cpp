/*
 * Builds the settings page as one column: a labelled row for each option in the schema, then the
 * lap table, then stretch that takes the spare height at the bottom. The constructor makes the
 * widgets once; refresh() and selector() later work through the pointers it kept.
 */
#include "widgets/stopwatch/StopwatchSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/stopwatch/StopwatchLapTable.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include <QVBoxLayout>

namespace qv {

StopwatchSettingsView::StopwatchSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    for (const WidgetOption* option : StopwatchOptions::schema()) {
        auto* selector = optionSelector(*option, instance, chrome, this);
        // Kept as well as handed to the row, so refresh() reaches the control without going
        // through the row.
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    m_table = new StopwatchLapTable(instance, chrome, this);
    stack->addWidget(m_table);
    stack->addStretch(1);
}

void StopwatchSettingsView::refresh()
{
    for (auto* s : m_selectors)
        s->refresh();
    m_table->refresh();
}

SegmentedSelector* StopwatchSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
