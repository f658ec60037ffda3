#include "CustomActionRunner.h"

#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/runtime/CustomApps.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomCounters.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "model/WidgetAction.h"
#include "platform/DesktopEntries.h"
#include "services/custom/CustomVariables.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>


namespace qv {

namespace {

QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t')))
        --b;
    return s.mid(a, b - a);
}

std::pair<QString, std::optional<QString>> splitAtEquals(const QString& t)
{
    const qsizetype at = t.indexOf(QLatin1Char('='));
    if (at < 0)
        return {trimBlanks(t), std::nullopt};
    return {trimBlanks(t.left(at)), trimBlanks(t.mid(at + 1))};
}

} // namespace

std::optional<QString> CustomActionRunner::appId(const QString& name)
{
    return CustomApps::appId(name);
}

void CustomActionRunner::run(const CustomAction& action, const CustomValueBag& values,
                             const CustomWidgetDefinition& definition, const Services& services)
{
    // No action ever carries what a file source read.
    if (CustomFileSource::reads(action.target, definition.fileSourceNames()))
        return;
    const QString raw = action.target.value_or(QString());
    const QString t = CustomTokens::render(raw, values).trimmed();
    // A target filled from a token never chooses what program runs.
    const bool fromTokens = !CustomTokens::scan(raw).isEmpty();
    const QDateTime now = values.now.isValid() ? values.now : QDateTime::currentDateTime();
    using K = CustomAction::Kind;
    switch (action.type) {
    case K::open:
        if (CustomWidgetDefinition::isWebLink(t))
            WidgetAction::run(WidgetAction::toString(WidgetActionKind::url), t);
        return;
    case K::app:
        if (fromTokens)
            return;
        if (const auto id = appId(t))
            WidgetAction::run(WidgetAction::toString(WidgetActionKind::app), *id);
        return;
    case K::shortcut:
        if (!fromTokens && !t.isEmpty())
            WidgetAction::runShortcut(t);
        return;
    case K::copy:
        if (auto* cb = QGuiApplication::clipboard())
            cb->setText(t);
        return;
    case K::refresh:
        if (services.runtime)
            services.runtime->forceReload(definition);
        return;
    case K::count: {
        if (!services.stores)
            return;
        const auto change = CustomCounterChange::parse(t);
        if (!change)
            return;
        std::optional<QString> reset;
        for (const CustomElement& e : definition.allElements())
            if (e.type == CustomElementType::counter && e.name && *e.name == change->name) {
                reset = e.reset;
                break;
            }
        if (change->setTo)
            services.stores->counters().set(change->name, *change->setTo, reset);
        else
            services.stores->counters().add(change->name, change->delta, reset);
        return;
    }
    case K::choose: {
        if (!services.stores)
            return;
        const auto [name, option] = splitAtEquals(t);
        const QHash<QString, QStringList> all = definition.choiceOptions();
        const auto it = all.constFind(name);
        if (it == all.constEnd())
            return;
        if (!option) {
            services.stores->choices().advance(name, *it);
            return;
        }
        for (const QString& o : *it)
            if (o.compare(*option, Qt::CaseInsensitive) == 0) {
                services.stores->choices().set(o, name);
                return;
            }
        return;
    }
    case K::timer: {
        if (!services.stores)
            return;
        const auto [name, rest] = splitAtEquals(t);
        const auto lengths = CustomTimers::timerLengths(definition);
        const auto it = lengths.constFind(name);
        if (it == lengths.constEnd())
            return;
        if (rest)
            services.stores->timers().reset(name);
        else
            services.stores->timers().toggle(name, *it, now);
        return;
    }
    case K::set: {
        const qsizetype at = t.indexOf(QLatin1Char('='));
        if (at < 0)
            return;
        CustomVariables& vars = services.stores ? services.stores->variables() : CustomVariables::shared();
        vars.set(t.mid(at + 1), t.left(at));
        return;
    }
    }
}

} // namespace qv
