#include "widgets/dayprogress/DayProgressSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/OptionRows.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/dayprogress/DayProgressModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

// An hour picker over `key`: shows the stored hour, else `fallback`, without storing it.
QComboBox* hourPicker(const WidgetInstanceBinding& instance, const QString& key, int fallback, int last,
                      QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(key);
    for (int h = 0; h <= last; ++h)
        box->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')), QString::number(h));
    const SettingsBinding binding = bind(instance, key, QString::number(fallback));
    const int shown = DayProgressModel::wholeHour(binding.get(), 0, last).value_or(fallback);
    box->setCurrentIndex(shown);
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

    const QList<SegmentedSelector::Option> spans{
        {QStringLiteral("day"), L(QStringLiteral("span.day"), QStringLiteral("Whole day"))},
        {QStringLiteral("custom"), L(QStringLiteral("span.custom"), QStringLiteral("My hours"))},
    };
    m_span = new SegmentedSelector(spans, bind(instance, QStringLiteral("span"), QStringLiteral("day")), chrome, this);
    m_span->setObjectName(QStringLiteral("span"));
    stack->addWidget(OptionRows::row(L(QStringLiteral("dayprogress.span"), QStringLiteral("Span")), m_span, chrome, this));

    m_hours = new QWidget(this);
    auto* hours = new QHBoxLayout(m_hours);
    hours->setContentsMargins(0, 12, 0, 0);
    m_start = hourPicker(instance, QStringLiteral("start"), 9, 23, m_hours);
    // The end may be midnight of the next day, written 24.
    m_end = hourPicker(instance, QStringLiteral("end"), 17, 24, m_hours);
    hours->addWidget(OptionRows::text(L(QStringLiteral("dayprogress.from"), QStringLiteral("From")), 15, chrome.textPrimary.toQColor(), m_hours));
    hours->addWidget(m_start);
    hours->addSpacing(12);
    hours->addWidget(OptionRows::text(L(QStringLiteral("dayprogress.to"), QStringLiteral("To")), 15, chrome.textPrimary.toQColor(), m_hours));
    hours->addWidget(m_end);
    hours->addStretch(1);
    stack->addWidget(m_hours);
    m_hours->setVisible(m_span->selectedValue() == QStringLiteral("custom"));
    connect(m_span, &SegmentedSelector::chosen, this,
            [this](const QString& value) { m_hours->setVisible(value == QStringLiteral("custom")); });
    stack->addStretch(1);
}

bool DayProgressSettingsView::showsHours() const { return !m_hours->isHidden(); }

} // namespace qv
