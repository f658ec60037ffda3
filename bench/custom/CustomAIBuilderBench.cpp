/*
 * Times the local work of building a widget from a wish, of choosing sources for a wish and of
 * writing a correction request. The build benchmark puts coroutines that finish without suspending
 * in place of the model and the network: the conversation hands out scripted answers and the fetch
 * returns one fixed document, so neither adds waiting time. The other benchmarks make their input
 * before the timed loop and time a single call on it.
 */
#include "custom/builder/CustomAIBuilder.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomValueBag.h"
#include "platform/LanguageRecognizer.h"

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;
using namespace qv::CustomAIBuilder;

namespace {

// Answers at once with the next scripted text.
class Immediate final : public CustomAIConversation {
public:
    explicit Immediate(QStringList answers) : m_answers(std::move(answers)) {}
    // Ignores the question and takes the next answer off the script. Once the script is used up
    // the reply is an empty text, as takeFirst needs a list that is not empty.
    QCoro::Task<Reply> reply(QString) override
    {
        const QString next = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        co_return Reply(next);
    }

private:
    QStringList m_answers;
};

// The path fills the one %1, in the value element; the rest of the widget is the same for every
// answer.
QString answer(const QString& path)
{
    return QStringLiteral("```json\n{\"schema\":4,\"name\":\"Bitcoin\",\"symbol\":\"bitcoinsign.circle.fill\",\"sizes\":[\"wide\"],"
                          "\"source\":{\"url\":\"https://api.coingecko.com/api/v3/simple/price?ids=bitcoin&vs_currencies=eur\"},"
                          "\"rows\":[{\"elements\":[{\"type\":\"text\",\"text\":\"Bitcoin\",\"style\":\"caption\"}]},"
                          "{\"elements\":[{\"type\":\"value\",\"path\":\"%1\",\"style\":\"display\"}]},"
                          "{\"elements\":[{\"type\":\"text\",\"text\":\"{time:HH:mm}\"}]}]}\n```")
        .arg(path);
}

// A build with one correction on local answers: the CPU the build itself
// takes, the model's time left out.
void BM_BuildWithOneCorrection(benchmark::State& state)
{
    // Static, so that the lambda below can name it without a capture.
    static const CustomJSON prices(nlohmann::json::parse(R"({"bitcoin":{"eur":90000}})"));
    const Fetch fetch = [](CustomSource) -> QCoro::Task<CustomAIPlan::Fetched> { co_return CustomAIPlan::Fetched(prices); };
    for (auto _ : state) {
        // Made anew in each pass, because build takes the request by move and the answers are used
        // up. The fetched document holds bitcoin.eur but no market.total, so the first answer's
        // value points at nothing and the second's at 90000; this is what calls for the
        // correction.
        Request request;
        request.wish = QStringLiteral("Bitcoin in euro please");
        request.conversations.writer =
            std::make_shared<Immediate>(QStringList{answer(QStringLiteral("market.total")), answer(QStringLiteral("bitcoin.eur"))});
        request.fetch = fetch;
        const Result result = QCoro::waitFor(build(std::move(request)));
        if (verdict(result) != Verdict::works) {
            // SkipWithError does not leave the loop by itself; the break does.
            state.SkipWithError("the build did not work");
            break;
        }
    }
}
BENCHMARK(BM_BuildWithOneCorrection)->Unit(benchmark::kMillisecond);

// The writer's source choice over a long wish (2,000 characters).
void BM_SourcesOfALongWish(benchmark::State& state)
{
    QString wish;
    while (wish.size() < 2000)
        wish += QStringLiteral("the weather in Tokyo, bitcoin in euro, the next rocket launch and a cat fact ");
    // The phrase has 77 characters, so the loop ends at 26 copies, 2,002 characters, and two are
    // cut.
    wish.truncate(2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(sources(wish, 3));
}
BENCHMARK(BM_SourcesOfALongWish)->Unit(benchmark::kMicrosecond);

// No topic at all: every keyword tried.
void BM_SourcesOfAWishWithoutTopics(benchmark::State& state)
{
    const QString wish = QStringLiteral("x ").repeated(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(sources(wish, 3));
}
BENCHMARK(BM_SourcesOfAWishWithoutTopics)->Unit(benchmark::kMicrosecond);

} // namespace

// The correction request of a widget whose address is 320 KB of query items
// whose names hold "key" and no "=": the masking is one pass over them.
static void BM_MaskA320KBAddress(benchmark::State& state)
{
    QString url = QStringLiteral("http://127.0.0.1:9/x.xml?");
    for (int i = 0; i < 80000; ++i)
        url += QStringLiteral("akey");
    CustomWidgetDefinition widget;
    widget.name = QStringLiteral("Masked");
    widget.source = CustomSource(url);
    // The error carries the same long address as the widget's source, so the request is given it
    // twice.
    const QList<CustomWidgetDoctor::SourceError> errors{{url, QStringLiteral("no answer")}};
    const CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomWidgetDoctor::fixRequest(widget, values, {}, errors, false, {}));
}
BENCHMARK(BM_MaskA320KBAddress)->Unit(benchmark::kMillisecond);
