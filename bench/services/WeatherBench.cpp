/*
 * Times the weather code on three paths: decoding and mapping a forecast answer, parsing a
 * warnings body of nearly 2 MiB, and asking a service to refresh again soon after it has done so.
 * The inputs are built in memory ahead of the timed loops, so making them is not measured. The
 * service gets its clock and its forecast call through an environment of lambdas, which keeps that
 * case on a fixed time and a ready answer.
 */
#include "services/weather/OMResponse.h"
#include "services/weather/WeatherForecast.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherWarningService.h"

#include <QFile>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// An eight-day answer with 192 hours, as the forecast host sends it.
QByteArray eightDayAnswer()
{
    nlohmann::json hours = nlohmann::json::array(), temps = nlohmann::json::array(), codes = nlohmann::json::array();
    const QDate start(2025, 3, 14);
    for (int d = 0; d < 8; ++d)
        for (int h = 0; h < 24; ++h) {
            // The three hourly arrays run in parallel: entry d * 24 + h of each belongs to the
            // same hour, so 02:00 on the second day is entry 26.
            hours.push_back(start.addDays(d).toString(Qt::ISODate).toStdString() + QString::asprintf("T%02d:00", h).toStdString());
            temps.push_back(1.0 + h * 0.25);
            codes.push_back(h % 3 ? 3 : 61);
        }
    nlohmann::json days = nlohmann::json::array(), maxs = nlohmann::json::array(), mins = nlohmann::json::array(),
                   dcodes = nlohmann::json::array(), rises = nlohmann::json::array();
    for (int d = 0; d < 8; ++d) {
        const std::string day = start.addDays(d).toString(Qt::ISODate).toStdString();
        days.push_back(day);
        // Highs climb and lows fall by one a day, from 6.4 and -0.5 on the first day to 13.4 and
        // -7.5 on the last, so no two days share a range.
        maxs.push_back(6.4 + d);
        mins.push_back(-0.5 - d);
        dcodes.push_back(61);
        rises.push_back(day + "T06:24");
    }
    nlohmann::json j = {
        {"utc_offset_seconds", 3600},
        {"current", {{"temperature_2m", 2.5}, {"apparent_temperature", -1.5}, {"weather_code", 61}, {"is_day", 1}}},
        {"hourly", {{"time", hours}, {"temperature_2m", temps}, {"weather_code", codes}}},
        {"daily", {{"time", days}, {"temperature_2m_max", maxs}, {"temperature_2m_min", mins}, {"weather_code", dcodes},
                   {"sunrise", rises}, {"sunset", rises}}},
    };
    return QByteArray::fromStdString(j.dump());
}

void BM_MapEightDayAnswer(benchmark::State& state)
{
    const QByteArray body = eightDayAnswer();
    // The offset equals the answer's utc_offset_seconds, and 09:40 falls on its first day, between
    // hourly entries 9 and 10.
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 40), QTimeZone(3600));
    for (auto _ : state) {
        const auto decoded = OMResponse::decode(body);
        benchmark::DoNotOptimize(WeatherForecast::mapResponse(*decoded, now));
    }
}
BENCHMARK(BM_MapEightDayAnswer)->Unit(benchmark::kMicrosecond);

void BM_ParseTwoMiBOfWarnings(benchmark::State& state)
{
    QByteArray body = R"({"type":"FeatureCollection","features":[)";
    const QByteArray feature = R"({"properties":{"id":"urn:x","event":"Winter Storm Warning","severity":"Severe","headline":"Snow tonight with a long headline that fills space","onset":"2025-03-14T10:00:00-05:00","ends":"2025-03-15T10:00:00-05:00"}})";
    // The 4 spare bytes cover the comma before a feature and the closing "]}", so the finished
    // body stays just under 2 MiB.
    for (int i = 0; body.size() + feature.size() + 4 < 2 * 1024 * 1024 - 1; ++i)
        body += (i ? "," : "") + feature;
    body += "]}";
    for (auto _ : state)
        benchmark::DoNotOptimize(WeatherWarningService::parseNWS(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseTwoMiBOfWarnings)->Unit(benchmark::kMillisecond);

void BM_RefreshIfStaleWhenFresh(benchmark::State& state)
{
    QDateTime now(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(0));
    WeatherService::Environment env;
    env.now = [&] { return now; };
    env.forecast = [](double, double) -> QCoro::Task<WxResult<WxLive>> { co_return WxResult<WxLive>::ok(WxLive{}); };
    WeatherService city(FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), std::nullopt}, env);
    // This untimed call does the first refresh at 09:00; the loop then asks as of 09:10, when only
    // the staleness check should be left to do.
    city.refreshIfStale(now);
    const QDateTime later = now.addSecs(600);
    for (auto _ : state)
        city.refreshIfStale(later);
}
BENCHMARK(BM_RefreshIfStaleWhenFresh);

} // namespace
