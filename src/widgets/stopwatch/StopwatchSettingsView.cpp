#include "widgets/stopwatch/StopwatchSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/stopwatch/StopwatchLapTable.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

StopwatchSettingsView::StopwatchSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    const QString ink = QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name());
    for (const WidgetOption* option : StopwatchOptions::schema()) {
        auto* selector = new SegmentedSelector(*option, instance, chrome, this);
        m_selectors << selector;
        auto* row = new QHBoxLayout;
        auto* title = new QLabel(L(option->labelKey, option->label), this);
        title->setTextFormat(Qt::PlainText);
        QFont f = title->font();
        f.setPixelSize(15);
        title->setFont(f);
        title->setStyleSheet(ink);
        row->addWidget(title);
        row->addStretch(1);
        row->addWidget(selector);
        stack->addLayout(row);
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
    for (auto* s : m_selectors)
        if (s->objectName() == key)
            return s;
    return nullptr;
}

} // namespace qv
