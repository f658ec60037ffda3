#pragma once

#include "CustomAIAvailability.h"
#include "custom/conversation/CustomAIConversation.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/planner/CustomAIPlanFetch.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomSourceProbe.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QObject;

namespace qv {

namespace platform {
class LanguageRecognizer;
}

// The AI builder: a wish in, a widget checked against its sources out,
// through the model server's writer, planner and translator conversations.
namespace CustomAIBuilder {

// The longest wish a build takes, in user-perceived characters; longer ones are cut.
inline constexpr qsizetype longestWish = 2000;

// ---- availability and conversations -------------------------------------

// QVX_AI_AVAILABILITY when set; else the shared probe's last answer.
Availability availability();

using Conversation = std::shared_ptr<CustomAIConversation>;

// New conversations on the model server, each with its own history; none
// unless the availability is ready. A server that went away fails the first
// turn.
Conversation systemConversation();
Conversation systemTranslator();
Conversation systemPlanner();

struct Conversations {
    Conversation writer;
    Conversation planner;    // none: the plan route is skipped
    Conversation translator; // none: a wish not in English has no English form
};
// All three, or all none.
Conversations conversations();

// The instructions of the three conversations (resources).
QString writerInstructions();
QString translatorInstructions();
QString plannerInstructions();

// ---- the build ------------------------------------------------------------

struct Step {
    enum class Kind { writing, checking, correcting };
    Kind kind = Kind::writing;
    int turn = 0; // the correction's number, from 1; 0 otherwise
    bool operator==(const Step&) const = default;

    static Step writing() { return {Kind::writing, 0}; }
    static Step checking() { return {Kind::checking, 0}; }
    static Step correcting(int n) { return {Kind::correcting, n}; }
    // "writing", "checking", "correcting(2)".
    QString text() const;
};

struct Outcome {
    CustomWidgetDefinition widget;
    QStringList repairs;
    QStringList missing;
    std::optional<QString> note;
    int rounds = 0;
    QStringList leftOut;
};

struct Failure {
    enum class Kind { noWidget, model };
    Kind kind = Kind::noWidget;
    QString message;
    bool operator==(const Failure&) const = default;

    static Failure noWidget(QString message) { return {Kind::noWidget, std::move(message)}; }
    static Failure model(QString message) { return {Kind::model, std::move(message)}; }
    // "noWidget" or "model".
    QString caseName() const;
};

using Result = std::variant<Outcome, Failure>;

// What a build came to: WORKS (nothing missing or left out), PARTLY (only
// something left out), BROKEN (something missing), FAILED (no widget).
enum class Verdict { works, partly, broken, failed };
Verdict verdict(const Result& result);
// "WORKS", "PARTLY", "BROKEN", "FAILED".
QString verdictName(Verdict verdict);

// Asks one source once: its parsed answer or why not (the planner's form).
using Fetch = CustomAIPlan::Fetch;
// Told each step, on the main thread, as the build reaches it.
using Progress = std::function<void(Step)>;

// A progress function that does nothing once `context` is gone.
Progress guarded(QObject* context, std::function<void(Step)> progress);

// The program's fetch: CustomSourceProbe with no reader, held for the life of the task.
Fetch defaultFetch();

// Ends a running build from outside (the wish bar's Stop): the model's turn
// in flight is closed at once and no later step runs; the build then gives
// a model failure that the caller drops.
class Stopper {
public:
    void stop();
    bool stopped() const { return m_stopped; }
    // The conversations whose turns stop() ends (the build hands its own in).
    void watch(const Conversations& conversations) { m_conversations = conversations; }

private:
    bool m_stopped = false;
    Conversations m_conversations;
};

struct Request {
    QString wish;
    Conversations conversations;
    std::shared_ptr<Stopper> stopper; // none: the build runs to its end
    int maxCorrections = 2;
    Fetch fetch;       // none: defaultFetch()
    Progress progress; // may be none
    // Injected in tests; none: the current time and the program's recogniser.
    std::function<QDateTime()> now;
    const platform::LanguageRecognizer* recognizer = nullptr;
};

// The whole build: the plan route first when there is a planner, else (or
// when it gives nothing) the writer route with check rounds, corrections and
// salvage. Never throws; the request's conversations are held until it ends.
// Main thread.
QCoro::Task<Result> build(Request request);
QCoro::Task<Result> build(QString wish, Conversations conversations, int maxCorrections = 2, Fetch fetch = {},
                          Progress progress = {});

// ---- the writer's request and notes ----------------------------------------

// "WISH\n<wish>\n\n" and the verified SOURCES that fit it (or "None. …");
// no final line feed.
QString request(const QString& wish);
// The first `limit` cookbook entries whose topic the wish names, in topic order, no duplicates.
QStringList sources(const QString& wish, int limit = 3);
// The error's message, or "custom.build.failed".
QString describe(const CustomAIConversationError& error);
// None when the note is empty or copies the example's phrases.
std::optional<QString> cleanedNote(const std::optional<QString>& note);
// Names a model copies from its instructions instead of naming the widget.
const QStringList& copiedNames();

// ---- tidying, reachability and salvage ------------------------------------

struct Tidied {
    CustomWidgetDefinition widget;
    QStringList lines;
};
Tidied tidied(const CustomWidgetDefinition& widget, const QString& wish,
              const std::optional<QString>& originalWish = std::nullopt);

// A model-written address the check rounds may ask: its origin is one of the
// service hosts, or the wish writes its host; addresses with user info never.
bool mayAsk(const QString& url, const QString& wish);

// An address that failed counts as unreachable when it is no URL, has no
// host, its host is no cookbook host (at dot boundaries), or it answered
// 400, 404, 410 or 422.
bool isUnreachable(const QString& url, const QSet<QString>& badAddresses);

// The widget cut to what works; none when only decorations or a lone static
// text would remain.
std::optional<CustomWidgetDefinition> salvaged(const CustomWidgetDefinition& widget,
                                               const QList<CustomWidgetDoctor::Problem>& problems,
                                               const QSet<QString>& unreachable);

} // namespace CustomAIBuilder
} // namespace qv
