// The clipboard tile's poll on every tick: with the clipboard's count
// unchanged it reads none of the clipboard's data. The figure is the counter
// `data_reads` (must be 0 over every poll), the time per poll beside it.
#include "platform/PasteboardSource.h"
#include "services/clipboard/ClipboardHistory.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

class CountingPasteboard : public qv::platform::PasteboardSource {
public:
    qint64 changeCount() const override { return 42; }
    QStringList types() const override { return ++reads, QStringList{QStringLiteral("text/plain")}; }
    QByteArray data(const QString&) const override { return ++reads, QByteArray(); }
    std::optional<QString> text() const override { return ++reads, QString(1'000'000, u'x'); }
    void writeText(const QString&) override {}
    mutable qint64 reads = 0;
};

void BM_ClipboardPollUnchanged(benchmark::State& state)
{
    CountingPasteboard board;
    qv::ClipboardHistory history(board);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        history.poll(now);
    state.counters["data_reads"] = double(board.reads);
}
BENCHMARK(BM_ClipboardPollUnchanged)->Unit(benchmark::kNanosecond);

// A megabyte copied: read once and cut to 2000 characters without walking it all.
class ChangingPasteboard : public CountingPasteboard {
public:
    qint64 changeCount() const override { return ++count; }
    mutable qint64 count = 0;
};

void BM_ClipboardPollMegabyteCopy(benchmark::State& state)
{
    ChangingPasteboard board;
    qv::ClipboardHistory history(board);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        history.poll(now);
}
BENCHMARK(BM_ClipboardPollMegabyteCopy)->Unit(benchmark::kMicrosecond);

} // namespace
