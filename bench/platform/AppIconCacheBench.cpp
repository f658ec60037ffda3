// App Time's icons: a cached icon is one table look-up (aim under 1 µs); a
// thousand ids no installed entry has cost the index's table only, never a
// walk of the applications folders (aim under 20 ms for the thousand). The
// folders are read once: `folder_reads` must stay 1.
#include "platform/AppIconCache.h"
#include "platform/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 300 installed entries, one of them with an icon in a hicolor theme.
struct IconFixture {
    QTemporaryDir dir;
    QString applications;
    IconFixture()
    {
        applications = dir.filePath(QStringLiteral("applications"));
        QDir().mkpath(applications);
        const QString icons = dir.filePath(QStringLiteral("icons/hicolor/64x64/apps"));
        QDir().mkpath(icons);
        QFile theme(dir.filePath(QStringLiteral("icons/hicolor/index.theme")));
        theme.open(QIODevice::WriteOnly);
        theme.write("[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        theme.close();
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::darkGreen);
        icon.save(icons + QStringLiteral("/org.example.App0.png"));
        for (int i = 0; i < 300; ++i) {
            QFile f(applications + QStringLiteral("/org.example.App%1.desktop").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nExec=app%1\nIcon=org.example.App%1\n").arg(i).toUtf8());
        }
        QIcon::setThemeSearchPaths({dir.filePath(QStringLiteral("icons"))});
    }
};

void BM_AppIconCacheHit(benchmark::State& state)
{
    IconFixture fixture;
    qv::platform::DesktopEntryIndex index({fixture.applications});
    qv::platform::AppIconCache cache(index);
    const QString id = QStringLiteral("org.example.App0");
    if (!cache.icon(id)) {
        state.SkipWithError("the fixture's icon did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.icon(id));
    state.counters["loads"] = cache.loads();
}
BENCHMARK(BM_AppIconCacheHit)->Unit(benchmark::kNanosecond);

void BM_AppIconCacheThousandMisses(benchmark::State& state)
{
    IconFixture fixture;
    qv::platform::DesktopEntryIndex index({fixture.applications});
    qv::platform::AppIconCache cache(index);
    QStringList ids;
    for (int i = 0; i < 1000; ++i)
        ids << QStringLiteral("org.example.Missing%1").arg(i);
    cache.icon(ids.first()); // the folders' one read
    for (auto _ : state)
        for (const QString& id : ids)
            benchmark::DoNotOptimize(cache.icon(id));
    state.counters["folder_reads"] = index.reads();
}
BENCHMARK(BM_AppIconCacheThousandMisses)->Unit(benchmark::kMillisecond);

} // namespace
