// Seeds the data folder (QVX_APP_SUPPORT_DIR) of the live Layouts page test:
// Default holds grid.json's widgets, "Work" other ones (a clock and a
// calendar); Default stays active.
#include "layouts/LayoutProfileStore.h"
#include "model/GridStore.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<qv::LayoutDisplay> displays = {
        {"display-screen", "screen", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    qv::GridStore grid;
    qv::LayoutProfileStore profiles(std::nullopt, grid.layout(), displays);
    qv::GridLayout work;
    work.instances = {qv::WidgetInstance(QUuid::createUuid(), QStringLiteral("clock"), qv::WidgetSize::small, 0, 0, 0, 0),
                      qv::WidgetInstance(QUuid::createUuid(), QStringLiteral("calendar"), qv::WidgetSize::wide, 1, 0, 1, 0)};
    profiles.createProfile(QStringLiteral("Work"), work, displays);
    profiles.capture(grid.layout(), profiles.activeProfileID(), displays, true);
    return 0;
}
