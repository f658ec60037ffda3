// Writes the starter arrangement as grid.json into the folder given, through
// the grid store, for the desktop test under a real X server. With "busy",
// one large tile of each built kind instead, seconds shown where a kind can
// show them (the busy desktop of bench/idle-side-by-side.sh), or of the kinds
// named after it, each KIND or KIND:SIZE (the benches name every built kind
// the program reports); with "time",
// the same for the eleven time kinds only; with "many", sixty small tiles of
// the time kinds in turn in rows of twelve (bench/desktop-idle.sh), or COUNT
// of them in rows of COLUMNS (bench/tile-count-memory.sh); with "stacked
// SECONDS", the starter tiles and a stack of three large tiles beside them
// that turns every SECONDS (bench/desk-memory.sh's long readings).
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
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
    // Its default sites are outside hosts: a closed port here, as the benches' weather hosts.
    if (kind == QStringLiteral("news"))
        settings.insert(QStringLiteral("feeds"), QStringLiteral("http://127.0.0.1:9/feed"));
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

qv::GridLayout manyLayout(int count, int columns)
{
    qv::GridLayout layout;
    const int kinds = int(std::size(timeKinds));
    for (int i = 0; i < count; ++i)
        layout.instances.push_back(qv::WidgetInstance(QUuid::createUuid(), QString::fromLatin1(timeKinds[i % kinds]),
                                                      qv::WidgetSize::small, i, 0, i % columns, i / columns));
    return layout;
}

qv::GridLayout stackedLayout(const char* seconds)
{
    qv::GridLayout layout = qv::DesktopPreset::starterLayout();
    const QUuid stack = QUuid::createUuid();
    const char* const members[] = {"weather", "calendar", "worldclock"};
    int order = int(layout.instances.size());
    for (int i = 0; i < 3; ++i)
        layout.instances.push_back(qv::WidgetInstance(
            QUuid::createUuid(), QString::fromLatin1(members[i]), qv::WidgetSize::large, order++, 0, 8, 0, std::nullopt,
            std::nullopt, qv::WidgetSettings{{QStringLiteral("stackSeconds"), QString::fromLatin1(seconds)}}, stack, i));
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
    const bool many = (argc == 3 || argc == 5) && std::strcmp(argv[2], "many") == 0;
    const bool stacked = argc == 4 && std::strcmp(argv[2], "stacked") == 0;
    const int count = many && argc == 5 ? std::atoi(argv[3]) : 60, columns = many && argc == 5 ? std::atoi(argv[4]) : 12;
    if ((argc != 2 && !busy && !time && !many && !stacked) || count < 1 || columns < 1) {
        std::fprintf(stderr,
                     "usage: desktop_starter_grid FOLDER [busy [KIND[:SIZE]...]|time|many [COUNT COLUMNS]|stacked SECONDS]\n");
        return 2;
    }
    std::optional<qv::GridLayout> layout;
    if (stacked)
        layout = stackedLayout(argv[3]);
    else if (busy && argc > 3)
        layout = namedLayout(argv + 3, argc - 3);
    else
        layout = busy || time ? busyLayout(time) : many ? manyLayout(count, columns) : qv::DesktopPreset::starterLayout();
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
