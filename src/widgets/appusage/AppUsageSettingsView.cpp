/*
 * Builds the App Time settings page from top to bottom in its constructor. Selectors get a binding
 * to the widget instance, and the page itself only reacts to the goal, which shows or hides the
 * hours, and to the button that clears the counted data. The stored goal sets the first state of
 * the hours row, and the goal selector's signal keeps it current afterwards.
 */
#include "widgets/appusage/AppUsageSettingsView.h"

#include "services/appusage/AppUsageService.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/appusage/AppUsageOptions.h"
#include "widgets/appusage/AppUsageWidget.h"
#include "widgets/common/OptionSelector.h"

#include <QLabel>

namespace qv {

AppUsageSettingsView::AppUsageSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Adds one labelled selector to the page. Selectors are appended as their rows are made, so
    // selectors() lists them in page order: range, group, goal, hours, update interval.
    const auto row = [&](const WidgetOption& option) {
        SegmentedSelector* selector = optionSelector(option, instance, chrome, this);
        m_selectors << selector;
        auto* r = new OptionRow(L(option.labelKey, option.label), selector, chrome, this);
        stack->addWidget(r);
        return std::pair{selector, r};
    };
    row(AppUsageOptions::range());
    row(AppUsageOptions::group());
    SegmentedSelector* goal = row(AppUsageOptions::goal()).first;

    // Each choice of hours as "%d h".
    QList<QPair<QString, QString>> hours;
    // Built by hand rather than through row(), because one translated pattern serves all the
    // hours: "3" becomes "3 h".
    for (const QString& h : AppUsageWidget::goalHourChoices())
        hours.append({h, L(QStringLiteral("appusage.hours"), QStringLiteral("%d h"), h.toInt())});
    SegmentedSelector* hoursSelector = optionSelector(hours, bind(instance, AppUsageOptions::goalHours()), chrome, this);
    m_selectors << hoursSelector;
    m_hoursRow = new OptionRow(L(AppUsageOptions::goalHours().labelKey, AppUsageOptions::goalHours().label), hoursSelector, chrome, this);
    stack->addWidget(m_hoursRow);
    m_hoursNote = optionHint(L(QStringLiteral("appusage.goal.note"),
                               QStringLiteral("Focus: at least this long in Work apps today. Limit: at most this long in "
                                              "Entertainment apps today. The goal shows in the 2\u00D72 and larger sizes and "
                                              "counts from midnight.")),
                             chrome, this);
    stack->addWidget(m_hoursNote);
    // A binding may come without a getter; a default instance then stands in for the stored one.
    const WidgetInstance current = instance.get ? instance.get() : WidgetInstance();
    // Both the hours row and its note must exist by now, since showHours() uses them unchecked.
    showHours(AppUsageOptions::goal().text(&current));
    connect(goal, &SegmentedSelector::chosen, this, &AppUsageSettingsView::showHours);

    row(AppUsageOptions::every());

    // The binding's own service is preferred and the shared one is the fallback. The click handler
    // keeps the bare pointer, so the service has to outlive this page.
    AppUsageService* service = instance.services.appUsage ? instance.services.appUsage : &AppUsageService::shared();
    m_clear = new KitButton(L(QStringLiteral("appusage.clear"), QStringLiteral("Clear data")), SettingsButtonStyle{false}, chrome, this);
    m_clear->setObjectName(QStringLiteral("clear"));
    connect(m_clear, &QPushButton::clicked, this, [this, service] {
        service->clear();
        // Lives as long as this page: a page opened again offers the button again.
        m_clear->setText(L(QStringLiteral("appusage.cleared"), QStringLiteral("Cleared")));
        m_clear->setEnabled(false);
    });
    stack->addWidget(new OptionRow(L(QStringLiteral("appusage.data"), QStringLiteral("Counted so far")), m_clear, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("appusage.note"),
                                  QStringLiteral("Counts which app is in front while you use this computer, for the last 24 "
                                                 "hours. It starts when this widget is on your desktop, stays on this "
                                                 "computer and sends nothing. After 5 minutes without keyboard or mouse, "
                                                 "counting pauses.")),
                                chrome, this));
}

void AppUsageSettingsView::showHours(const QString& goal)
{
    // Any other text, "off" included, hides the hours and the note together.
    const bool shown = goal == QLatin1String("focus") || goal == QLatin1String("limit");
    m_hoursRow->setVisible(shown);
    m_hoursNote->setVisible(shown);
}

} // namespace qv
