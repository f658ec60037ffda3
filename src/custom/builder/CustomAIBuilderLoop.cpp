/*
 * Turns a wish into a checked widget in one coroutine. The plan route runs first when there is a
 * planner; if it composes nothing, the writer's widget loops through asking its sources, repair,
 * examination and correction until nothing fails or the corrections run out. Small helpers turn
 * each end of that loop into an Outcome or a Failure. The conversations are wrapped to share one
 * record of the first turn that timed out. That record and the stopper are looked at after each
 * wait, so a halted build ends there and starts no further turn.
 */
#include "CustomAIBuilder.h"

#include "CustomAIPrompt.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/planner/CustomAIPlanCompose.h"
#include "custom/planner/CustomAIPlanRequest.h"
#include "custom/values/CustomValueBag.h"
#include "platform/LanguageRecognizer.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

namespace qv::CustomAIBuilder {

namespace builderLoop {

// Texts made outside the coroutines: GCC 12 miscompiles some literals there.
QString completeWidgetTurn()
{
    return QStringLiteral("Answer with the complete widget as ONE JSON object in a ```json block, and nothing else.");
}
// Fills the address of a trouble that belongs to no source. It has no host, so by the rule of
// isUnreachable it leads finish to salvage.
QString noAddressURL() { return QStringLiteral("(no address)"); }
QString noAddressMessage()
{
    return QStringLiteral("The widget reads data from the internet but has no address that can be asked. Use an address "
                          "from SOURCES, or show something that needs none.");
}
QString noWidgetText()
{
    return L(QStringLiteral("custom.build.noWidget"), QStringLiteral("The answer had no widget in it."));
}
QString nothingWorks()
{
    return L(QStringLiteral("custom.build.nothingWorks"),
             QStringLiteral("The model could not build a working widget from this wish."));
}
QString partly()
{
    return L(QStringLiteral("custom.build.partly"), QStringLiteral("Part of the wish could not be built and was left out."));
}
QString partlyWhat(const QStringList& leftOut)
{
    return L(QStringLiteral("custom.build.partly.what"), QStringLiteral("Missing: %@."), leftOut.join(QStringLiteral(", ")));
}
// Also the mark of a refused address: build compares failure messages with this text.
QString notAsked()
{
    return L(QStringLiteral("custom.build.notAsked"),
             QStringLiteral("This address was not asked while building; add it in the editor if you trust it."));
}
QString stoppedText() { return L(QStringLiteral("custom.build.stopped"), QStringLiteral("The build was stopped.")); }

// A conversation of one build: a turn that timed out ends the build, so no
// later turn waits out its own time again.
class Watched : public CustomAIConversation {
public:
    // `inner` must exist, as reply and stop use it directly; build wraps no empty conversation.
    // `ended` is shared by the wrappers of one build, so a planner that timed out also ends the
    // writer's turns.
    Watched(Conversation inner, std::shared_ptr<std::optional<QString>> ended) : m_inner(std::move(inner)), m_ended(std::move(ended)) {}
    QCoro::Task<Reply> reply(QString to) override
    {
        if (*m_ended) {
            CustomAIConversationError error;
            error.message = **m_ended;
            co_return Reply(std::move(error));
        }
        // Held in this frame so that the inner conversation lives until its turn is over.
        const Conversation inner = m_inner;
        Reply r = co_await inner->reply(std::move(to));
        // Other errors are not recorded: after them the caller can still go from planner to writer
        // or keep the last checked widget.
        if (const auto* error = std::get_if<CustomAIConversationError>(&r); error && error->timedOut && !*m_ended)
            *m_ended = describe(*error);
        co_return r;
    }
    void stop() override { m_inner->stop(); }

private:
    Conversation m_inner;
    std::shared_ptr<std::optional<QString>> m_ended;
};

QString emptyWish()
{
    return L(QStringLiteral("custom.build.emptyWish"), QStringLiteral("Write in a sentence what the widget should show."));
}

// The sanitized form is used here just for the test; the widget goes back as read, and build
// sanitizes it again.
CustomWidgetImporter::Outcome readAnswer(const QString& answer)
{
    CustomWidgetImporter::Options options;
    options.strict = false;
    options.clampSchema = true;
    CustomWidgetImporter::Outcome read = CustomWidgetImporter::read(answer, options);
    // A widget with nothing to show (a plan's JSON read as a widget, an empty
    // object) is no widget: nothing would be added.
    if (read.widget && read.widget->sanitized().allElements().isEmpty()) {
        // With the failure cleared too, build ends with noWidgetText if the repeated turn brings
        // no widget either.
        read.widget.reset();
        read.failure.reset();
    }
    return read;
}

// True for answers that count against the address itself. A 500, or a failure without a status,
// gives false.
bool isBadStatus(const std::optional<int>& status)
{
    return status && (*status == 400 || *status == 404 || *status == 410 || *status == 422);
}

const platform::LanguageRecognizer& systemRecognizer()
{
    // Made at first use and kept until the program ends.
    static const std::unique_ptr<platform::LanguageRecognizer> recognizer = platform::LanguageRecognizer::system();
    return *recognizer;
}

Outcome planOutcome(const CustomAIPlan::Composed& composed)
{
    // Plans get no repairs or corrections in build, so repairs stays empty and rounds is 1.
    Outcome out;
    out.widget = composed.widget;
    out.missing = composed.missing;
    out.rounds = 1;
    out.leftOut = composed.leftOut;
    QStringList notes = composed.notes;
    // In English, leftOut with rain and wind ends the note in "Missing: rain, wind."; with nothing
    // left out and no notes, the note stays none.
    if (!composed.leftOut.isEmpty())
        notes.append(partly() + QLatin1Char(' ') + partlyWhat(composed.leftOut));
    if (!notes.isEmpty())
        out.note = notes.join(QLatin1Char(' '));
    return out;
}

// The round's findings, kept for the finish.
struct Round {
    // Parsed answers: a named source under its name, the unnamed one in data.
    CustomValueBag bag;
    // Addresses with a bad status and those the build may not ask.
    QSet<QString> bad;
    QList<CustomWidgetDoctor::SourceError> troubles;
    QList<CustomWidgetDoctor::Problem> problems;
    // Problems, then troubles, as text lines; empty means the widget passed.
    QStringList failing;
};

void addTrouble(Round& round, const QString& url, const QString& message)
{
    CustomWidgetDoctor::SourceError e;
    e.url = url;
    e.message = message;
    round.troubles.append(e);
}

// What the check finds once every source has been asked.
void examineRound(CustomWidgetDefinition& widget, QStringList& repairs, Round& round)
{
    // An unnamed source and a use that names no source both become the empty string and so match.
    // If the only source is named "a", a use without a name finds nothing and gives the trouble
    // below.
    QSet<QString> names;
    for (const CustomSource& s : widget.allSources())
        names.insert(s.name.value_or(QString()));
    for (const auto& use : CustomWidgetDoctor::dataUse(widget))
        if (!names.contains(use.source.value_or(QString()))) {
            addTrouble(round, noAddressURL(), noAddressMessage());
            break;
        }
    // Repair comes before the examination, so the problems belong to the repaired widget, which is
    // also the one that finish salvages and the correction request shows.
    CustomWidgetDoctor::Repair repair = CustomWidgetDoctor::repaired(widget, round.bag);
    widget = std::move(repair.definition);
    repairs += repair.lines;
    round.problems = CustomWidgetDoctor::examine(widget, round.bag).problems + CustomWidgetDoctor::formProblems(widget);
    for (const auto& p : round.problems)
        round.failing.append(p.line());
    for (const auto& t : round.troubles)
        round.failing.append(t.url + QStringLiteral(": ") + t.message);
}

// Ends a build whose last check still found something; `round` must come from the check of this
// same widget.
Result finish(const CustomWidgetDefinition& widget, const QStringList& repairs, const std::optional<QString>& note,
              int rounds, const Round& round)
{
    QSet<QString> unreachable;
    for (const auto& t : round.troubles)
        if (isUnreachable(t.url, round.bad))
            unreachable.insert(t.url);
    Outcome out;
    out.repairs = repairs;
    out.rounds = rounds;
    // A trouble alone need not cut the widget: a cookbook host that answers 503 leaves it whole,
    // with the line in missing, while a 404 from the same host leads to salvage.
    if (!round.problems.isEmpty() || !unreachable.isEmpty()) {
        auto saved = salvaged(widget, round.problems, unreachable);
        if (!saved)
            return Failure::noWidget(nothingWorks());
        out.widget = std::move(*saved);
        out.leftOut = round.failing;
        out.note = note ? *note + QLatin1Char(' ') + partly() : partly();
        return out;
    }
    out.widget = widget;
    out.missing = round.failing;
    out.note = note;
    return out;
}

// missing and leftOut stay empty, which makes the verdict WORKS.
Outcome clean(const CustomWidgetDefinition& widget, const QStringList& repairs, const std::optional<QString>& note,
              int rounds)
{
    Outcome out;
    out.widget = widget;
    out.repairs = repairs;
    out.note = note;
    out.rounds = rounds;
    return out;
}

// The build's own fetch: addresses the build may not ask fail at once.
Fetch askingOnly(Fetch fetch, QString wish)
{
    return [fetch = std::move(fetch), wish = std::move(wish)](CustomSource source) -> QCoro::Task<CustomAIPlan::Fetched> {
        // A lambda's captures live in the lambda object and not in the coroutine frame, so the
        // function is copied into the frame before the wait.
        const Fetch inner = fetch;
        // Files have no address to judge. A refusal looks like an ordinary failed fetch, so the
        // plan route and the check rounds handle it without a special path.
        if (!source.isFile() && !mayAsk(source.url, wish)) {
            CustomSourceProbe::Failure failure;
            failure.message = notAsked();
            co_return CustomAIPlan::Fetched(std::move(failure));
        }
        CustomAIPlan::Fetched fetched = co_await inner(std::move(source));
        co_return fetched;
    };
}

} // namespace builderLoop

// An empty wish, or no widget after two writer turns, gives noWidget. A missing writer, a stop, a
// timeout or an error in those first turns gives a model failure. Once a widget has been checked,
// an ordinary writer error no longer loses it.
QCoro::Task<Result> build(Request job)
{
    using namespace builderLoop;
    // The request (and so every conversation) lives in this frame until the end.
    const QString wish = Graphemes::prefix(job.wish, longestWish);
    if (wish.trimmed().isEmpty())
        co_return Result(Failure::noWidget(emptyWish()));
    const auto progress = [&job](Step step) {
        if (job.progress)
            job.progress(step);
    };
    const auto now = [&job] { return job.now ? job.now() : QDateTime::currentDateTime(); };
    const Fetch fetch = askingOnly(job.fetch ? job.fetch : defaultFetch(), wish);
    if (!job.conversations.writer)
        co_return Result(Failure::model(describe(CustomAIConversationError())));
    // Why the build ends early: the first turn that timed out.
    const auto ended = std::make_shared<std::optional<QString>>();
    // A missing conversation stays none instead of becoming a wrapper around nothing, so the test
    // for a planner below still works.
    const auto watched = [&ended](const Conversation& c) -> Conversation {
        return c ? std::make_shared<Watched>(c, ended) : Conversation();
    };
    const Conversation writer = watched(job.conversations.writer);
    const Conversation planner = watched(job.conversations.planner);
    const Conversation translator = watched(job.conversations.translator);
    const std::shared_ptr<Stopper> stopper = job.stopper;
    // Done before the first halted test: a stop made earlier is seen there before any turn starts,
    // and a later one finds the turns to close.
    if (stopper)
        stopper->watch({writer, planner, translator});
    // Asked after every wait: a stopped build or a turn that timed out ends here.
    const auto halted = [&]() -> std::optional<Result> {
        // Looked at first, so a stop wins over a timeout.
        if (stopper && stopper->stopped())
            return Result(Failure::model(stoppedText()));
        if (*ended)
            return Result(Failure::model(**ended));
        return std::nullopt;
    };
    if (const auto h = halted())
        co_return *h;

    progress(Step::writing());

    if (planner) {
        const platform::LanguageRecognizer& recognizer = job.recognizer ? *job.recognizer : systemRecognizer();
        const std::optional<QString> english = co_await CustomAIPlan::english(wish, translator.get(), recognizer);
        if (const auto h = halted())
            co_return *h;
        const CustomAIConversation::Reply planned = co_await planner->reply(CustomAIPlan::request(wish, english, now()));
        if (const auto h = halted())
            co_return *h;
        // A planner error, an unreadable plan and a plan that composes nothing all fall through to
        // the writer.
        if (const auto* answer = std::get_if<QString>(&planned)) {
            if (std::optional<CustomAIPlan::Plan> plan = CustomAIPlan::read(*answer)) {
                plan->english = english;
                progress(Step::checking());
                const std::optional<CustomAIPlan::Composed> composed = co_await CustomAIPlan::compose(*plan, wish, now(), fetch);
                if (const auto h = halted())
                    co_return *h;
                if (composed)
                    co_return Result(planOutcome(*composed));
                // The step went to checking for the plan, and the writer now starts afresh.
                progress(Step::writing());
            }
        }
    }

    // The writer route.
    CustomAIConversation::Reply reply = co_await writer->reply(request(wish));
    if (const auto h = halted())
        co_return *h;
    if (const auto* error = std::get_if<CustomAIConversationError>(&reply))
        co_return Result(Failure::model(describe(*error)));
    CustomWidgetImporter::Outcome read = readAnswer(std::get<QString>(reply));
    int rounds = 1;
    // The repeated turn counts as a round but not as a correction, so maxCorrections is still
    // untouched.
    if (!read.widget) {
        reply = co_await writer->reply(completeWidgetTurn());
        if (const auto h = halted())
            co_return *h;
        if (const auto* error = std::get_if<CustomAIConversationError>(&reply))
            co_return Result(Failure::model(describe(*error)));
        read = readAnswer(std::get<QString>(reply));
        rounds = 2;
    }
    if (!read.widget)
        co_return Result(Failure::noWidget(read.failure.value_or(noWidgetText())));

    Tidied prepared = tidied(read.widget->sanitized(), wish);
    CustomWidgetDefinition widget = std::move(prepared.widget);
    QStringList repairs = read.repairs + prepared.lines;
    std::optional<QString> note = cleanedNote(read.note);
    // A negative number means no corrections. With 2, at most three widgets are checked, and
    // rounds reaches 3, or 4 when the first answer had to be repeated.
    const int limit = std::max(0, job.maxCorrections);
    int corrections = 0;

    for (;;) {
        progress(Step::checking());
        Round round;
        // New in each round, so no answer from a source of the previous widget remains.
        round.bag = CustomValueBag::empty(now());
        for (const CustomSource& source : widget.allSources()) {
            const CustomAIPlan::Fetched fetched = co_await fetch(source);
            if (const auto h = halted())
                co_return *h;
            if (const auto* json = std::get_if<CustomJSON>(&fetched)) {
                if (source.name)
                    round.bag.named.insert(*source.name, *json);
                else
                    round.bag.data = *json;
            } else {
                const auto& failure = std::get<CustomSourceProbe::Failure>(fetched);
                addTrouble(round, source.url, failure.message);
                // A refused address carries no status, so it is known by its message.
                if (isBadStatus(failure.status) || failure.message == notAsked())
                    round.bad.insert(source.url);
            }
        }
        examineRound(widget, repairs, round);
        if (round.failing.isEmpty())
            co_return Result(clean(widget, repairs, note, rounds));
        // Tested after the check, so the widget from the last correction is checked too.
        if (corrections >= limit)
            co_return finish(widget, repairs, note, rounds, round);

        progress(Step::correcting(corrections + 1));
        const QString correction = CustomWidgetDoctor::fixRequest(widget, round.bag, round.problems, round.troubles, false,
                                                                  CustomAIPrompt::cookbookEntries());
        reply = co_await writer->reply(correction);
        if (const auto h = halted())
            co_return *h;
        // `widget` is not replaced until a new one has been read, so it still fits `round` here
        // and finish can use both.
        if (std::holds_alternative<CustomAIConversationError>(reply))
            co_return finish(widget, repairs, note, rounds, round);
        read = readAnswer(std::get<QString>(reply));
        ++rounds;
        if (!read.widget)
            co_return finish(widget, repairs, note, rounds, round);
        prepared = tidied(read.widget->sanitized(), wish);
        widget = std::move(prepared.widget);
        // Replaced, not appended: the lines describe the new answer's widget.
        repairs = read.repairs + prepared.lines;
        // An answer without a usable note keeps the earlier one.
        if (const auto cleaned = cleanedNote(read.note))
            note = cleaned;
        ++corrections;
    }
}

void Stopper::stop()
{
    // Set before the turns are closed, so a build that resumes when its turn ends already sees the
    // stop.
    m_stopped = true;
    for (const Conversation& c : {m_conversations.writer, m_conversations.planner, m_conversations.translator})
        if (c)
            c->stop();
}

// Sets no stopper, clock or recogniser, so this form runs to its end with the current time and the
// system recogniser.
QCoro::Task<Result> build(QString wish, Conversations conversations, int maxCorrections, Fetch fetch, Progress progress)
{
    Request request;
    request.wish = std::move(wish);
    request.conversations = std::move(conversations);
    request.maxCorrections = maxCorrections;
    request.fetch = std::move(fetch);
    request.progress = std::move(progress);
    Result result = co_await build(std::move(request));
    co_return result;
}

} // namespace qv::CustomAIBuilder
