/*
 * Answers D-Bus calls by running the matching Shortcuts action. A slot admits the caller first,
 * then checks its arguments, and either refuses at once or marks the reply as delayed and starts a
 * coroutine. The coroutine keeps its own copies of the connection and the message, waits for the
 * executor to be ready and sends the answer itself. The value returned by a delayed slot is
 * therefore not sent. The two catalogue lists need no executor and are returned directly.
 */
#include "ActionsService.h"

#include "BusObject.h"
#include "services/shortcuts/ShortcutActions.h"
#include "services/shortcuts/ShortcutCatalog.h"

#include <QDBusConnection>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <variant>

namespace qv {

namespace {

using Answer = std::variant<QVariantList, ShortcutError>;
using Action = std::function<Answer()>;

// Each element of the list becomes one argument of the reply, so an empty list answers a method
// that returns nothing.
void reply(QDBusConnection bus, const QDBusMessage& call, const Answer& answer)
{
    if (const auto* error = std::get_if<ShortcutError>(&answer)) {
        bus.send(call.createErrorReply(error->busErrorName(), error->message()));
        return;
    }
    bus.send(call.createReply(std::get<QVariantList>(answer)));
}

// Takes everything by value, because the coroutine goes on after the slot that started it has
// returned.
QCoro::Task<> answerWhenReady(QPointer<ShortcutActions> executor, QDBusConnection bus, QDBusMessage call,
                              Action action, double seconds)
{
    const bool ready = executor && co_await executor->waitUntilReady(seconds);
    // The executor is tested again: it may have been destroyed during the wait, even when the wait
    // reported ready.
    if (!executor || !ready) {
        reply(bus, call, ShortcutError::notReady());
        co_return;
    }
    reply(bus, call, action());
}

// Waits like answerWhenReady, but the weather is itself awaited, which a plain Action returning
// its answer cannot do.
QCoro::Task<> answerWeather(QPointer<ShortcutActions> executor, QDBusConnection bus, QDBusMessage call, double seconds)
{
    const bool ready = executor && co_await executor->waitUntilReady(seconds);
    if (!executor || !ready) {
        reply(bus, call, ShortcutError::notReady());
        co_return;
    }
    const ShortcutActions::Result<QString> result = co_await executor->currentWeather();
    if (const auto* error = std::get_if<ShortcutError>(&result))
        reply(bus, call, *error);
    else
        reply(bus, call, QVariantList{std::get<QString>(result)});
}

// No error means success without a value, sent as an empty reply.
Answer done(const std::optional<ShortcutError>& error)
{
    if (error)
        return *error;
    return QVariantList{};
}

// For the raw values a and b the message reads "Use one of: a, b."
ShortcutError invalidChoice(const ShortcutCatalog::Enumeration& e)
{
    return ShortcutError::invalid(QStringLiteral("Use one of: %1.").arg(e.rawValues().join(QStringLiteral(", "))));
}

} // namespace

ActionsService::ActionsService(ShortcutActions& executor, QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , m_executor(executor)
{
}

QDBusContext& ActionsService::context() const { return BusObject::of(this); }

bool ActionsService::admit() { return BusObject::of(this).admit(QStringLiteral("Only the user who runs Quorvane may call its actions.")); }

// Answers the call now being handled, so it belongs in the slot itself, before a delayed reply is
// begun.
void ActionsService::refuse(const ShortcutError& error) { context().sendErrorReply(error.busErrorName(), error.message()); }

// Sends the refusal itself, so a caller that gets false just returns. The limit counts UTF-8 bytes
// and includes its end: 21,845 euro signs take 65,535 bytes and pass, one more makes 65,538 and is
// refused.
bool ActionsService::textsFit(std::initializer_list<const QString*> texts)
{
    for (const QString* text : texts) {
        if (text->toUtf8().size() > maxTextBytes) {
            refuse(ShortcutError::invalid(QStringLiteral("A text is longer than 64 KiB.")));
            return false;
        }
    }
    return true;
}

void ActionsService::runWhenReady(std::function<std::optional<ShortcutError>()> action)
{
    // Without this Qt would answer as soon as the slot returns, and the coroutine's reply would be
    // a second one. The connection and message are copied now, while the context still belongs to
    // this call.
    context().setDelayedReply(true);
    answerWhenReady(&m_executor, context().connection(), context().message(), [action = std::move(action)] { return done(action()); },
                    readyWaitSeconds);
}

void ActionsService::SetWidgetsVisibility(const QString& action)
{
    if (!admit())
        return;
    // The choice is checked before the wait, so a wrong value is answered at once and not after up
    // to five seconds.
    const auto visible = ShortcutCatalog::visibility(action);
    if (!visible)
        return refuse(invalidChoice(ShortcutCatalog::widgetsVisibility()));
    runWhenReady([this, v = *visible] { return m_executor.setWidgetsVisible(v); });
}

void ActionsService::SetGlassLook(const QString& look)
{
    if (!admit())
        return;
    const auto chosen = ShortcutCatalog::look(look);
    if (!chosen)
        return refuse(invalidChoice(ShortcutCatalog::glassLookOption()));
    runWhenReady([this, l = *chosen] { return m_executor.apply(l); });
}

void ActionsService::SwitchLayout(const QString& layout)
{
    // Admission stands first and stops the test when it fails, so one call is not refused twice.
    if (!admit() || !textsFit({&layout}))
        return;
    runWhenReady([this, layout] { return m_executor.activateLayout(layout); });
}

void ActionsService::OpenWidgetSettings()
{
    if (!admit())
        return;
    runWhenReady([this] { return m_executor.showSettings(); });
}

void ActionsService::StartTimer(int minutes)
{
    if (!admit())
        return;
    // Both bounds are allowed values.
    if (minutes < ShortcutActions::minMinutes || minutes > ShortcutActions::maxMinutes)
        return refuse(ShortcutError::invalid(QStringLiteral("Minutes run from 1 to 999.")));
    runWhenReady([this, minutes] {
        return m_executor.control(ShortcutCatalog::minutesTimerKind(), WidgetCommand::Action::start, minutes);
    });
}

void ActionsService::ControlTimer(const QString& action, const QString& widget)
{
    if (!admit())
        return;
    const auto chosen = ShortcutCatalog::timerActionValue(action);
    // With both arguments wrong, the error lists the choices for the action, since that is checked
    // first.
    if (!chosen)
        return refuse(invalidChoice(ShortcutCatalog::timerAction()));
    const auto kind = ShortcutCatalog::timerKind(widget);
    if (!kind)
        return refuse(invalidChoice(ShortcutCatalog::timerWidgetKind()));
    runWhenReady([this, a = *chosen, k = *kind] { return m_executor.control(k, a, std::nullopt); });
}

void ActionsService::SetWidgetValue(const QString& name, const QString& value)
{
    if (!admit() || !textsFit({&name, &value}))
        return;
    // The executor takes the value first and the name second, the reverse of this slot.
    runWhenReady([this, name, value] { return m_executor.setCustomValue(value, name); });
}

QString ActionsService::GetWidgetValue(const QString& name)
{
    if (!admit() || !textsFit({&name}))
        return {};
    context().setDelayedReply(true);
    answerWhenReady(
        &m_executor, context().connection(), context().message(),
        [this, name]() -> Answer { return QVariantList{m_executor.customValue(name)}; }, readyWaitSeconds);
    return {};
}

QString ActionsService::GetWeather()
{
    if (!admit())
        return {};
    context().setDelayedReply(true);
    answerWeather(&m_executor, context().connection(), context().message(), readyWaitSeconds);
    return {};
}

void ActionsService::SetEnergyMode(const QString& mode)
{
    if (!admit())
        return;
    const auto chosen = ShortcutCatalog::energyMode(mode);
    if (!chosen)
        return refuse(invalidChoice(ShortcutCatalog::energyModeOption()));
    runWhenReady([this, m = *chosen] { return m_executor.setEnergyMode(m); });
}

void ActionsService::AddToStickyNote(const QString& text)
{
    if (!admit() || !textsFit({&text}))
        return;
    // Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as
    // two.
    if (text.size() > maxAppendCharacters)
        return refuse(ShortcutError::invalid(QStringLiteral("A text to add is longer than 10,000 characters.")));
    runWhenReady([this, text] { return m_executor.appendToStickyNote(text); });
}

QStringList ActionsService::ListLayouts()
{
    if (!admit())
        return {};
    context().setDelayedReply(true);
    // The list answers after at most 2 s, with the names known then.
    QPointer<ShortcutActions> executor(&m_executor);
    // The values are parameters and not captures: a coroutine copies its parameters into its own
    // frame, while this lambda object is gone at the end of the statement.
    [](QPointer<ShortcutActions> executor, QDBusConnection bus, QDBusMessage call, double seconds) -> QCoro::Task<> {
        if (executor)
            co_await executor->waitUntilReady(seconds);
        // The names travel as one argument, a list of strings. An executor destroyed meanwhile
        // gives an empty list, not an error.
        reply(bus, call, QVariantList{executor ? executor->layoutNames() : QStringList()});
    }(executor, context().connection(), context().message(), layoutNamesWaitSeconds);
    return {};
}

QString ActionsService::ListActions()
{
    if (!admit())
        return {};
    return QString::fromUtf8(ShortcutCatalog::actionsJson());
}

QString ActionsService::ListAppShortcuts()
{
    if (!admit())
        return {};
    return QString::fromUtf8(ShortcutCatalog::appShortcutsJson());
}

} // namespace qv
