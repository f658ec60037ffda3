#include "widgets/yearprogress/YearProgressSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

QWidget* yearProgressRow(const WidgetOption& option, QWidget* control, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(L(option.labelKey, option.label), row);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(15);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name()));
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(control);
    return row;
}

} // namespace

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
    stack->addWidget(yearProgressRow(YearProgressOptions::span(), m_span, chrome, this));
    stack->addWidget(yearProgressRow(style, m_style, chrome, this));
    stack->addStretch(1);
}

} // namespace qv
