/*
 * Lays out one labelled selector row per starfield option with a note beneath, and finds a
 * selector again by its option key, which works because the constructor remembers each one in
 * m_selectors.
 */
#include "widgets/starfield/StarfieldSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/starfield/StarfieldOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

StarfieldSettingsView::StarfieldSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    bool first = true;
    for (const WidgetOption* option : {&StarfieldOptions::color(), &StarfieldOptions::sky(),
                                       &StarfieldOptions::density(), &StarfieldOptions::animate()}) {
        // The gap goes before a row, not after it, so four rows get three gaps and the hint keeps
        // its own smaller one.
        if (!first)
            stack->addSpacing(16);
        first = false;
        auto* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addSpacing(4);
    m_hint = optionHint(L(QStringLiteral("starfield.note"),
                          QStringLiteral("Off freezes the sky to a still frame. Reduce Motion always pauses it.")),
                        chrome, this);
    stack->addWidget(m_hint);
    // Spare height collects below the hint, so the rows stay together at the top.
    stack->addStretch(1);
}

SegmentedSelector* StarfieldSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
