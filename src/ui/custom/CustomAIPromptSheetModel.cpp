/*
 * Holds the sheet's state and turns two inputs, a build through the port and an answer from the
 * pasteboard, into widgets that both leave through hand(). Actions change the fields first and
 * emit changed afterwards, so a listener reads finished state. A build is a coroutine that can
 * outlast a stop and even the model; a generation number and a guarded pointer decide after the
 * wait whether its result still counts.
 */
#include "CustomAIPromptSheetModel.h"

#include "CustomAIWishBarModel.h"
#include "CustomEditorServices.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "platform/PasteboardSource.h"
#include "settings/Localization.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace qv {

// The initialisers depend on the order of the members in the header: options first, then the port
// chosen from them, then the availability asked of that port.
CustomAIPromptSheetModel::CustomAIPromptSheetModel(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_port(m_options.port ? m_options.port : &CustomAIWishPort::current())
    , m_availability(m_port->availability())
{
    QPointer<CustomAIWishPort> port(m_port);
    connect(m_port, &CustomAIWishPort::availabilityChanged, this, [this, port] {
        // The signal may come without a real change. Comparing with the stored value saves the
        // views an update.
        if (!port || port->availability() == m_availability)
            return;
        m_availability = port->availability();
        emit changed();
    });
}

CustomAIPromptSheetModel::~CustomAIPromptSheetModel() = default;

// A pasteboard from the options is borrowed; the system one is created at first use and owned
// here.
platform::PasteboardSource& CustomAIPromptSheetModel::pasteboard()
{
    if (m_options.pasteboard)
        return *m_options.pasteboard;
    if (!m_ownPasteboard)
        m_ownPasteboard = std::make_unique<platform::SystemPasteboard>();
    return *m_ownPasteboard;
}

// The shared service is looked up at each call, not kept, so one that is set later is still found.
// The result can be null.
CustomEditorCheckup* CustomAIPromptSheetModel::checkup() const
{
    return m_options.checkup ? m_options.checkup : CustomEditorServices::shared().checkup;
}

// Cuts before comparing. Text typed beyond the limit gives the same held wish, and no signal is
// sent.
void CustomAIPromptSheetModel::setWish(const QString& wish)
{
    const QString held = wish.left(CustomAIWishBarModel::longestWish);
    if (held == m_wish)
        return;
    m_wish = held;
    emit changed();
}

std::optional<QString> CustomAIPromptSheetModel::availabilityText() const
{
    if (ready())
        return std::nullopt;
    // The plain explanation, with the region note where the builder adds one.
    return m_port->explanation(m_availability);
}

bool CustomAIPromptSheetModel::german() const
{
    return CustomAIWishBarModel::promptIsGerman(m_options.localeName);
}

QString CustomAIPromptSheetModel::promptText() const
{
    return m_port->promptTemplate(german());
}

QString CustomAIPromptSheetModel::stepText(int n) const
{
    switch (n) {
    case 1:
        return L(QStringLiteral("custom.ai.step1"), QStringLiteral("Copy the prompt and paste it into your AI assistant."));
    // The placeholder depends on the same german() as promptText(), so this step and the prompt
    // agree on the language.
    case 2:
        return L(QStringLiteral("custom.ai.step2"), QStringLiteral("Replace %@ with what your widget should show."),
                 CustomAIWishPort::placeholder(german()));
    // Any number other than 1 and 2 ends up here, not just 3.
    default:
        return L(QStringLiteral("custom.ai.step3"), QStringLiteral("Copy the assistant's answer, then press “Paste answer”."));
    }
}

QString CustomAIPromptSheetModel::buildingText() const
{
    if (!m_building)
        return {};
    switch (*m_building) {
    case Step::writing:
        return L(QStringLiteral("custom.build.writing"), QStringLiteral("Writing the widget…"));
    case Step::checking:
        return L(QStringLiteral("custom.build.checking"), QStringLiteral("Checking its sources…"));
    // Leaves the switch for the return below it, which gives the function a value on every path
    // without a default case.
    case Step::correcting:
        break;
    }
    return L(QStringLiteral("custom.build.correcting"), QStringLiteral("Fixing what did not fit…"));
}

// The same button stops a build, so it has to stay enabled while one runs, whatever the wish.
bool CustomAIPromptSheetModel::buildEnabled() const
{
    return m_building || CustomAIWishBarModel::acts(m_wish);
}

void CustomAIPromptSheetModel::build()
{
    if (!CustomAIWishBarModel::acts(m_wish) || m_building)
        return;
    // Asks the port itself, not the stored availability. A refusal becomes a build problem and no
    // build starts.
    if (!m_port->canConverse()) {
        m_buildProblem = m_port->explanation(m_port->availability());
        emit changed();
        return;
    }
    m_buildProblem.reset();
    m_building = Step::writing;
    // The number identifies this build. It is raised here and in stop(), so an older coroutine can
    // tell that it has been overtaken.
    const int generation = ++m_generation;
    emit changed();
    runBuild(generation, m_wish); // runs on by itself; its frame outlives the task object
}

// The wish is taken by value because the coroutine still needs it after build() has returned.
// After the wait the code goes through self and not this, since the model may be gone by then.
QCoro::Task<void> CustomAIPromptSheetModel::runBuild(int generation, QString wish)
{
    QPointer<CustomAIPromptSheetModel> self(this);
    auto progress = [self, generation](Step step, int) {
        // Drops reports from a build that is stopped or overtaken, and repeats of the present
        // step, which would cause needless updates.
        if (!self || generation != self->m_generation || !self->m_building || self->m_building == step)
            return;
        self->m_building = step;
        emit self->changed();
    };
    const CustomAIWishPort::Result outcome = co_await m_port->build(wish, progress);
    // The number is needed besides m_building. Say build 1 is stopped, which makes it 2, and a new
    // build gets 3: m_building is set again when the first one returns, but 1 is not 3 and its
    // result is dropped.
    if (!self || generation != self->m_generation || !self->m_building)
        co_return;
    self->m_building.reset();
    if (const auto* failure = std::get_if<CustomAIWishPort::Failure>(&outcome)) {
        // When no widget came out, the advice to use other words or the prompt is added; other
        // failures show their own message alone.
        self->m_buildProblem = failure->kind == CustomAIWishPort::Failure::Kind::noWidget
            ? failure->message + QLatin1Char(' ')
                + L(QStringLiteral("custom.build.tryWords"),
                    QStringLiteral("Try it in other words, or use the prompt below with a bigger assistant."))
            : failure->message;
        emit self->changed();
        co_return;
    }
    const auto& made = std::get<CustomAIWishPort::Outcome>(outcome);
    // The wish is cleared and the idle state announced before the widget goes out. hand() comes
    // last, so nothing of the model is touched after onImport returns.
    self->m_wish.clear();
    emit self->changed();
    self->hand(made.widget, made.repairs, made.note);
}

// Raises the number and clears the state before telling the port. If the port then ends the
// waiting build at once, runBuild() finds itself overtaken and reports nothing. The wish stays for
// another try.
void CustomAIPromptSheetModel::stop()
{
    if (!m_building)
        return;
    ++m_generation;
    m_building.reset();
    m_port->stop();
    emit changed();
}

void CustomAIPromptSheetModel::copyPrompt()
{
    pasteboard().writeText(promptText());
    m_copied = true;
    // A new copy starts a new round with the assistant, so the complaint about the last pasted
    // answer goes.
    m_problem.reset();
    emit changed();
}

void CustomAIPromptSheetModel::pasteAnswer()
{
    auto pasted = CustomAIWishBarModel::pastedAnswer(pasteboard());
    // A string in the result is the problem to show; the other alternative is an outcome that is
    // expected to contain a widget, which is dereferenced below.
    if (auto* problem = std::get_if<QString>(&pasted)) {
        m_problem = *problem;
        emit changed();
        return;
    }
    CustomWidgetImporter::Outcome outcome = std::move(std::get<CustomWidgetImporter::Outcome>(pasted));
    m_problem.reset();
    emit changed();
    hand(std::move(*outcome.widget), outcome.repairs, outcome.note);
}

void CustomAIPromptSheetModel::hand(CustomWidgetDefinition widget, const QStringList& repairs, const std::optional<QString>& note)
{
    // A fresh id for each widget, so pasting the same answer twice gives two widgets and not a
    // clash.
    widget.id = QUuid::createUuid();
    // Noted under the new id and before onImport, so the repairs are already on record when the
    // receiver gets the widget.
    if (CustomEditorCheckup* c = checkup())
        c->noteImport(widget.id, repairs, note);
    if (m_options.onImport)
        m_options.onImport(widget);
}

void CustomAIPromptSheetModel::togglePrompt()
{
    m_showsPrompt = !m_showsPrompt;
    emit changed();
}

// Does nothing when embedded or when no onClose was given.
void CustomAIPromptSheetModel::cancel()
{
    if (!m_options.embedded && m_options.onClose)
        m_options.onClose();
}

} // namespace qv
