#include "widgets/yearprogress/YearProgressSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/OptionRows.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

YearProgressSettingsView::YearProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                   QWidget* parent)
    : QWidget(parent)
{
    const WidgetOption style = YearProgressOptions::styleFor(instance.get ? instance.get().size : WidgetSize::wide);
    m_span = new SegmentedSelector(YearProgressOptions::span(), instance, chrome, this);
    m_style = new SegmentedSelector(style, instance, chrome, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(OptionRows::row(L(YearProgressOptions::span().labelKey, YearProgressOptions::span().label), m_span, chrome, this));
    stack->addWidget(OptionRows::row(L(style.labelKey, style.label), m_style, chrome, this));
    stack->addStretch(1);
}

} // namespace qv
