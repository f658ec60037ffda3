/*
 * Builds the settings in its constructor: the tape's selector, made from the declared option and
 * the instance, in a labelled row with a hint below.
 */
#include "widgets/calculator/CalculatorSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/calculator/CalculatorOptions.h"
#include "widgets/common/OptionSelector.h"

#include <QLabel>

namespace qv {

CalculatorSettingsView::CalculatorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const WidgetOption& tape = CalculatorOptions::tape();
    // Kept for tape(); the same selector also goes into the row below.
    m_tape = optionSelector(tape, instance, chrome, this);
    stack->addWidget(new OptionRow(L(tape.labelKey, tape.label), m_tape, chrome, this));
    // The size limit in this text has to agree with CalculatorView::showsTape(), which refuses the
    // tape at large.
    stack->addWidget(optionHint(L(QStringLiteral("calculator.tape.hint"),
                                  QStringLiteral("Keeps your last results beside the keypad. Needs a 3\u00D73 tile or bigger.")),
                                chrome, this));
}

} // namespace qv
