/*
 * Runs one wish through the AI builder and returns a text report with a status. build sets up the
 * conversations, wraps each in Traced so that exchanges can be logged, awaits the builder, then
 * passes the raw widget through finalWidget and outcomeLines. Environment variables choose the
 * trace file, the JSON output and whether the planner and designer take part. A missing model or a
 * failed build ends the run early, with a report but no JSON or image.
 */
#include "CustomBuildRun.h"

#include "CustomWidgetLab.h"
#include "custom/builder/CustomAIBuilder.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/builder/ModelServerProbe.h"
#include "custom/designer/CustomAIDesigner.h"
#include "model/WidgetSize.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace qv::CustomWidgetLab {

// Shares ownership of the inner conversation. Without a path, replies pass through and nothing is
// logged.
Traced::Traced(std::shared_ptr<CustomAIConversation> inner, std::optional<QString> path)
    : m_inner(std::move(inner)), m_path(std::move(path))
{
}

QByteArray Traced::entry(const QString& asked, const QString& answered)
{
    return (QStringLiteral("\n===== ASKED =====\n") + asked + QStringLiteral("\n===== ANSWERED =====\n") + answered
            + QLatin1Char('\n'))
        .toUtf8();
}

// Adds to the end of the file, creating it readable and writable by its owner only. Returns false
// for an empty path, a path whose last part is a symbolic link, or a failed write. O_APPEND
// matters because the writer, planner and translator log to the same file.
bool Traced::append(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    // write may take only part of the data: if 600 of 1000 bytes go out, the next round sends the
    // other 400. An interrupted call is simply repeated.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    ::close(fd);
    return ok;
}

QCoro::Task<CustomAIConversation::Reply> Traced::reply(QString to)
{
    // Copied into the coroutine's frame, so nothing after the wait depends on this object still
    // existing.
    const std::shared_ptr<CustomAIConversation> inner = m_inner;
    const std::optional<QString> path = m_path;
    Reply answer = co_await inner->reply(to);
    // Only text answers are logged, not failures. The result of append is ignored, so a trace that
    // can't be written doesn't affect the reply.
    if (const auto* text = std::get_if<QString>(&answer); text && path)
        append(*path, entry(to, *text));
    co_return answer;
}

namespace buildRun {

// A variable set to an empty value counts as not set.
std::optional<QString> environmentPath(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// An absent conversation stays absent instead of becoming a wrapper around null, so the builder
// can still tell that it has no planner or translator.
std::shared_ptr<CustomAIConversation> traced(std::shared_ptr<CustomAIConversation> inner, const std::optional<QString>& path)
{
    if (!inner)
        return {};
    return std::make_shared<Traced>(std::move(inner), path);
}

// Written whole or not at all; a link is never followed or replaced.
void writeJSON(const QString& path, const QString& json)
{
    if (path.isEmpty() || QFileInfo(path).isSymLink())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Goes to a temporary file that commit moves into place; on failure the earlier file stays as
    // it was, and nothing is reported.
    file.write(json.toUtf8());
    file.commit();
}

QString sizeNames(const CustomWidgetDefinition& widget)
{
    QStringList names;
    for (const WidgetSize size : widget.sizes)
        names.append(rawValue(size));
    return names.join(QLatin1Char(','));
}

QString failureLine(const CustomAIBuilder::Failure& failure)
{
    return QString::fromUtf8("verdict: FAILED — ") + failure.caseName() + QStringLiteral(" (\"") + failure.message
           + QStringLiteral("\")");
}

QString noModelLine(CustomAIBuilder::Availability availability)
{
    return QStringLiteral("no model: ") + CustomAIBuilder::caseName(availability) + QStringLiteral(". ")
           + CustomAIBuilder::explanation(availability).value_or(QString());
}

// The widget as the application shows it: dressed with the look the wish
// names, or through the designer.
CustomWidgetDefinition finalWidget(const CustomWidgetDefinition& raw, const QString& wish)
{
    // Being set is enough here, even to an empty value. The designer is then skipped and only the
    // look is applied.
    if (qEnvironmentVariableIsSet("QVX_NO_DESIGN"))
        return CustomAIDressing::dressed(raw, wish);
    CustomAIDesigner::Options options;
    options.detail = CustomAIDesigner::detailLevel(wish).value_or(CustomDesignDetail::detailed);
    // guarded receives the raw widget and its score beside the designed one, so it has both to
    // weigh against each other.
    return CustomAIDesigner::guarded(raw, CustomAIDesigner::score(raw),
                                     CustomAIDesigner::build(raw, wish, options, CustomAIDesigner::lookFor(raw, wish)));
}

// Writes the part of the report that follows a successful build and, if QVN_BUILD_JSON names a
// path, saves the final and the raw widget as files.
QStringList outcomeLines(const CustomAIBuilder::Outcome& outcome, const CustomWidgetDefinition& raw,
                         const CustomWidgetDefinition& final, const QString& wish)
{
    QStringList lines;
    if (const auto look = CustomAIDressing::lookID(wish))
        lines.append(QStringLiteral("look: ") + *look);
    const CustomDesignReport after = CustomAIDesigner::inspect(final);
    // The score "before" belongs to the dressed widget, not the bare one, so the difference shows
    // what the designer added beyond the look.
    const CustomDesignReport before = CustomAIDesigner::inspect(CustomAIDressing::dressed(raw, wish));
    QString design = QStringLiteral("design: %1 (before %2)").arg(after.score).arg(before.score);
    if (!after.findings.isEmpty())
        design += QString::fromUtf8(" · ") + after.findings.join(QStringLiteral("; "));
    lines.append(design);
    lines.append(QStringLiteral("widget: ") + final.name + QString::fromUtf8(" · sizes ") + sizeNames(final)
                 + QString::fromUtf8(" · ") + QString::number(final.rows.size()) + QString::fromUtf8(" rows · rounds ")
                 + QString::number(outcome.rounds));
    if (const auto path = environmentPath("QVN_BUILD_JSON")) {
        writeJSON(*path, final.fileJSON(false));
        writeJSON(rawJSONPath(*path), raw.fileJSON(false));
    }
    for (const QString& line : outcome.repairs)
        lines.append(QStringLiteral("repaired: ") + line);
    for (const QString& line : outcome.missing)
        lines.append(QStringLiteral("MISSING: ") + line);
    if (outcome.note)
        lines.append(QStringLiteral("note: ") + *outcome.note);
    for (const QString& line : outcome.leftOut)
        lines.append(QStringLiteral("LEFT OUT: ") + line);
    return lines;
}

} // namespace buildRun

// Cuts the look phrase out of a wish, so the builder isn't asked for something that is applied
// afterwards. A wish without one is returned unchanged, while one that is nothing but a look
// becomes empty.
QString wishWithoutLook(const QString& wish)
{
    const auto phrase = CustomAIDressing::lookPhrase(wish);
    if (!phrase)
        return wish;
    QString cut = wish;
    cut.remove(phrase->start, phrase->length);
    const auto trimmable = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('.');
    };
    // Removing a phrase at either end can leave loose punctuation: "Clock, neon" with "neon" cut
    // gives "Clock, " and then "Clock".
    qsizetype start = 0;
    qsizetype end = cut.size();
    while (start < end && trimmable(cut.at(start)))
        ++start;
    while (end > start && trimmable(cut.at(end - 1)))
        --end;
    cut = cut.mid(start, end - start);
    // A phrase cut from the middle leaves two spaces: "a neon clock" becomes "a  clock", then "a
    // clock".
    cut.replace(QStringLiteral("  "), QStringLiteral(" "));
    return cut;
}

