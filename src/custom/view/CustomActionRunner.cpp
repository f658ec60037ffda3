/*
 * Carries out a click on a widget element by switching on the action's kind. run first refuses
 * targets that read a file source, then fills in the target's tokens and hands the work to
 * WidgetAction, the clipboard, the runtime or the stores. Web addresses take a separate way
 * through openAddress, which applies the rules of CustomAddresses. Opening personal addresses and
 * first starts of applications depend on a yes from one process-wide question callback, which has
 * to be installed with setAsk beforehand.
 */
#include "CustomActionRunner.h"

#include "CustomAddresses.h"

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
#include "custom/values/CustomValue.h"
#include "custom/values/CustomValueBag.h"
#include "model/WidgetAction.h"
#include "platform/DesktopEntries.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "settings/Localization.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>


namespace qv {

namespace {

QString trimBlanks(const QString& s) { return CustomValue::trimBlanks(s).toString(); }

// Splits at the first "=" and trims both halves: "size = a=b" gives "size" and "a=b". Without "="
// the second half is absent, while "size=" gives one that is present but empty, and callers treat
// the two differently.
std::pair<QString, std::optional<QString>> splitAtEquals(const QString& t)
{
    const qsizetype at = t.indexOf(QLatin1Char('='));
    if (at < 0)
        return {trimBlanks(t), std::nullopt};
    return {trimBlanks(t.left(at)), trimBlanks(t.mid(at + 1))};
}

} // namespace

namespace {

std::optional<CustomActionRunner::Ask>& installedAsk()
{
    // A static inside a function is created on first use, so setAsk works regardless of the order
    // in which other globals are initialized.
    static std::optional<CustomActionRunner::Ask> ask;
    return ask;
}

// An application started from this widget once with the user's yes.
bool appAllowed(const CustomWidgetDefinition& definition, const QString& app)
{
    // The entry joins widget and application, so a yes given to one widget does not cover another
    // widget or another application.
    const QString entry = CustomWidgetDefinition::uuidText(definition.id) + QLatin1Char('|') + app;
    if (Preferences::standard().stringList(CustomActionRunner::appChoicesKey()).contains(entry))
        return true;
    // The question shows the application's name when there is one and its id otherwise. The id is
    // also passed as the detail, so it is there to see even when a name is shown.
    const auto found = platform::DesktopEntries().entry(app);
    const QString name = found && !found->name.isEmpty() ? found->name : app;
    if (!CustomActionRunner::ask(L(QStringLiteral("custom.app.ask"), QStringLiteral("“%1$@” wants to start %2$@. Start it?"),
                                   definition.name, name),
                                 app))
        return false;
    // Only a yes is remembered. After a no the next click asks again.
    CustomFileAccess::remember(CustomActionRunner::appChoicesKey(), entry);
    return true;
}

} // namespace

QString CustomActionRunner::appChoicesKey() { return QStringLiteral("custom.apps.chosen"); }

// Passing std::nullopt removes the callback, after which every question is answered with no.
void CustomActionRunner::setAsk(std::optional<Ask> ask) { installedAsk() = std::move(ask); }

bool CustomActionRunner::ask(const QString& question, const QString& detail)
{
    // Without a way to ask (a capture, a test that installed none) the answer is no.
    return installedAsk() && (*installedAsk())(question, detail);
}

bool CustomActionRunner::openAddress(const QString& text, const CustomValueBag& values,
                                     const CustomWidgetDefinition& definition, const CustomVariables* variables)
{
    // The shape is judged on the text before its tokens are filled in, because the finished
    // address no longer tells where its parts came from.
    const CustomAddresses::Shape shape = CustomAddresses::shape(text, definition);
    // What stays on this computer never leaves it in an address.
    if (shape == CustomAddresses::Shape::home || CustomFileSource::reads(text, definition.fileSourceNames()))
        return false;
    // The same finished string is checked, shown to the user and opened, so the user agrees to
    // exactly what is opened.
    const QString t = CustomAddresses::rendered(text, values, definition, variables);
    // The check is made on the finished address, since a token may supply any part of it, even the
    // scheme. It comes before the question, so the user is not asked about something that will not
    // open.
    if (!CustomWidgetDefinition::isWebLink(t))
        return false;
    if (shape == CustomAddresses::Shape::personal
        && !ask(L(QStringLiteral("custom.link.ask"),
                  QStringLiteral("Open this page? Its address holds values of this computer.")),
                t))
        return false;
    return WidgetAction::run(WidgetAction::toString(WidgetActionKind::url), t);
}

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
    // An action without a target continues with an empty text, which suits kinds such as refresh
    // that need none.
    const QString raw = action.target.value_or(QString());
    const QString t = CustomTokens::render(raw, values).trimmed();
    // A target filled from a token never chooses what program runs.
    const bool fromTokens = !CustomTokens::scan(raw).isEmpty();
    // The moment of the bag is preferred over the clock; only the timer case uses it.
    const QDateTime now = values.now.isValid() ? values.now : QDateTime::currentDateTime();
    using K = CustomAction::Kind;
    switch (action.type) {
    case K::open:
        // The raw target is passed, not the rendered one: t was filled from the full bag, whereas
        // openAddress must see the tokens to judge them and fills them from a reduced bag.
        openAddress(raw, values, definition, services.stores ? &services.stores->variables() : nullptr);
        return;
    case K::app:
        if (fromTokens)
            return;
        // The name is resolved to an installed application first, so the user is not asked about
        // one that was not found.
        if (const auto id = appId(t); id && appAllowed(definition, *id))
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
        // The first counter element with this name supplies the reset rule, even if it has none.
        // When no element matches, the counter is still changed, without a reset rule.
        for (const CustomElement& e : definition.allElements())
            if (e.type == CustomElementType::counter && e.name && *e.name == change->name) {
                reset = e.reset;
                break;
            }
        // A change that sets a value takes precedence over its delta.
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
        // The table is kept in a local variable because the iterator below points into it. Only
        // groups this definition declares can be changed, and the group name must match in letter
        // case.
        const QHash<QString, QStringList> all = definition.choiceOptions();
        const auto it = all.constFind(name);
        if (it == all.constEnd())
            return;
        // A target with just a name moves on from the current option, while "name=option" picks
        // one.
        if (!option) {
            services.stores->choices().advance(name, *it);
            return;
        }
        for (const QString& o : *it)
            if (o.compare(*option, Qt::CaseInsensitive) == 0) {
                // The declared spelling is stored, not the one in the target: "size=LARGE" with an
                // option "Large" stores "Large". Note the argument order, value before name,
                // unlike the counters.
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
        // Any "=" means reset, and what follows it is not read: "tea=" and "tea=0" both reset,
        // while "tea" toggles the timer with its declared length.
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
        // Unlike the other cases that use stores, this one works without them and falls back to
        // the shared variables.
        CustomVariables& vars = services.stores ? services.stores->variables() : CustomVariables::shared();
        // The widget's own value, unless what stays on this computer filled it in.
        const bool home = CustomAddresses::shape(raw, definition) == CustomAddresses::Shape::home;
        // CustomAddresses::bag empties variables whose setter is not the widget itself. Passing no
        // id for such a value keeps it from reaching an address by way of a variable.
        vars.set(t.mid(at + 1), t.left(at), home ? std::nullopt : std::optional<QUuid>(definition.id));
        return;
    }
    }
}

} // namespace qv
