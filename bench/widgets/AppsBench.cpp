// The Apps tile's list: resolving 35 chosen .desktop files with their icons
// (from a hicolor theme and picture files) as a placed tile does on the main
// thread (aim under 50 ms), icons first loaded and then from the cache.
#include "platform/AppIconCache.h"
#include "platform/DesktopEntryIndex.h"
#include "widgets/apps/AppsWidget.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The desktop files and icons on disk. The temporary directory is deleted with this object, so it
// must outlive the index and the caches that read from it; the bench declares it first for that.
struct ChosenApps {
    QTemporaryDir dir;
    QStringList paths;
    ChosenApps()
    {
        const QString apps = dir.filePath(QStringLiteral("applications"));
        const QString icons = dir.filePath(QStringLiteral("icons/hicolor/64x64/apps"));
        QDir().mkpath(apps);
        // Also makes icons/hicolor, without which the index.theme below could not be opened.
        QDir().mkpath(icons);
        QFile theme(dir.filePath(QStringLiteral("icons/hicolor/index.theme")));
        theme.open(QIODevice::WriteOnly);
        // A theme's icons are looked up only in the directories its index lists, so this entry
        // must match the icons path above.
        theme.write("[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        theme.close();
        for (int i = 0; i < 35; ++i) {
            QImage icon(256, 256, QImage::Format_ARGB32);
            icon.fill(QColor::fromHsv(i * 10, 200, 200));
            const QString name = QStringLiteral("org.example.App%1").arg(i);
            // Half name a theme icon, half a picture file.
            const QString iconValue = i % 2 ? dir.filePath(name + QStringLiteral(".png")) : name;
            // An even i saves into the theme and is named without a path: App2 has
            // Icon=org.example.App2. An odd i is saved beside the applications folder and named by
            // its full path. That makes 18 theme icons and 17 picture files.
            icon.save(i % 2 ? iconValue : icons + u'/' + name + QStringLiteral(".png"));
            const QString path = apps + u'/' + name + QStringLiteral(".desktop");
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            // The first arg fills all three %1 places and the second fills %2; %U is no place
            // marker and stays as it is.
            f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[de]=Programm %1\nExec=/usr/bin/app%1 %U\nIcon=%2\n")
                        .arg(i)
                        .arg(iconValue)
                        .toUtf8());
            paths << path;
        }
        // Set for the whole process. Qt falls back to hicolor, so the icons are found without a
        // theme name being set.
        QIcon::setThemeSearchPaths({dir.filePath(QStringLiteral("icons"))});
    }
};

void BM_AppsResolveThirtyFive(benchmark::State& state)
{
    ChosenApps fixture;
    const bool cached = state.range(0) != 0;
    qv::platform::DesktopEntryIndex index({fixture.dir.filePath(QStringLiteral("applications"))});
    auto cache = std::make_unique<qv::platform::AppIconCache>(index);
    qsizetype withIcons = 0;
    for (auto _ : state) {
        if (!cached) {
            // Dropping the old cache and making an empty one is kept out of the time, leaving only
            // the resolve with its icon loads. With Arg(1) one cache serves every pass, and the
            // first pass fills it.
            state.PauseTiming();
            cache = std::make_unique<qv::platform::AppIconCache>(index);
            state.ResumeTiming();
        }
        const QList<qv::AppsEntry> entries = qv::AppsWidget::resolve(fixture.paths, cache.get());
        // Comes to 35 when every icon was found; a lower count means the time covers less icon
        // work.
        withIcons = std::count_if(entries.cbegin(), entries.cend(), [](const qv::AppsEntry& e) { return !e.icon.isNull(); });
        benchmark::DoNotOptimize(withIcons);
    }
    state.counters["with_icons"] = double(withIcons);
}
BENCHMARK(BM_AppsResolveThirtyFive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