// Keeps the raw file beside the final one: both "out.json" and "out" give "out.raw.json".
QString rawJSONPath(const QString& path)
{
    if (path.endsWith(QLatin1String(".json")))
        return path.left(path.size() - 5) + QStringLiteral(".raw.json");
    return path + QStringLiteral(".raw.json");
}

QCoro::Task<BuildRun> build(QString wish, std::optional<QString> png)
{
    using namespace buildRun;
    BuildRun run;
    // The build asks the server first (at most 3 s), as the wish bar does.
    if (!CustomAIBuilder::forcedAvailability())
        co_await ModelServerProbe::shared().ask();
    const auto writer = CustomAIBuilder::systemConversation();
    if (!writer) {
        run.text = noModelLine(CustomAIBuilder::availability());
        co_return run;
    }
    // Started after the server was asked, so the reported seconds don't include that wait.
    QElapsedTimer clock;
    clock.start();
    QStringList steps;
    const std::optional<QString> trace = environmentPath("QVX_AI_TRACE");
    CustomAIBuilder::Conversations conversations;
    conversations.writer = traced(writer, trace);
    // The planner is left out when this variable is set; the writer and translator are used either
    // way.
    if (!qEnvironmentVariableIsSet("QVX_AI_FREE"))
        conversations.planner = traced(CustomAIBuilder::systemPlanner(), trace);
    conversations.translator = traced(CustomAIBuilder::systemTranslator(), trace);
    CustomAIBuilder::Request request;
    request.wish = wishWithoutLook(wish);
    request.conversations = std::move(conversations);
    request.maxCorrections = 2;
    // Holds a reference to steps, which lives in this coroutine's frame; that works because the
    // build is awaited here before the list is read.
    request.progress = [&steps](CustomAIBuilder::Step step) { steps.append(step.text()); };
    const CustomAIBuilder::Result result = co_await CustomAIBuilder::build(std::move(request));

    QStringList lines;
    lines.append(QStringLiteral("wish: ") + wish);
    lines.append(QStringLiteral("steps: ") + steps.join(QString::fromUtf8(" → ")));
    lines.append(QStringLiteral("seconds: %1").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    if (const auto* failure = std::get_if<CustomAIBuilder::Failure>(&result)) {
        lines.append(failureLine(*failure));
        run.text = lines.join(QLatin1Char('\n'));
        co_return run;
    }
    const auto& outcome = std::get<CustomAIBuilder::Outcome>(result);
    // Uses the full wish, since the look was removed only from the builder's request.
    const CustomWidgetDefinition final = finalWidget(outcome.widget, wish);
    lines += outcomeLines(outcome, outcome.widget, final, wish);
    // Judges the builder's result, not the designed widget. Works and partly both give status 0.
    const CustomAIBuilder::Verdict verdict = CustomAIBuilder::verdict(result);
    lines.append(QStringLiteral("verdict: ") + CustomAIBuilder::verdictName(verdict));
    run.status = verdict == CustomAIBuilder::Verdict::works || verdict == CustomAIBuilder::Verdict::partly ? 0 : 1;
    // Drawn last, because the sheet needs live values for the final widget. A path that is a
    // symbolic link is skipped and the report is still returned.
    if (png && !png->isEmpty() && !QFileInfo(*png).isSymLink()) {
        const CustomValueBag values = co_await liveValues(final);
        renderSheet(final, values, *png);
    }
    run.text = lines.join(QLatin1Char('\n'));
    co_return run;
}

} // namespace qv::CustomWidgetLab
