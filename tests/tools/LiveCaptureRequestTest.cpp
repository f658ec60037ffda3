/*
 * Starts a capture request, places its widget in the grid store that the start hands back, and
 * compares the arrangement before and after. The two cases cover both ways out of placeIn: a new
 * instance, or the id of one already there. An unknown kind must fail at the start with a reason,
 * before there is any grid to place in.
 */
#include "model/GridStore.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"
#include "tools/LiveCaptureRequest.h"

#include <gtest/gtest.h>

using namespace qv;

// Both captures add their widget as a free-standing one; a kind the
// arrangement takes no more of is captured from the instance it already has,
// with the capture's size and settings.
TEST(LiveCaptureRequest, PlacesTheWidgetOrTakesTheArrangementsOwn)
{
    test::ScopedDataHome home;
    struct Case {
        const char* kind;
        bool added;
    };
    for (const Case c : {Case{"clock", true}, Case{"battery", false}}) {
        LiveCaptureRequest request;
        request.kind = QString::fromLatin1(c.kind);
        request.size = WidgetSize::large;
        request.settings = QMap<QString, QString>{{QStringLiteral("style"), QStringLiteral("b")}};
        QString why;
        auto start = request.start(&why);
        ASSERT_TRUE(start) << why.toStdString();
        // The grid belongs to the start result, which has to stay alive as long as this reference
        // is used.
        GridStore& grid = *start->stores.grid;
        // A copy taken before placing, since placeIn may change the live list.
        const QList<WidgetInstance> before = grid.layout().instances;
        const auto id = request.placeIn(grid, start->kindDefault, QPointF(100, 800));
        ASSERT_TRUE(id) << c.kind;
        const WidgetInstance* placed = grid.layout().find(*id);
        ASSERT_TRUE(placed);
        EXPECT_EQ(grid.layout().instances.size(), before.size() + (c.added ? 1 : 0)) << c.kind;
        EXPECT_EQ(placed->size, WidgetSize::large) << c.kind;
        EXPECT_EQ(placed->settings, request.settings) << c.kind;
        if (c.added) {
            EXPECT_EQ(placed->posX, 100);
            EXPECT_EQ(placed->posY, 800);
        } else {
            // With no new instance, the returned id must be that of the starting arrangement's own
            // widget of this kind.
            const auto starter = std::find_if(before.begin(), before.end(), [&](const WidgetInstance& i) { return i.kind == request.kind; });
            ASSERT_NE(starter, before.end());
            EXPECT_EQ(*id, starter->id);
        }
    }
}

TEST(LiveCaptureRequest, UnknownKindStartsNothing)
{
    LiveCaptureRequest request;
    request.kind = QStringLiteral("nope");
    QString why;
    EXPECT_FALSE(request.start(&why));
    EXPECT_EQ(why, QStringLiteral("unknown widget kind"));
}
