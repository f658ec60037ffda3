#include "DesktopFixture.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

// What the desktop does by itself at launch (first places, overlapping tiles
// pushed apart while the launch shows it) is nothing the user could undo.
TEST(DesktopStartUp, PlacingAndRepairingAtLaunchOffersNoUndo)
{
    DesktopFixture f;
    const WidgetInstance unplaced(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::large, 0, 0, 0, 0);
    const WidgetInstance a = DesktopFixture::at(QStringLiteral("battery"), WidgetSize::small, 600, 400);
    const WidgetInstance b = DesktopFixture::at(QStringLiteral("calendar"), WidgetSize::small, 600, 400);
    f.arrange({unplaced, a, b});
    {
        GridStore::Repairs launching(f.grid);
        f.controller->show();
    }
    f.flush();
    ASSERT_TRUE(f.stored(unplaced.id)->hasFreePosition());
    ASSERT_TRUE(*f.stored(a.id) != a || *f.stored(b.id) != b); // one of the two was pushed aside
    EXPECT_FALSE(f.grid.canUndo());

    // A move by the user afterwards is a step.
    f.grid.updatePosition(unplaced.id, 300, 300);
    EXPECT_TRUE(f.grid.canUndo());
}
