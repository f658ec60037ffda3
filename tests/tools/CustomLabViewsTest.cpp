/*
 * Checks the sheet picture of a custom widget, from plain layout numbers to the PNG on disk.
 * sheetWidget supplies a one-line widget whose text comes from the data value v, so each test can
 * vary the sizes and the values separately. Layout is measured in points and the picture in
 * pixels, two to a point, so the pixel checks reuse the layout figures doubled. The last test goes
 * through the bench, whose views are shared static state and are therefore cleared at its end.
 */
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/lab/CustomWidgetLab.h"
#include "support/QtPrinters.h"
#include "tools/CustomLabViews.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// The sizes are assigned after decoding, so a test can also ask for an empty list. If decoding
// gives anything but a definition, std::get throws and the test fails there.
CustomWidgetDefinition sheetWidget(QList<WidgetSize> sizes)
{
    auto decoded = CustomWidgetImporter::decode(QStringLiteral(
        R"({"name":"Sheet","rows":[{"elements":[{"type":"text","text":"{data:v}","style":"largeTitle"}]}]})"));
    auto widget = std::get<CustomWidgetDefinition>(decoded);
    widget.sizes = std::move(sizes);
    return widget;
}

TEST(CustomLabSheet, OneRowOfTheFirstFiveSizesAtTheirTileSizes)
{
    using S = WidgetSize;
    // small + wide: 96 and 204 wide, 96 high; 22 between them, 26 around.
    auto layout = CustomLabViews::sheetLayout(sheetWidget({S::small, S::wide}));
    // The width is 26 + 96 + 22 + 204 + 26 = 374 and the height 26 + 96 + 26 = 148.
    EXPECT_EQ(layout.size, QSizeF(374, 148));
    EXPECT_EQ(layout.frames, (QList<QRectF>{QRectF(26, 26, 96, 96), QRectF(144, 26, 204, 96)}));

    // Seven sizes: the first five in the widget's order, vertically centred.
    layout = CustomLabViews::sheetLayout(sheetWidget({S::large, S::small, S::tall, S::wide, S::banner, S::huge, S::grand}));
    EXPECT_EQ(layout.sizes, (QList<WidgetSize>{S::large, S::small, S::tall, S::wide, S::banner}));
    ASSERT_EQ(layout.frames.size(), 5);
    // The row is 204 high, so the small tile starts (204 - 96) / 2 = 54 below the top padding.
    EXPECT_EQ(layout.frames[1], QRectF(26 + 204 + 22, 26 + 54, 96, 96));
    EXPECT_EQ(layout.frames[2].height(), 204);

    // Both span 4 × 3 cells, but an extra-large tile is drawn 1.4 times as large.
    const QSizeF grand = CustomLabViews::sheetLayout(sheetWidget({S::grand})).frames.value(0).size();
    const QSizeF extra = CustomLabViews::sheetLayout(sheetWidget({S::extraLarge})).frames.value(0).size();
    // Four cells of 96 with three gaps of 12 give 420, and three cells with two gaps give 312.
    EXPECT_EQ(grand, QSizeF(420, 312));
    EXPECT_NEAR(extra.width(), grand.width() * 1.4, 1e-9);
    EXPECT_NEAR(extra.height(), grand.height() * 1.4, 1e-9);

    // No sizes: only the padded wallpaper.
    layout = CustomLabViews::sheetLayout(sheetWidget({}));
    EXPECT_EQ(layout.size, QSizeF(52, 52));
    EXPECT_TRUE(layout.frames.isEmpty());
}

TEST(CustomLabSheet, TwoPixelsAPointOpaqueWithTheValuesGiven)
{
    QTemporaryDir dir;
    const CustomWidgetDefinition widget = sheetWidget({WidgetSize::small, WidgetSize::wide});
    CustomValueBag values = CustomValueBag::preview(QDateTime::currentDateTime());
    // Only the first sheet gets this value for v; the second is written with no values at all.
    values.data = CustomJSON(nlohmann::json{{"v", "4242"}});
    const QString with = dir.filePath(QStringLiteral("with.png"));
    const QString without = dir.filePath(QStringLiteral("without.png"));
    ASSERT_TRUE(CustomLabViews::writeSheet(widget, values, with));
    ASSERT_TRUE(CustomLabViews::writeSheet(widget, std::nullopt, without));
    const QImage a(with), b(without);
    EXPECT_EQ(a.size(), QSize(748, 296));
    EXPECT_FALSE(a.hasAlphaChannel());
    // The tiles show the bench's values: the pictures differ inside the wide tile only.
    const auto differs = [&](const QRect& r) {
        // QRect's bottom and right are inclusive, hence <=. Every second pixel is enough at two
        // pixels a point.
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    };
    // This is the wide tile's frame (144, 26, 204, 96) doubled.
    EXPECT_TRUE(differs(QRect(288, 52, 408, 192)));
    // The tiles start at pixel 52, so the top 40 rows hold wallpaper alone.
    EXPECT_FALSE(differs(QRect(0, 0, 748, 40)));
}

TEST(CustomLabSheet, AnUnwritablePathWritesNothing)
{
    QTemporaryDir dir;
    const CustomWidgetDefinition widget = sheetWidget({WidgetSize::small});
    EXPECT_FALSE(CustomLabViews::writeSheet(widget, std::nullopt, dir.filePath(QStringLiteral("missing/s.png"))));
    const QString folder = dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A folder already stands under the file's name, so the picture cannot replace it.
    EXPECT_FALSE(CustomLabViews::writeSheet(widget, std::nullopt, folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The listing also shows that neither the folder "missing" nor a partly written file was left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("folder.png")});
}

// The bench draws through the installed views.
TEST(CustomLabSheet, InstalledIntoTheBench)
{
    QTemporaryDir dir;
    CustomLabViews::install();
    const QString path = dir.filePath(QStringLiteral("s.png"));
    EXPECT_TRUE(CustomWidgetLab::renderSheet(sheetWidget({WidgetSize::wide}), std::nullopt, path));
    EXPECT_EQ(QImage(path).size(), QSize(2 * (204 + 52), 2 * (96 + 52)));
    const QList<QSizeF> fills = CustomWidgetLab::views().fills(sheetWidget({WidgetSize::small, WidgetSize::wide}),
                                                               CustomValueBag::preview(QDateTime::currentDateTime()));
    // There is one fill for each size, and the width checked below is a share of the tile, above 0
    // and at most 1.
    ASSERT_EQ(fills.size(), 2);
    EXPECT_GT(fills[0].width(), 0);
    EXPECT_LE(fills[0].width(), 1);
    CustomWidgetLab::setViews({});
}

} // namespace
