// Shows the lock-screen preview of the --snapshot-lock samples, placed by the
// lock-screen arrangement, on the primary screen; exits 0 once a click or a
// key closed it.
#include "desktop/LockScreenPreviewWindow.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "time/TickCoordinator.h"
#include "tools/LockPicture.h"
#include "widgets/WidgetViews.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane-lock-preview"));
    qv::registerBuiltInWidgetViews();
    QTemporaryDir folder;
    qv::GridStore grid(folder.filePath(QStringLiteral("grid.json")));
    qv::ThemeStore theme(qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme());
    qv::TickCoordinator ticker;
    qv::LockScreenPreviewWindow& preview = qv::LockScreenPreviewWindow::shared();
    QObject::connect(&preview, &qv::LockScreenPreviewWindow::closed, &app, [] {
        std::printf("closed\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    preview.show(qv::Snapshot::placedLockSamples(false), 0, &theme, &ticker, &grid);
    if (!preview.isOpen()) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
