#include "widgets/clock/ClockSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

QWidget* optionRow(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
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

ClockSettingsView::ClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const QString show = L(QStringLiteral("common.show"), QStringLiteral("Show"));
    const QString hide = L(QStringLiteral("common.hide"), QStringLiteral("Hide"));
    struct Row {
        const char* key;
        const char* titleKey;
        const char* title;
        QList<SegmentedSelector::Option> options;
    };
    const QList<Row> rows = {
        {"style", "clock.style", "Style",
         {{QStringLiteral("analog"), L(QStringLiteral("clock.analog"), QStringLiteral("Analog"))},
          {QStringLiteral("digital"), L(QStringLiteral("clock.digital"), QStringLiteral("Digital"))}}},
        {"format", "clock.timeFormat", "Time format",
         {{QStringLiteral("24h"), L(QStringLiteral("clock.24h"), QStringLiteral("24-hour"))},
          {QStringLiteral("12h"), L(QStringLiteral("clock.12h"), QStringLiteral("12-hour"))}}},
        {"seconds", "clock.seconds", "Seconds", {{QStringLiteral("show"), show}, {QStringLiteral("hide"), hide}}},
        {"date", "clock.date", "Date", {{QStringLiteral("show"), show}, {QStringLiteral("hide"), hide}}},
    };

    bool first = true;
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        auto* selector = new SegmentedSelector(row.options, bind(instance, key, row.options.first().first), chrome, this);
        selector->setObjectName(key);
        m_selectors << selector;
        if (!first)
            stack->addSpacing(16);
        first = false;
        stack->addWidget(optionRow(L(QString::fromLatin1(row.titleKey), QString::fromLatin1(row.title)), selector,
                                   chrome, this));
        if (key == u"seconds") {
            stack->addSpacing(4);
            auto* hint = new QLabel(L(QStringLiteral("clock.styleNote"),
                                      QStringLiteral("Digital adds :ss where there\u2019s room; Analog shows or hides "
                                                     "the sweeping second hand.")),
                                    this);
            hint->setTextFormat(Qt::PlainText);
            hint->setWordWrap(true);
            QFont f = hint->font();
            f.setPixelSize(12); // 11.5 points, to the nearest whole pixel Qt allows
            hint->setFont(f);
            hint->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textSecondary.toQColor().name()));
            hint->setObjectName(QStringLiteral("hint"));
            stack->addWidget(hint);
        }
    }
    stack->addStretch(1);
}

void ClockSettingsView::refresh()
{
    for (auto* s : m_selectors)
        s->refresh();
}

SegmentedSelector* ClockSettingsView::selector(const QString& key) const
{
    for (auto* s : m_selectors)
        if (s->objectName() == key)
            return s;
    return nullptr;
}

} // namespace qv
