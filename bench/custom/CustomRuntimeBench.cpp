/*
 * Builds synthetic widgets and answers before the timed loops and then measures a widget runtime,
 * a widget store and a source probe. The refresh and bag benchmarks seed the runtime with an
 * answer first, while the load benchmark writes a file once and opens a new store on it in each
 * iteration. Fetching and parsing share one body just under 2 MiB and report, beside the time, how
 * far the process's peak memory rose relative to that body. The fetch is answered by a forked
 * child that lives as long as its server object.
 */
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
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

// Widgets with different numbers get different source addresses, so thirty of them mean thirty
// sources. Each has four rows of two texts and a sparkline, and only the sparkline carries a path.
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
            // The seeded answers hold a single item, so only items.0 has an entry there; items.1
            // and items.2 point past its end.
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
        // The source is taken from the stored, sanitised widget, so the seed and the later refresh
        // use the same one.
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
    // nlohmann turns a brace list of pairs that start with a string into an object, so this writes
    // an object with the keys schema and widgets.
    f.write(QByteArray::fromStdString(nlohmann::json{{"schema", 6}, {"widgets", list}}.dump(2)));
    f.close();
    for (auto _ : state) {
        // The store is made inside the loop because opening and reading the file is the work being
        // timed.
        CustomWidgetStore::Options o;
        o.filePath = file;
        o.readOnly = true;
        CustomWidgetStore store(o);
        benchmark::DoNotOptimize(store.widgets().size());
    }
    state.SetLabel("aim < 100 ms");
}
BENCHMARK(BM_Load200Widgets)->Unit(benchmark::kMillisecond);

// The source is taken by value so that it lives in the coroutine's frame across the wait. The
// probe is only referenced and must outlive the task.
QCoro::Task<bool> benchAnswered(CustomSourceProbe& probe, CustomSource source)
{
    auto asking = probe.answer(std::move(source), std::nullopt);
    CustomSourceProbe::Result r = co_await asking;
    co_return std::holds_alternative<CustomSourceProbe::Answer>(r);
}

// Just under the 2 MiB cap: each entry is 30 bytes with its comma. Written as
// text: a document built to dump it would raise the process's peak first.
QByteArray twoMiBAnswer()
{
    const QByteArray entry = R"({"price":12.5,"title":"Item"})";
    // 2097088 / 30 gives 69902 entries. With 69901 commas and two brackets the body is 2097061
    // bytes, 91 below 2 MiB.
    const int count = (2 * 1024 * 1024 - 64) / 30;
    QByteArray body;
    // Reserving the full length avoids regrowth, which would hold the old and new buffers together
    // and lift the peak before it is measured.
    body.reserve(qsizetype(count) * 30 + 2);
    body += '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        body += entry;
    }
    body += ']';
    return body;
}

// Serves `body` to every connection from a child process, so that the
// server's own copies (its answer and its socket's buffer) never count in the
// client's peak. The listening socket is made before the fork: its port is
// known at once. The child only uses plain system calls and ends by its pid.
struct ForkedServer {
    // Stays -1 when the socket setup or the fork fails, and the benchmark tests for that before it
    // fetches.
    pid_t pid = -1;
    quint16 port = 0;
    explicit ForkedServer(const QByteArray& body)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at zero, so bind lets the system pick a free one and getsockname reads
        // it back into the address.
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n";
        pid = ::fork();
        // The child never leaves this loop, so it runs neither the benchmark's code nor any
        // destructor. The parent skips it and closes its own copy of the listener; the child's
        // copy stays open.
        if (pid == 0) {
            for (;;) {
                const int c = ::accept(listener, nullptr, nullptr);
                if (c < 0)
                    continue;
                char request[4096];
                std::string seen;
                // A request may arrive in several pieces, so reading goes on until the blank line
                // that ends its head, or until the connection closes or fails.
                while (seen.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = ::read(c, request, sizeof request);
                    if (n <= 0)
                        break;
                    seen.append(request, size_t(n));
                }
                // Write may take fewer bytes than offered, so each part is sent from where the
                // last call stopped. The loop goes over pointers to avoid copying the arrays.
                for (const QByteArray* part : {&head, &body})
                    for (qsizetype sent = 0; sent < part->size();) {
                        const ssize_t n = ::write(c, part->constData() + sent, size_t(part->size() - sent));
                        if (n <= 0)
                            break;
                        sent += n;
                    }
                ::close(c);
            }
        }
        ::close(listener);
    }
    ~ForkedServer()
    {
        // Only a real child may be signalled: kill with -1 would reach every process this user may
        // signal. Waiting afterwards reaps the child, so no zombie remains.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// One loopback answer of 2 MiB: fetched, capped while read and parsed. The
// peak counts the client alone.
void BM_Fetch2MiBFromLoopback(benchmark::State& state)
{
    const QByteArray body = twoMiBAnswer();
    const ForkedServer server(body);
    if (server.pid <= 0) {
        state.SkipWithError("the answering process did not start");
        return;
    }
    CustomSourceProbe probe;
    const CustomSource source(QStringLiteral("http://127.0.0.1:%1/a.json").arg(server.port));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    bool ok = true;
    // The fetch stands left of && so that it still runs after an earlier failure; the other way
    // round, later iterations would time nothing.
    for (auto _ : state)
        ok = QCoro::waitFor(benchAnswered(probe, source)) && ok;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["answered"] = ok ? 1 : 0;
    if (!ok)
        state.SkipWithError("the loopback answer was not read");
    // Linux gives ru_maxrss in KiB, hence the 1024. A rise of 4096 KiB over this body reads as
    // about 2.0. The body was built before the first reading, so it belongs to the baseline.
    state.counters["peak_growth_x_body"] = double(after.ru_maxrss - before.ru_maxrss) * 1024.0 / double(body.size());
    state.SetLabel("aim < 60 ms, peak < 3 x the body");
}
BENCHMARK(BM_Fetch2MiBFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same answer parsed alone, as the probe parses it: what the document
// itself costs beside its body.
void BM_Parse2MiBAnswer(benchmark::State& state)
{
    const QByteArray body = twoMiBAnswer();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    bool ok = true;
    for (auto _ : state)
        ok = std::holds_alternative<CustomSourceProbe::Answer>(CustomSourceProbe::parse(body, std::nullopt)) && ok;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (!ok)
        state.SkipWithError("the answer did not parse");
    state.counters["peak_growth_x_body"] = double(after.ru_maxrss - before.ru_maxrss) * 1024.0 / double(body.size());
}
BENCHMARK(BM_Parse2MiBAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
