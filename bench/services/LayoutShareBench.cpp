/*
 * Times the two ends of sharing a board: decoding the largest file allowed, and making a board
 * from a full layout. Both inputs are built before their loops. The decoding case first checks
 * that its sample has the exact size and is readable, since a refused file would give a time for
 * the wrong path.
 */
#include "look/ThemeStore.h"
#include "services/backup/LayoutShare.h"

#include <QUuid>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A board file of exactly 999,999 bytes: 40 items with settings, padded.
QByteArray largestBoardFile()
{
    LayoutShare::Board board;
    board.app = LayoutShare::appName;
    board.appVersion = QStringLiteral("1");
    board.createdAt = QDateTime::currentDateTimeUtc();
    board.width = 1000;
    board.height = 600;
    for (int i = 0; i < 40; ++i)
        board.items.append({QStringLiteral("clock"), WidgetSize::small, double(i * 108), 0,
                            WidgetSettings{{QStringLiteral("style"), QString(500, QLatin1Char('a'))}}});
    QByteArray bytes = *LayoutShare::encode(board);
    const QByteArray pad = ",\"pad\":\"\"";
    // The key goes in before the last brace, the one that closes the whole object, so the text
    // stays valid JSON.
    bytes.insert(bytes.lastIndexOf('}'), pad);
    // The filler goes before the last quote, inside the empty string just added. The size is taken
    // with the key already in: 30,000 bytes would get 969,999 more to make 999,999.
    bytes.insert(bytes.lastIndexOf('"'), QByteArray(LayoutShare::maxBytes - bytes.size(), 'x'));
    return bytes;
}

void BM_DecodeLargestBoard(benchmark::State& state)
{
    const QByteArray bytes = largestBoardFile();
    if (bytes.size() != LayoutShare::maxBytes || !std::holds_alternative<LayoutShare::Board>(LayoutShare::decode(bytes)))
        state.SkipWithError("the sample is not a readable board of the largest size");
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutShare::decode(bytes));
    // Lets the library report bytes per second beside the time.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeLargestBoard)->Unit(benchmark::kMillisecond);

// Making a board of 300 instances, each with settings to clean.
void BM_MakeBoard300(benchmark::State& state)
{
    ThemeStore theme(ThemeStore::Illustration{}, Theme::appChrome());
    GridLayout layout;
    const QStringList kinds{"clock", "weather", "photos", "smarthome", "calendar", "battery"};
    for (int i = 0; i < 300; ++i) {
        WidgetSettings settings{{"loc", "Berlin"}, {"folder", "/home/x"}, {"t1", "Lamp"}, {"style", "dial"},
                                {"clickAction", "url"}, {"clickTarget", "https://example.org"}};
        // Six kinds in turn give 50 instances of each. Twenty stand in a row, 108 apart, so i = 25
        // is in the sixth column of the second row.
        layout.instances.append(WidgetInstance(QUuid::createUuid(), kinds[i % kinds.size()], WidgetSize::small, i, 0,
                                               -1, -1, 40.0 + (i % 20) * 108, 800.0 - (i / 20) * 108, settings));
    }
    const ScreenInfo screen{QStringLiteral("main"), QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1440)};
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutShare::makeBoard(QStringLiteral("Bench"), layout, theme, screen));
}
BENCHMARK(BM_MakeBoard300)->Unit(benchmark::kMicrosecond);

} // namespace
