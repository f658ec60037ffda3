#include "custom/runtime/CustomSourceProbe.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/document/CustomCoding.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

using namespace qv;

namespace {

CustomWidgetDefinition benchWidget(int i)
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Widget %1").arg(i);
    d.source = CustomSource(QStringLiteral("https://bench.example/%1.json").arg(i), 900);
    for (int r = 0; r < 4; ++r) {
        CustomRow row;
        for (int e = 0; e < 3; ++e) {
            CustomElement el;
            el.type = e == 2 ? CustomElementType::sparkline : CustomElementType::text;
            el.text = QStringLiteral("{items.%1.title} {time:HH:mm}").arg(e);
            el.path = e == 2 ? std::optional<QString>(QStringLiteral("items.0.price")) : std::nullopt;
            row.elements.append(el);
        }
        d.rows.append(row);
    }
    return d.sanitized();
}

// A widget tick with nothing due: every source fetched a moment ago.
void BM_RefreshNothingDue30Widgets(benchmark::State& state)
{
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    QList<CustomWidgetDefinition> widgets;
    const auto answer = *CustomJSON::fromJSON(R"({"items":[{"title":"a","price":1}]})");
    for (int i = 0; i < 30; ++i) {
        widgets.append(benchWidget(i));
        runtime.seed(*widgets.last().source, answer);
    }
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        now = now.addSecs(1);
        for (const auto& w : widgets)
            runtime.refresh(w, now);
    }
    state.SetLabel("aim < 1 ms a tick for all 30");
}
BENCHMARK(BM_RefreshNothingDue30Widgets)->Unit(benchmark::kMicrosecond);

void BM_BagOfOneWidget(benchmark::State& state)
{
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    const auto w = benchWidget(0);
    runtime.seed(*w.source, *CustomJSON::fromJSON(R"({"items":[{"title":"a","price":1}]})"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime.bag(w, now));
    state.SetLabel("aim < 0.2 ms");
}
BENCHMARK(BM_BagOfOneWidget)->Unit(benchmark::kMicrosecond);

void BM_Load200Widgets(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("custom-widgets.json"));
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 200; ++i)
        list.push_back(CustomCoding::writeSorted(benchWidget(i)));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromStdString(nlohmann::json{{"schema", 6}, {"widgets", list}}.dump(2)));
    f.close();
    for (auto _ : state) {
        CustomWidgetStore::Options o;
        o.filePath = file;
        o.readOnly = true;
        CustomWidgetStore store(o);
        benchmark::DoNotOptimize(store.widgets().size());
    }
    state.SetLabel("aim < 100 ms");
}
BENCHMARK(BM_Load200Widgets)->Unit(benchmark::kMillisecond);

QCoro::Task<bool> benchAnswered(CustomSourceProbe& probe, CustomSource source)
{
    auto asking = probe.answer(std::move(source), std::nullopt);
    CustomSourceProbe::Result r = co_await asking;
    co_return std::holds_alternative<CustomSourceProbe::Answer>(r);
}

// One loopback answer of 2 MiB: fetched, capped while read and parsed.
void BM_Fetch2MiBFromLoopback(benchmark::State& state)
{
    // Just under the 2 MiB cap: each entry is 30 bytes with its comma.
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < (2 * 1024 * 1024 - 64) / 30; ++i)
        items.push_back({{"title", "Item"}, {"price", 12.5}});
    const QByteArray body = QByteArray::fromStdString(items.dump());
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &body, request] {
                // One request a connection: answered once its head is whole.
                if (request->endsWith("answered"))
                    return;
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n"))
                    return;
                request->append("answered");
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    CustomSourceProbe probe;
    const CustomSource source(QStringLiteral("http://127.0.0.1:%1/a.json").arg(server.serverPort()));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    bool ok = true;
    for (auto _ : state)
        ok = QCoro::waitFor(benchAnswered(probe, source)) && ok;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["answered"] = ok ? 1 : 0;
    if (!ok)
        state.SkipWithError("the loopback answer was not read");
    state.counters["peak_growth_x_body"] = double(after.ru_maxrss - before.ru_maxrss) * 1024.0 / double(body.size());
    state.SetLabel("aim < 60 ms, peak < 3 x the body");
}
BENCHMARK(BM_Fetch2MiBFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
