#include "CustomAIBuilder.h"

#include "ModelServerProbe.h"

#include <QObject>

namespace qv::CustomAIBuilder {

QString caseName(Availability a)
{
    switch (a) {
    case Availability::ready: return QStringLiteral("ready");
    case Availability::needsNewerSystem: return QStringLiteral("needsNewerSystem");
    case Availability::switchedOff: return QStringLiteral("switchedOff");
    case Availability::notSupported: return QStringLiteral("notSupported");
    case Availability::preparing: return QStringLiteral("preparing");
    case Availability::unavailable: return QStringLiteral("unavailable");
    }
    return QStringLiteral("unavailable");
}

std::optional<Availability> forcedAvailability() { return std::nullopt; }
std::optional<QString> explanation(Availability) { return std::nullopt; }
Availability availability() { return ModelServerProbe::shared().availability(); }

Conversation systemConversation() { return {}; }
Conversation systemTranslator() { return {}; }
Conversation systemPlanner() { return {}; }
Conversations conversations() { return {}; }
QString writerInstructions() { return {}; }
QString translatorInstructions() { return {}; }
QString plannerInstructions() { return {}; }

QString Step::text() const { return {}; }
QString Failure::caseName() const { return kind == Kind::model ? QStringLiteral("model") : QStringLiteral("noWidget"); }
Verdict verdict(const Result&) { return Verdict::failed; }
QString verdictName(Verdict) { return {}; }

Progress guarded(QObject* context, std::function<void(Step)> progress)
{
    QPointer<QObject> guard(context);
    return [guard, progress = std::move(progress)](Step step) {
        if (guard && progress)
            progress(step);
    };
}

Fetch defaultFetch() { return {}; }

QCoro::Task<Result> build(Request) { co_return Failure::noWidget({}); }
QCoro::Task<Result> build(QString wish, Conversations conversations, int maxCorrections, Fetch fetch, Progress progress)
{
    Request request;
    request.wish = std::move(wish);
    request.conversations = std::move(conversations);
    request.maxCorrections = maxCorrections;
    request.fetch = std::move(fetch);
    request.progress = std::move(progress);
    co_return co_await build(std::move(request));
}

QString request(const QString&) { return {}; }
QStringList sources(const QString&, int) { return {}; }
QString describe(const CustomAIConversationError& error) { return error.message; }
std::optional<QString> cleanedNote(const std::optional<QString>& note) { return note; }
const QStringList& copiedNames()
{
    static const QStringList names;
    return names;
}
Tidied tidied(const CustomWidgetDefinition& widget, const QString&, const std::optional<QString>&) { return {widget, {}}; }
bool mayAsk(const QString&, const QString&) { return false; }
bool isUnreachable(const QString&, const QSet<QString>&) { return true; }
std::optional<CustomWidgetDefinition> salvaged(const CustomWidgetDefinition&, const QList<CustomWidgetDoctor::Problem>&,
                                               const QSet<QString>&)
{
    return std::nullopt;
}

} // namespace qv::CustomAIBuilder
