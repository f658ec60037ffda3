// Listing 300 installed application entries for "Choose App…": the aim is
// under 100 ms.
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The files are written before the timed loop, so their cost stays out of the result; `home`
// removes them on return.
void BM_ListThreeHundredEntries(benchmark::State& state)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("applications"));
    QDir().mkpath(folder);
    for (int i = 0; i < 300; ++i) {
        QFile f(folder + QStringLiteral("/org.example.App%1.desktop").arg(i));
        f.open(QIODevice::WriteOnly);
        // One arg(i) fills every %1 (7 gives "App 7", "Programm 7" and "app7"), while %U stays as
        // it is.
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[de]=Programm %1\nComment=An example "
                               "application with a longer comment line\nExec=app%1 %U\nIcon=app%1\nCategories=Utility;\n")
                    .arg(i)
                    .toUtf8());
    }
    const qv::platform::DesktopEntries entries({folder});
    for (auto _ : state) {
        // The files have Name[de] but no Name[de_DE], so this locale has no exact key.
        const auto listed = entries.applications(QStringLiteral("de_DE"));
        benchmark::DoNotOptimize(listed.size());
    }
}
BENCHMARK(BM_ListThreeHundredEntries)->Unit(benchmark::kMillisecond);

} // namespace
