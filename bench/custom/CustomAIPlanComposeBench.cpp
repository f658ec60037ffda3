/*
 * Times two steps a plan goes through: composing a widget from it, and grounding it in the wish.
 * Both benchmarks parse their plan from JSON once, then hand the same plan, wish, time and
 * surroundings to every pass. The surroundings and the fetched answer are fixed here, so the
 * machine's locale, language detection and the network do not sway the result. An empty result
 * ends the run with an error, so that a quick failure is not reported as speed.
 */
#include "custom/planner/CustomAIPlanCompose.h"
#include "custom/planner/CustomAIPlanGrounding.h"
#include "platform/LanguageRecognizer.h"

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;
using namespace qv::CustomAIPlan;

namespace {

// Names English for whatever text it is given, so that no real recogniser has to run.
struct English : platform::LanguageRecognizer {
    std::optional<QString> dominantLanguage(const QString&) const override { return QStringLiteral("en"); }
    QList<platform::LanguageHypothesis> hypotheses(const QString&, int) const override { return {{QStringLiteral("en"), 0.99}}; }
};

Surroundings fixedMachine()
{
    // Static because Surroundings is returned holding a plain pointer to it; an ordinary local
    // would be gone by then.
    static const English english;
    Surroundings s;
    s.usUnits = false;
    s.country = QStringLiteral("DE");
    s.clockPattern = QStringLiteral("HH:mm");
    s.zone = QTimeZone("Europe/Berlin");
    s.monthFirst = false;
    // Finds no app whatever the name, so the outcome does not depend on what is installed.
    s.findApp = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    s.recognizer = &english;
    return s;
}

// Answers at once, from one document holding every path the plan reads.
Fetch immediateFetch()
{
    // Static, so the returned lambda needs no capture and can be called after this function has
    // ended. The source asked for is ignored: every fetch gets this document, where bitcoin.eur,
    // for one, is 87234.5.
    static const CustomJSON answer(nlohmann::json::parse(R"({
        "results":[{"name":"Lisbon","latitude":38.72,"longitude":-9.14,"timezone":"Europe/Lisbon"}],
        "current":{"temperature_2m":12.4,"european_aqi":20},
        "bitcoin":{"eur":87234.5,"eur_24h_change":-1.2},"ethereum":{"eur":3121.8,"eur_24h_change":2.5},
        "rates":{"USD":1.08},"stargazers_count":1234})"));
    return [](CustomSource) -> QCoro::Task<Fetched> { co_return Fetched(answer); };
}

void BM_ComposeEightPieces(benchmark::State& state)
{
    const auto plan = read(QStringLiteral(R"({"name":"Morning","pieces":[
        {"kind":"weatherat","place":"Lisbon"},{"kind":"clock","place":"Lisbon"},{"kind":"crypto","coin":"bitcoin","currency":"EUR"},
        {"kind":"crypto","coin":"ethereum","currency":"EUR","what":"change"},{"kind":"rate","from":"EUR","to":"USD"},
        {"kind":"mac","what":"cpu"},{"kind":"air","place":"Lisbon"},{"kind":"today"}]})"));
    const QString wish = QStringLiteral("weather and time in Lisbon, bitcoin and ethereum in euro, euro to dollar, cpu, "
                                        "air quality and today's date");
    const QDateTime now = QDateTime::currentDateTime();
    const Surroundings around = fixedMachine();
    const Fetch fetch = immediateFetch();
    for (auto _ : state) {
        auto composed = QCoro::waitFor(compose(*plan, wish, now, fetch, around));
        if (!composed || composed->widget.rows.isEmpty()) {
            state.SkipWithError("nothing composed");
            break;
        }
        benchmark::DoNotOptimize(composed);
    }
}
BENCHMARK(BM_ComposeEightPieces)->Unit(benchmark::kMillisecond);

void BM_GroundLongWish(benchmark::State& state)
{
    QString wish;
    const QString part = QStringLiteral("Show the CPU as a ring, memory as a bar, bitcoin in euro and the weather in Lisbon; ");
    while (wish.size() < 2000)
        wish += part;
    // The phrase has 84 characters: 24 copies make 2,016, and the last 16 are cut.
    wish.truncate(2000);
    // The wish backs some of these pieces, such as cpu and btc, and says nothing of others: no
    // battery, no Files, no checklist. The weather piece names no place, while the wish names
    // Lisbon.
    const auto plan = read(QStringLiteral(R"({"pieces":[{"kind":"mac","what":"cpu"},{"kind":"mac","what":"battery"},
        {"kind":"crypto","coin":"btc"},{"kind":"weatherat"},{"kind":"button","app":"Files"},{"kind":"other","what":"30"},
        {"kind":"checklist","label":"a"},{"kind":"checklist","label":"b"}]})"));
    // Taken once, so that every pass works with the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const Surroundings around = fixedMachine();
    for (auto _ : state) {
        auto g = grounded(*plan, wish, now, around);
        if (g.pieces.isEmpty()) {
            state.SkipWithError("nothing grounded");
            break;
        }
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_GroundLongWish)->Unit(benchmark::kMillisecond);

} // namespace
