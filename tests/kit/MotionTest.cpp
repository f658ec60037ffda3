#include "kit/Kit.h"
#include "support/TestEnv.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace qv::kit;

namespace {

// A part that moves for one second after each change and, while moving, fills its rectangle red.
class Blink final : public AnimatedPart {
public:
    void change()
    {
        m_start = now();
        m_moving = motionAllowed();
        if (m_moving)
            startMoving();
    }
    View resting() const override { return Rect().fill(QColor(Qt::blue)).frame(40, 20); }
    bool movingAt(double t) const override { return m_moving && t < m_start + 1; }
    void paintAt(QPainter& painter, const QRectF& rect, const Env&, double) const override
    {
        painter.fillRect(rect, Qt::red);
    }

private:
    double m_start = 0;
    bool m_moving = false;
};

QColor centre(const View& view, Layout& layout)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.run(view, QSizeF(100, 100));
    layout.paint(p);
    p.end();
    return image.pixelColor(50, 50);
}

} // namespace

TEST(KitMotion, PartsKeepTheirStateAndDrawItOnlyWhileMoving)
{
    double t = 0;
    int repaints = 0;
    Motion motion([&] { ++repaints; });
    motion.setClockForTesting([&] { return t; });
    const auto blink = motion.part<Blink>(QStringLiteral("b"));
    EXPECT_EQ(motion.part<Blink>(QStringLiteral("b")), blink);

    Layout layout;
    const View body = VStack({Animated(blink).id(QStringLiteral("b"))});
    EXPECT_EQ(centre(body, layout), QColor(Qt::blue)); // at rest: the resting view
    EXPECT_EQ(layout.frame(QStringLiteral("b"))->size(), QSizeF(40, 20));

    blink->change();
    EXPECT_TRUE(motion.isDriving());
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(centre(body, layout), QColor(Qt::red)); // moving: the part draws itself
    EXPECT_EQ(layout.frame(QStringLiteral("b"))->size(), QSizeF(40, 20));

    // Frames stop once every part rests, after one last repaint of the end state.
    t = 2;
    const int before = repaints;
    EXPECT_TRUE(qv::test::waitUntil([&] { return !motion.isDriving(); }, 2000));
    EXPECT_GT(repaints, before);
    EXPECT_EQ(centre(body, layout), QColor(Qt::blue));

    // Held motion: a change takes effect at once and asks for no frames.
    motion.setHeld(true);
    blink->change();
    EXPECT_FALSE(motion.isDriving());
    EXPECT_EQ(centre(body, layout), QColor(Qt::blue));
}

TEST(KitMotion, APlaceOfPartsIsWhereTheLayoutPutThemUnlessOneMovesUnplaced)
{
    double t = 0;
    Motion motion;
    motion.setClockForTesting([&] { return t; });
    const auto a = motion.part<Blink>(QStringLiteral("a"));
    const auto b = motion.part<Blink>(QStringLiteral("b"));
    Layout layout;
    layout.run(VStack({Animated(a).id(QStringLiteral("a")), Animated(b).id(QStringLiteral("b"))}), QSizeF(100, 100));
    const QRect both = (layout.frame(QStringLiteral("a"))->toAlignedRect() | layout.frame(QStringLiteral("b"))->toAlignedRect());
    EXPECT_EQ(placeOfParts(motion, layout), both.adjusted(-2, -2, 2, 2)); // at rest or moving alike
    a->change();
    EXPECT_EQ(placeOfParts(motion, layout, 0), both);

    // A part the layout did not place: none while it moves and at its end frame, ignored later.
    const auto loose = motion.part<Blink>(QStringLiteral("loose"));
    EXPECT_EQ(placeOfParts(motion, layout, 0), both);
    loose->change();
    EXPECT_EQ(placeOfParts(motion, layout), std::nullopt);
    t = 1.05;
    EXPECT_EQ(placeOfParts(motion, layout), std::nullopt);
    t = 2;
    EXPECT_EQ(placeOfParts(motion, layout, 0), both);
}

TEST(KitMotion, APartDrawnAboveLeavesAGapAndNotesItsStyling)
{
    double t = 0;
    Motion motion;
    motion.setClockForTesting([&] { return t; });
    const auto blink = motion.part<Blink>(QStringLiteral("b"));
    motion.setDrawnAbove(true);
    Layout layout;
    const View body = VStack({Animated(blink).id(QStringLiteral("b"))}).foreground(QColor(Qt::green));
    EXPECT_EQ(centre(body, layout), QColor(Qt::blue)); // at rest the content draws it
    EXPECT_FALSE(blink->inheritedAbove());

    blink->change();
    EXPECT_EQ(centre(body, layout).alpha(), 0); // moving: left to the layer above
    ASSERT_TRUE(blink->inheritedAbove());
    EXPECT_EQ(blink->inheritedAbove()->foreground, Fill(QColor(Qt::green)));
    EXPECT_EQ(motion.ids(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(motion.existing(QStringLiteral("b")), blink);

    motion.setDrawnAbove(false);
    EXPECT_EQ(centre(body, layout), QColor(Qt::red)); // not lifted: drawn in place
    EXPECT_FALSE(blink->inheritedAbove());
}

TEST(KitDrawing, ForegroundAcrossLaysOneGradientOverAGroup)
{
    const Fill gradient = Fill::linear({QColor(255, 0, 0), QColor(0, 0, 255)}, Unit::Leading, Unit::Trailing);
    auto square = [] { return Rect().frame(40, 40); }; // takes the inherited foreground
    auto leftInk = [&](const View& row) {
        QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        render(p, row, QRectF(0, 0, 100, 40));
        p.end();
        // The first pixel of the second square (at x = 60).
        return std::pair(image.pixelColor(1, 20), image.pixelColor(61, 20));
    };
    const auto [ownFirst, ownSecond] = leftInk(HStack({square(), square()}).spacing(20).foreground(gradient));
    EXPECT_EQ(ownFirst.red(), ownSecond.red()); // each square starts the gradient again
    const auto [oneFirst, oneSecond] = leftInk(HStack({square(), square()}).spacing(20).foregroundAcross(gradient));
    EXPECT_GT(oneFirst.red(), 240);
    EXPECT_LT(oneSecond.red(), 110); // three fifths along one gradient
    EXPECT_GT(oneSecond.blue(), 140);
    // A foreground set inside the group is its own again.
    const auto inner = leftInk(HStack({square(), square().foreground(gradient)}).spacing(20).foregroundAcross(gradient));
    EXPECT_EQ(inner.second, ownSecond);
}
