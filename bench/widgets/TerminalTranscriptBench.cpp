// The Terminal tile's transcript on the main thread: the running entry's
// output growing by one read chunk writes only the new text; a finished
// entry of 60 KB shown anew writes it whole. Aim: each under 2 ms.
#include "services/terminal/TerminalSession.h"
#include "widgets/terminal/TerminalScreen.h"

#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

qv::TerminalTranscript::Look look()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(11);
    return {f, Qt::blue, Qt::gray, Qt::white, Qt::white, Qt::red, Qt::gray, false, QStringLiteral("welcome")};
}

QString lines(int characters)
{
    QString s;
    while (s.size() < characters)
        s += QStringLiteral("drwxr-xr-x  2 user user 4096 Dec  7 14:03 folder\n");
    return s.left(characters);
}

void BM_TranscriptAppendsAChunkAtSixtyKilobytes(benchmark::State& state)
{
    qv::TerminalTranscript transcript;
    transcript.resize(400, 300);
    qv::TerminalSession::Entry entry{QUuid::createUuid(), QStringLiteral("ls -l"), lines(60000 - 16384), false, QStringLiteral("~")};
    transcript.show({entry}, look(), true);
    const QString chunk = lines(16384);
    for (auto _ : state) {
        state.PauseTiming();
        entry.output = lines(60000 - 16384);
        transcript.show({entry}, look(), true);
        entry.output += chunk;
        state.ResumeTiming();
        transcript.show({entry}, look(), true);
    }
}
BENCHMARK(BM_TranscriptAppendsAChunkAtSixtyKilobytes)->Unit(benchmark::kMicrosecond);

void BM_TranscriptShowsAFinishedSixtyKilobyteEntry(benchmark::State& state)
{
    qv::TerminalTranscript transcript;
    transcript.resize(400, 300);
    qv::TerminalSession::Entry entry{QUuid::createUuid(), QStringLiteral("ls -l"), lines(60000), false, QStringLiteral("~")};
    for (auto _ : state) {
        state.PauseTiming();
        entry.failed = false;
        transcript.show({entry}, look(), true);
        entry.failed = true; // its colour changes: written anew
        state.ResumeTiming();
        transcript.show({entry}, look(), true);
    }
}
BENCHMARK(BM_TranscriptShowsAFinishedSixtyKilobyteEntry)->Unit(benchmark::kMicrosecond);

} // namespace
