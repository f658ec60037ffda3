// The Desktop page's backups list, read on every show of the page: five
// automatic backups of a large arrangement (about 3 MB each), first read and
// read again with nothing changed. The aim for the first read is under 100 ms.
// Decoding each file whole and its grid's instances, as the list once did,
// took about 380 ms on this machine (the decoding alone: BM_BackupsDecodedWhole,
// about 150 ms); reading only the date and the widget count about 55 ms.
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"
#include "services/backup/AutoBackup.h"
#include "settings/Preferences.h"
#include "ui/general/GeneralModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

struct BackupsHome {
    QTemporaryDir dir;
    qint64 bytesEach = 0;
    BackupsHome()
    {
        qputenv("QVX_APP_SUPPORT_DIR", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        Preferences::resetStandard();
        QLoggingCategory::setFilterRules("quorvane.*.info=false");
        QDir().mkpath(dir.path() + "/data");
        QFile grid(dir.path() + "/data/grid.json");
        grid.open(QIODevice::WriteOnly);
        grid.write("{\"instances\":[");
        for (int i = 0; i < 2000; ++i)
            grid.write((i ? ",{\"id\":\"" : "{\"id\":\"") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()
                       + "\",\"kind\":\"clock\",\"size\":\"small\",\"col\":0,\"row\":0,\"page\":0,\"settings\":{\"note\":\""
                       + QByteArray(1000, 'x') + "\"}}");
        grid.write("],\"pageCount\":1}");
        grid.close();
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < AutoBackup::Kept; ++i)
            AutoBackup::runIfDue(start.addSecs(60 * i), true);
        const QList<AutoBackup::Entry> entries = AutoBackup::entries();
        for (const AutoBackup::Entry& entry : entries)
            bytesEach += QFileInfo(entry.path).size() / entries.size();
    }
};

} // namespace

static void BM_BackupsListFirstShow(benchmark::State& state)
{
    BackupsHome home;
    for (auto _ : state)
        benchmark::DoNotOptimize(AutoBackup::entries());
    state.counters["MB_each"] = home.bytesEach / 1e6;
}
BENCHMARK(BM_BackupsListFirstShow)->Unit(benchmark::kMillisecond);

// The same five decoded whole, as a restore reads one.
static void BM_BackupsDecodedWhole(benchmark::State& state)
{
    BackupsHome home;
    const QList<AutoBackup::Entry> entries = AutoBackup::entries();
    for (auto _ : state) {
        for (const AutoBackup::Entry& entry : entries)
            benchmark::DoNotOptimize(LayoutBackup::readFile(entry.path));
    }
    state.counters["backups"] = double(entries.size());
}
BENCHMARK(BM_BackupsDecodedWhole)->Unit(benchmark::kMillisecond);

static void BM_BackupsListShownAgain(benchmark::State& state)
{
    BackupsHome home;
    GeneralModel::listedBackups();
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneralModel::listedBackups());
    state.counters["backups"] = double(GeneralModel::listedBackups().size());
}
BENCHMARK(BM_BackupsListShownAgain)->Unit(benchmark::kMillisecond);

// Set up Desktop on a 2560 x 1440 display that already holds 60 small tiles
// in its left half: finding room for the starter widgets beside them and
// saving, then Undo, as one press and its undo.
static void BM_SetUpDesktopBeside60(benchmark::State& state)
{
    QTemporaryDir dir;
    QLoggingCategory::setFilterRules("quorvane.*.info=false");
    FakeScreenProvider screen;
    screen.list = {{QStringLiteral("DP-1"), QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)}};
    ScreenProvider::setCurrent(&screen);
    GridStore store(dir.filePath(QStringLiteral("grid.json")));
    GridLayout layout;
    for (int i = 0; i < 60; ++i) {
        WidgetInstance w(QUuid::createUuid(), QStringLiteral("battery"), WidgetSize::small, i, 0, -1, -1);
        w.posX = 40.0 + (i % 10) * 130.0;
        w.posY = 40.0 + (i / 10) * 130.0;
        layout.instances.append(w);
    }
    store.replaceLayout(layout);
    int placed = 0;
    for (auto _ : state) {
        placed = store.setUpMainDesktop();
        store.undoDesktopSetup();
    }
    state.counters["placed"] = placed;
    ScreenProvider::setCurrent(nullptr);
}
BENCHMARK(BM_SetUpDesktopBeside60)->Unit(benchmark::kMillisecond);
