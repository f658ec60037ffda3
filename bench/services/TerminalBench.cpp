// The Terminal's output path. One update at 60 KB decodes and cleans the
// whole capped output (aim under 2 ms; it runs on the run's reader thread,
// and the main thread then only takes the text over). A session holds at
// most 60 entries of at most 60 KB each: `entries` stays 60 and
// `kept_characters` under 60 x 60,000 plus one read chunk per entry.
#include "services/terminal/TerminalOutput.h"
#include "services/terminal/TerminalSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 60 KB of coloured `ls`-like lines, CR LF ends and a few terminal titles.
QByteArray sixtyKilobytes()
{
    QByteArray out;
    int n = 0;
    while (out.size() < qv::TerminalSession::outputCap) {
        out += "\x1b[01;34mfolder-" + QByteArray::number(n) + "\x1b[0m  file-" + QByteArray::number(n) + ".txt  ünïcode\r\n";
        if (++n % 50 == 0)
            out += "\x1b]0;title\x07";
    }
    return out.left(qv::TerminalSession::outputCap);
}

void BM_DecodeAndCleanSixtyKilobytes(benchmark::State& state)
{
    const QByteArray bytes = sixtyKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::TerminalOutput::decoded(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeAndCleanSixtyKilobytes)->Unit(benchmark::kMicrosecond);

void BM_SessionHoldsAtMostSixtyEntries(benchmark::State& state)
{
    QTemporaryDir home;
    for (auto _ : state) {
        qv::TerminalSession session(qv::TerminalSession::Setup{QStringLiteral("/bin/dash"), home.path()});
        for (int i = 0; i < 61; ++i) {
            session.run(QStringLiteral("head -c 70000 /dev/zero | tr '\\0' x"), true);
            QElapsedTimer clock;
            clock.start();
            while (session.running() && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        qint64 kept = 0;
        for (const auto& e : session.entries())
            kept += e.output.size();
        state.counters["entries"] = double(session.entries().size());
        state.counters["kept_characters"] = double(kept);
    }
}
BENCHMARK(BM_SessionHoldsAtMostSixtyEntries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
