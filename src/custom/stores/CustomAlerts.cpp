/*
 * Decides which alert rules of a custom widget produce a notice now, and posts them. checkIfDue
 * holds back a widget checked too recently, then has due() evaluate the rules against a bag of
 * values and posts the texts it returns. due() compares each rule's result with the one remembered
 * from the last check, so a text comes from a change, not from a lasting state. The remembered
 * state is kept by widget and rule position.
 */
#include "CustomAlerts.h"

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "platform/DesktopNotifier.h"
#include "settings/Localization.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCustomAlerts, "quorvane.alerts")

namespace qv {

CustomAlerts::CustomAlerts(platform::DesktopNotifier& notifier, QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
{
}

// The position is part of the identity: when a rule is inserted before another or the rules are
// reordered, each rule takes over the state remembered for its new position.
QString CustomAlerts::alertKey(const QUuid& widget, int position)
{
    return CustomWidgetDefinition::uuidText(widget) + QLatin1Char('|') + QString::number(position);
}

void CustomAlerts::checkIfDue(const CustomWidgetDefinition& definition, const std::function<CustomValueBag()>& bag,
                              const QDateTime& now)
{
    if (!definition.alerts || definition.alerts->isEmpty())
        return;
    const auto last = m_checkedAt.constFind(definition.id);
    if (last != m_checkedAt.constEnd() && last->msecsTo(now) < checkIntervalSeconds * 1000)
        return;
    // The time is noted before the evaluation, so a check that yields no text starts the interval
    // as well.
    m_checkedAt.insert(definition.id, now);
    const QStringList texts = due(definition, bag ? bag() : CustomValueBag::empty(now), now);
    if (texts.isEmpty() || qEnvironmentVariableIsSet("QVX_SILENT"))
        return;
    for (const QString& text : texts) {
        // The notification service has no permission step: it counts as given.
        if (!m_askedForPermission) {
            m_askedForPermission = true;
            qCInfo(lcCustomAlerts, "notice permission: %d", 1);
        }
        m_notifier.post(definition.name, text);
        emit posted(definition.name, text);
    }
}

QStringList CustomAlerts::due(const CustomWidgetDefinition& definition, const CustomValueBag& values,
                              const QDateTime& now)
{
    QStringList out;
    if (!definition.alerts)
        return out;
    for (int i = 0; i < definition.alerts->size(); ++i) {
        const CustomAlert& alert = definition.alerts->at(i);
        const QString key = alertKey(definition.id, i);
        const QString rendered = CustomTokens::render(alert.value, values);
        const QList<CustomTokens::Found> tokens = CustomTokens::scan(alert.value);
        // A value with tokens is compared by the number of its first token alone, whatever text
        // surrounds it; a value without tokens is read as a number itself.
        const std::optional<double> number = tokens.isEmpty() ? CustomValue::readNumber(alert.value)
                                                              : CustomTokens::number(tokens.first().token, values);
        const QStringView shown = CustomValue::trimBlanks(rendered);
        // Because a gap leaves the held state alone, the run true, no value, true fires once, not
        // twice.
        if (shown.isEmpty() || rendered == QStringLiteral("\u2014"))
            continue; // no value now: the state stays as it was
        const bool holds = CustomCondition::holds(alert.when, rendered, number, alert.than);
        // A rule not seen before counts as not holding, so one that holds at its very first
        // evaluation fires at once.
        const bool before = m_held.value(key, false);
        m_held.insert(key, holds);
        if (!holds || before)
            continue;
        // The held state is already updated here, so a rise within the quiet time is dropped, not
        // postponed. After a notice at 10:00, a rise at 10:40 that stays true gives nothing at
        // 11:00; the condition must first turn false and rise again.
        const auto sent = m_sentAt.constFind(key);
        if (sent != m_sentAt.constEnd() && sent->msecsTo(now) < quietSeconds * 1000)
            continue;
        m_sentAt.insert(key, now);
        out.append(alert.message ? CustomTokens::render(*alert.message, values)
                                 : L(QStringLiteral("custom.alert.default"), QStringLiteral("%1$@: %2$@"),
                                     definition.name, rendered));
    }
    return out;
}

} // namespace qv
