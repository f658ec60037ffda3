// Writes the starter arrangement as grid.json into the folder given, through
// the grid store, for the desktop test under a real X server. With "busy",
// one large tile of each built kind instead, seconds shown where a kind can
// show them (the busy desktop of bench/idle-side-by-side.sh), or of the kinds
// named after it, each KIND or KIND:SIZE (the benches name every built kind
// the program reports); with "time",
// the same for the eleven time kinds only; with "many", sixty small tiles of
// the time kinds in turn (bench/desktop-idle.sh).
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

const char* const timeKinds[] = {"clock",      "countdown",    "dayprogress", "simpleclock", "flipclock", "wordclock",
                                 "worldclock", "yearprogress", "timer",       "stopwatch",   "pomodoro"};
// The busy desktop holds the time kinds and these; each later kind joins them.
const char* const laterKinds[] = {"moon", "weather", "sun", "worldmap", "airquality", "rainradar", "sensors", "fans"};

qv::WidgetInstance largeTile(const QString& kind, int i, qv::WidgetSize size = qv::WidgetSize::large)
{
    qv::WidgetSettings settings{{QStringLiteral("seconds"), QStringLiteral("show")}};
    if (kind == QStringLiteral("clock"))
        settings.insert(QStringLiteral("style"), QStringLiteral("analog"));
    return qv::WidgetInstance(QUuid::createUuid(), kind, size, i, 0, (i % 6) * 2, (i / 6) * 2, std::nullopt,
                              std::nullopt, settings);
}

qv::GridLayout busyLayout(bool timeOnly)
{
    qv::GridLayout layout;
    int i = 0;
    for (const char* kind : timeKinds)
        layout.instances.push_back(largeTile(QString::fromLatin1(kind), i++));
    if (!timeOnly)
        for (const char* kind : laterKinds)
            layout.instances.push_back(largeTile(QString::fromLatin1(kind), i++));
    return layout;
}

// One tile of each KIND or KIND:SIZE named, in that order; none for a size not known.
std::optional<qv::GridLayout> namedLayout(char** names, int count)
{
    qv::GridLayout layout;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLocal8Bit(names[i]);
        const QString kind = name.section(QLatin1Char(':'), 0, 0);
        const QString sizeName = name.section(QLatin1Char(':'), 1);
        const auto size = sizeName.isEmpty() ? std::optional(qv::WidgetSize::large) : qv::widgetSizeFromRaw(sizeName);
        if (kind.isEmpty() || !size) {
            std::fprintf(stderr, "desktop_starter_grid: no kind and size in %s\n", names[i]);
            return std::nullopt;
        }
        layout.instances.push_back(largeTile(kind, i, *size));
    }
    return layout;
}

qv::GridLayout manyLayout()
{
    qv::GridLayout layout;
    const int kinds = int(std::size(timeKinds));
    for (int i = 0; i < 60; ++i)
        layout.instances.push_back(qv::WidgetInstance(QUuid::createUuid(), QString::fromLatin1(timeKinds[i % kinds]),
                                                      qv::WidgetSize::small, i, 0, i % 12, i / 12));
    return layout;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The grid store keeps only kinds the catalogue knows; built kinds join it here.
    qv::registerBuiltInKinds();
    const bool busy = argc >= 3 && std::strcmp(argv[2], "busy") == 0;
    const bool time = argc == 3 && std::strcmp(argv[2], "time") == 0;
    const bool many = argc == 3 && std::strcmp(argv[2], "many") == 0;
    if (argc != 2 && !busy && !time && !many) {
        std::fprintf(stderr, "usage: desktop_starter_grid FOLDER [busy [KIND[:SIZE]...]|time|many]\n");
        return 2;
    }
    std::optional<qv::GridLayout> layout;
    if (busy && argc > 3)
        layout = namedLayout(argv + 3, argc - 3);
    else
        layout = busy || time ? busyLayout(time) : many ? manyLayout() : qv::DesktopPreset::starterLayout();
    if (!layout)
        return 2;
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("grid.json"));
    qv::GridStore store(path);
    store.replaceLayout(*layout);
    if (!store.lastSaveError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastSaveError()));
        return 1;
    }
    return 0;
}
