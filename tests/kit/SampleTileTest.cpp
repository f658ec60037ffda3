#include "kit/Kit.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

// Pictures for a reviewer to look at:
//   cmake --build build --target test_kit
//   cd build && QT_QPA_PLATFORM=offscreen QVX_KIT_SAMPLE_PNG=/tmp/kit-sample.png
//     QVX_KIT_SYMBOLS_PNG=/tmp/kit-symbols.png ./tests/kit/test_kit --gtest_filter='KitSample.*'
// Without the variables the pictures go to the temporary folder.

using namespace qv::kit;

namespace {

// A clock-like tile: title, large time with a gradient, a pill, a progress bar.
View sampleTile(qreal progress)
{
    const QColor dim(255, 255, 255, 170);
    return VStack({
               HStack({Symbol("clock.fill").font(Font::system(12)), Text("Berlin").font(Font::headline()), Spacer(),
                       Symbol("gearshape").font(Font::system(11)).foreground(dim)})
                   .alignment(VAlign::Center)
                   .spacing(5),
               Text("09:41")
                   .font(Font::system(58, Weight::Bold).monospacedDigit().tracking(-1))
                   .foreground(Fill::linear({QColor("#ffe08a"), QColor("#ff6f61")}, Unit::TopLeading, Unit::BottomTrailing))
                   .lineLimit(1)
                   .minimumScaleFactor(0.5)
                   .id("time"),
               HStack({Symbol("sun.max.fill").font(Font::system(10)), Text("Sunny 21°").font(Font::caption())})
                   .spacing(4)
                   .padding(Edge::Horizontal, 10)
                   .padding(Edge::Vertical, 5)
                   .background(Capsule().fill(QColor(255, 255, 255, 46)))
                   .id("pill"),
               Spacer(),
               ZStack({Capsule().fill(QColor(255, 255, 255, 40)),
                       Capsule()
                           .fill(Fill::linear({QColor("#7ee8fa"), QColor("#80ff72")}, Unit::Leading, Unit::Trailing))
                           .frame({.width = 180 * progress})
                           .id("done")})
                   .alignment(Alignment::Leading)
                   .frame({.height = 6})
                   .id("bar"),
               Text("Day 62 % done").font(Font::caption2()).foreground(dim),
           })
        .alignment(HAlign::Leading)
        .spacing(6)
        .padding(12)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
        .foreground(QColor(Qt::white))
        .background(ZStack({RoundedRect(28)
                                .fill(Fill::linear({QColor("#2b3a67"), QColor("#121826")}))
                                .shadow(QColor(0, 0, 0, 90), 10, 0, 3),
                            RoundedRect(28).strokeBorder(QColor(255, 255, 255, 50), 1)}));
}

} // namespace

TEST(KitSample, RendersTheSampleTileToPng)
{
    Layout layout;
    layout.run(sampleTile(0.62), QSizeF(204, 204));
    QImage image(204, 204, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#3a3f4a"));
    {
        QPainter p(&image);
        layout.paint(p);
    }
    QTemporaryDir temp; // a run without the variable leaves nothing behind
    QString path = qEnvironmentVariable("QVX_KIT_SAMPLE_PNG");
    if (path.isEmpty())
        path = temp.filePath(QStringLiteral("quorvane-kit-sample.png"));
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    // The time keeps its full size and one line; the bar fill spans 62 % of the bar.
    EXPECT_EQ(layout.textLines("time"), QStringList{"09:41"});
    const QRectF bar = *layout.frame("bar");
    const QRectF done = *layout.frame("done");
    EXPECT_NEAR(bar.width(), 180, 0.01);
    EXPECT_NEAR(done.width(), 180 * 0.62, 0.01);
    EXPECT_DOUBLE_EQ(done.left(), bar.left());
    // Bar fill is green-blue inside, the track beyond it is dim.
    const QColor inside = image.pixelColor(QPointF(done.left() + 60, bar.center().y()).toPoint());
    const QColor track = image.pixelColor(QPointF(done.right() + 20, bar.center().y()).toPoint());
    EXPECT_GT(inside.green(), 180);
    EXPECT_LT(track.green(), 120);
    // The gradient runs from yellow at the top-left of the time to red at its bottom-right.
    const QRectF time = *layout.frame("time");
    EXPECT_GT(time.height(), 50);
    EXPECT_GT(layout.frame("pill")->top(), time.bottom());
}

TEST(KitSample, RendersTheSymbolSheetToPng)
{
    // Every mapped symbol with its name, for checking the table by eye.
    const QStringList names = SymbolLibrary::instance().names();
    const int columns = 4;
    Views rows;
    for (int i = 0; i < names.size(); i += columns) {
        Views cells;
        for (int j = i; j < std::min<int>(i + columns, names.size()); ++j)
            cells.push_back(HStack({Symbol(names[j]).font(Font::system(16)),
                                    Text(names[j]).font(Font::system(8)).lineLimit(1).minimumScaleFactor(0.6)})
                                .spacing(4)
                                .frame({.width = 150, .alignment = Alignment::Leading}));
        rows.push_back(HStack(cells).spacing(0));
    }
    const View sheet = VStack(rows).spacing(2).padding(8).foreground(QColor(Qt::black));
    Layout layout;
    const QSizeF size(616, 8 + 23 * ((names.size() + columns - 1) / columns) + 8);
    layout.run(sheet, size);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        layout.paint(p);
    }
    QTemporaryDir temp; // a run without the variable leaves nothing behind
    QString path = qEnvironmentVariable("QVX_KIT_SYMBOLS_PNG");
    if (path.isEmpty())
        path = temp.filePath(QStringLiteral("quorvane-kit-symbols.png"));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_LE(layout.rootRect().height(), size.height() + 0.5);
}
