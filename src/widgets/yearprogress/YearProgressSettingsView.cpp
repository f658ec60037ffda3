/*
 * Builds the settings as a column of two labelled rows, the span selector above the style
 * selector, both working on the instance binding they are given.
 */
#include "widgets/yearprogress/YearProgressSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

YearProgressSettingsView::YearProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                   QWidget* parent)
    : QWidget(parent)
{
    // The size is read once, so the choices offered stay the same for the life of this view. A
    // binding without a getter counts as wide, where "all" is not offered.
    const WidgetOption style = YearProgressOptions::styleFor(instance.get ? instance.get().size : WidgetSize::wide);
    m_span = optionSelector(YearProgressOptions::span(), instance, chrome, this);
    m_style = optionSelector(style, instance, chrome, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(new OptionRow(L(YearProgressOptions::span().labelKey, YearProgressOptions::span().label), m_span, chrome, this));
    stack->addWidget(new OptionRow(L(style.labelKey, style.label), m_style, chrome, this));
    stack->addStretch(1);
}

} // namespace qv
