/*
 * Times the notice engine at two points: choosing the notices for one placement, and decoding a
 * feed from its JSON text. Both start from the same generated feed. The first decodes it once
 * before its loop and times only the choice, while the second times the decoding itself on a text
 * padded to the size limit.
 */
#include "ui/notices/NoticeEngine.h"

#include <benchmark/benchmark.h>

namespace {

// A feed of `count` notices with audiences, windows and actions, as text.
QByteArray feedText(int count, int padTo = 0)
{
    QByteArray out = "{\"notices\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        // Each arg() fills the lowest marker left, everywhere it occurs, so the order is index,
        // priority, month. The month stays within 1 to 9 to fit after the literal 0: notice 10
        // gets priority 3 and starts on 2025-02-01.
        out += QStringLiteral(R"({"id":"n%1","priority":%2,"placements":["banner","menu","about"],)"
                              R"("startsAt":"2025-0%3-01T09:00:00Z","frequency":{"mode":"everyDays","days":3},)"
                              R"("audience":{"minVersion":"1.0","languages":["en","de"],"lacksWidgets":["notes"]},)"
                              R"("title":{"en":"Title %1","de":"Titel %1"},"body":{"en":"Body of notice %1"},)"
                              R"("actions":[{"kind":"url","value":"https://example.org/%1"},{"kind":"dismiss"}]})")
                   .arg(i)
                   .arg(i % 7)
                   .arg(1 + i % 9)
                   .toUtf8();
    }
    out += "]";
    // The 10 covers what surrounds the filler: eight characters before it, the closing quote and
    // the final brace. With 1000 bytes so far and padTo 2000, 990 x's make exactly 2000.
    if (padTo > out.size() + 2)
        out += ",\"pad\":\"" + QByteArray(padTo - out.size() - 10, 'x') + "\"";
    out += "}";
    return out;
}

// The list a surface asks for on every redraw: 500 notices, 500 memory records.
void BM_NoticesForPlacement(benchmark::State& state)
{
    const QList<qv::Notice> feed = qv::NoticeEngine::decode(feedText(500));
    qv::NoticeState memory;
    const QDateTime now(QDate(2025, 12, 1), QTime(12, 0), Qt::UTC);
    // Only even ids are recorded, n0 to n998, so half of the 500 records match a notice in the
    // feed. The dates run from today to four days back, on both sides of the feed's three-day
    // interval.
    for (int i = 0; i < 500; ++i)
        memory.noteShown(QStringLiteral("n%1").arg(i * 2), now.addDays(-i % 5));
    qv::NoticeContext context;
    context.channel = QStringLiteral("directSale");
    context.version = QStringLiteral("2.3");
    context.language = QStringLiteral("de-AT");
    context.widgetKinds = {QStringLiteral("clock"), QStringLiteral("weather")};
    context.widgetCount = 2;
    context.now = now;
    const QSet<QString> session;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::NoticeEngine::notices(feed, qv::Notice::Placement::banner, context, memory, session));
}
BENCHMARK(BM_NoticesForPlacement)->Unit(benchmark::kMicrosecond);

// Reading a feed of the largest size accepted (1 MiB).
void BM_DecodeLargestFeed(benchmark::State& state)
{
    QByteArray text = feedText(2000);
    if (text.size() > qv::NoticeEngine::MaxFeedBytes)
        text = feedText(1500);
    text = feedText(1500, int(qv::NoticeEngine::MaxFeedBytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::NoticeEngine::decode(text));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_DecodeLargestFeed)->Unit(benchmark::kMillisecond);

} // namespace
