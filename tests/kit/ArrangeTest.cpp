#include "kit/Arrange.h"
#include "kit/Kit.h"

#include <gtest/gtest.h>

using namespace qv::kit;

namespace {

// The size a view reports for an offer, laid out as the root of a tile.
QSizeF reported(const View& v, QSizeF offer = {500, 500})
{
    Layout layout;
    layout.run(v.fixedSize(), offer);
    return layout.rootRect().size();
}

QRectF placed(const View& v, QSizeF tile, const QString& id)
{
    Layout layout;
    layout.run(v, tile);
    return layout.frame(id).value_or(QRectF());
}

View box(qreal w, qreal h) { return Rect().fill(Qt::red).frame(w, h); }

} // namespace

TEST(CellFit, ReportsMoreThanTheCellWhenTheChildNeedsIt)
{
    struct Case {
        qreal cell, ideal;
        bool slack;
        qreal width;
    } cases[] = {
        {100, 90, true, 100},  // fits with its margin
        {100, 99, true, 102},  // 99 + 3 % of 100
        {100, 99, false, 100}, // no margin asked
        {50, 49, true, 51},    // the margin is at least 2
        {100, 140, false, 140},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reported(CustomCellFit::make(box(c.ideal, 10), c.cell, c.slack)).width(), c.width)
            << c.cell << " " << c.ideal << " " << c.slack;
}

TEST(CellFit, WithoutAChildIsEmpty)
{
    EXPECT_EQ(reported(Arranged({}, std::make_shared<CustomCellFit>(100, true))), QSizeF(0, 0));
}

TEST(FreeCanvas, PlacesCentresInPercentAndNeverPastTheEdges)
{
    struct Case {
        CustomFreeSpot spot;
        QRectF rect;
    } cases[] = {
        {{}, QRectF(80, 40, 40, 20)},              // the centre
        {{0, 0, {}, {}}, QRectF(0, 0, 40, 20)},            // moved in to the top-leading corner
        {{100, 100, {}, {}}, QRectF(160, 80, 40, 20)},     // the trailing edges meet
        {{15, 15, {}, {}}, QRectF(10, 5, 40, 20)},         // near the top-leading corner
        {{85, 85, {}, {}}, QRectF(150, 75, 40, 20)},       // near the bottom-trailing corner
        {{10, 50, 150, {}}, QRectF(0, 0, 200, 100)}, // 150 % wide is cut to the area and centred
        {{50, 50, 50, 50}, QRectF(50, 25, 100, 50)}, // sized in percent
    };
    for (const Case& c : cases)
        EXPECT_EQ(placed(CustomFreeCanvas::make({Rect().fill(Qt::red).frame({.idealWidth = 40, .maxWidth = kInfinity, .idealHeight = 20, .maxHeight = kInfinity}).id("c")},
                                                {c.spot}),
                         {200, 100}, "c"),
                  c.rect)
            << c.spot.x << "," << c.spot.y;
}

TEST(FreeCanvas, TakesWhatItIsOfferedAndTenPointsOfNothing)
{
    EXPECT_EQ(reported(CustomFreeCanvas::make({box(40, 20)}, {})), QSizeF(10, 10));
    Layout layout;
    layout.run(CustomFreeCanvas::make({box(40, 20)}, {}), {200, 100});
    EXPECT_EQ(layout.rootRect().size(), QSizeF(200, 100));
}

TEST(SizeReader, BuildsItsContentForTheSizeOffered)
{
    QSizeF seen;
    Layout layout;
    layout.run(SizeReader([&seen](QSizeF s) {
                   seen = s;
                   return box(s.width() / 2, s.height() / 2).id("half");
               }),
               {120, 60});
    EXPECT_EQ(seen, QSizeF(120, 60));
    EXPECT_EQ(layout.frame("half")->size(), QSizeF(60, 30));
    EXPECT_EQ(reported(SizeReader([](QSizeF) { return box(500, 500); })), QSizeF(10, 10));
}
