// Writes the starter arrangement as grid.json into the folder given, through
// the grid store, for the desktop test under a real X server.
#include "model/DesktopPreset.h"
#include "model/GridStore.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_starter_grid FOLDER\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("grid.json"));
    qv::GridStore store(path);
    store.replaceLayout(qv::DesktopPreset::starterLayout());
    if (!store.lastSaveError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastSaveError()));
        return 1;
    }
    return 0;
}
