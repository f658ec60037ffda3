/*
 * Times how the importer reads pasted text, on a typical answer and on a hostile one of a
 * megabyte. Two measurements cannot be had from a plain loop, so they use child processes: the
 * peak memory of one read, and what a first read costs beyond a second. In both, the child
 * measures itself and sends one number through a pipe as raw bytes; the parent reads it, waits for
 * the child and reports it. The number must therefore have the same type on both sides.
 */
#include "custom/importer/CustomWidgetImporter.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

// A pasted answer as assistants write them: prose, a fence, JSON5 with
// comments, other key names, kind words and template tokens; about 10 KB.
QString typicalAnswer()
{
    QString elements;
    const char* const kinds[] = {
        "{type: 'heading', text: 'CPU {{cpu_usage}}', style: 'title'},",
        "{type: 'number', path: 'items.0.price', decimals: 2, prefix: '$', rules: [{when: 'above', value: 90, color: 'red'}]},",
        "{type: 'progressbar', text: '{calc:[cpu] * 2}', min: 0, max: 200, showIf: {value: '{cpu}', when: 'above', than: '5'}},",
        "{type: 'list', path: 'items', text: '{title}', limit: 5, where: {value: '{score}', when: 'above', than: '1'}},",
        "{type: 'button', text: 'Open', action: {type: 'open', url: 'example.com/page'}},",
    };
    // The five kinds take turns, which gives 12 lines of each.
    for (int i = 0; i < 60; ++i)
        elements += QStringLiteral("      ") + QLatin1String(kinds[i % 5]) + QLatin1Char('\n');
    return QStringLiteral("Sure! Here is a widget that shows your prices.\n\n```json\n{\n  // prices and load\n"
                          "  name: 'Prices', sizes: 'small, medium, 2x2', icon: 'Bitcoin',\n"
                          "  source: {url: 'http://api.example.com/prices', refresh: '5 min'},\n"
                          "  layout: [\n    {type: 'VStack', children: [\n%1    ]},\n  ],\n}\n```\n\n"
                          "Let me know if you want another colour!\n")
        .arg(elements);
}

// 1 MB of the worst shapes: an object never closed, long runs of spaces,
// a dangling key at the end.
QString adversarialText()
{
    QString text;
    text.reserve(1 << 20);
    text += QStringLiteral("{\"name\": \"x\", \"rows\": [");
    // Opens one more object inside the last at every turn and closes none. From the 23 characters
    // above, 104,853 turns of 5 characters fill exactly half the text, 524,288.
    while (text.size() < (1 << 19))
        text += QStringLiteral("{\"a\":");
    // Leaves 8 characters for the tail, so the text ends at exactly 1 << 20 characters, each a
    // single byte in UTF-8.
    text += QString((1 << 20) - text.size() - 8, QLatin1Char(' '));
    text += QStringLiteral("\"k\"  :  ");
    return text;
}

// The value is a peak, in KiB on Linux, and does not fall when memory is freed. The difference of
// two calls tells how far the peak rose in between, not what is still in use.
long maxRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ReadTypicalAnswer(benchmark::State& state)
{
    const QString text = typicalAnswer();
    for (auto _ : state) {
        auto out = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, true});
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_ReadTypicalAnswer)->Unit(benchmark::kMillisecond);

// Peak memory: the high-water mark of a fresh child process reading the text
// once, over the text's UTF-8 size.
void BM_ReadAdversarialMegabyte(benchmark::State& state)
{
    const QString text = adversarialText();
    for (auto _ : state) {
        auto out = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, true});
        benchmark::DoNotOptimize(out);
    }
    int pipeFds[2];
    if (pipe(pipeFds) == 0) {
        // The peak belongs to a process, and the timed passes have already raised this one's; the
        // child therefore takes its own value before and after a single read.
        if (const pid_t child = fork(); child == 0) {
            const long before = maxRssKiB();
            auto out = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, true});
            benchmark::DoNotOptimize(out);
            const long grew = maxRssKiB() - before;
            (void)!write(pipeFds[1], &grew, sizeof grew);
            // Leaves without exit handlers and without flushing output buffers copied from the
            // parent, whose text could otherwise appear twice.
            _exit(0);
        } else if (child > 0) {
            long grew = 0;
            (void)!read(pipeFds[0], &grew, sizeof grew);
            waitpid(child, nullptr, 0);
            // KiB turned into bytes, over the input's bytes: growth of 10,240 KiB on this text of
            // 1,048,576 bytes gives 10.
            state.counters["peak_per_input"] = double(grew) * 1024.0 / double(text.toUtf8().size());
        }
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
}
BENCHMARK(BM_ReadAdversarialMegabyte)->Unit(benchmark::kMillisecond);

// What the first read of a process costs more than later ones (its tables
// are built then), measured in fresh child processes.
void BM_FirstReadExtra(benchmark::State& state)
{
    const QString text = typicalAnswer();
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            QElapsedTimer timer;
            timer.start();
            auto first = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, true});
            const qint64 firstNs = timer.nsecsElapsed();
            timer.restart();
            auto second = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, true});
            // Both reads take the same text in the same child, and the difference is kept: 3 ms
            // and then 1 ms gives 2 ms, sent as 2,000,000 ns. The DoNotOptimize calls come after
            // both timings and add nothing to them.
            const qint64 extra = firstNs - timer.nsecsElapsed();
            benchmark::DoNotOptimize(first);
            benchmark::DoNotOptimize(second);
            (void)!write(pipeFds[1], &extra, sizeof extra);
            _exit(0);
        }
        qint64 extra = 0;
        (void)!read(pipeFds[0], &extra, sizeof extra);
        waitpid(child, nullptr, 0);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // The library expects seconds, so 2,000,000 ns becomes 0.002.
        state.SetIterationTime(double(extra) / 1e9);
    }
}
// Manual time makes the report use the difference set above; the loop's own time would include the
// fork, both reads and the wait. The number of passes is fixed at five instead of being chosen by
// the library.
BENCHMARK(BM_FirstReadExtra)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
