/*
 * Checks how a widget's settings and desktop place become a size and a centre on the lock screen.
 * Centres are fractions of the screen, counted from the top left. A stored position is carried
 * from the screen size it was saved for to the current one; without it, the desktop place is
 * converted instead, unless the widget is for the lock screen only. Most tests pass a hand-built
 * context with the screens and allowed sizes, and the last one reads it from the current provider
 * and registry.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "platform/ScreenProvider.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace qv;

namespace {

LockScreenContext context(QList<QRectF> screens = {QRectF(0, 0, 1440, 900)})
{
    LockScreenContext c;
    c.screens = std::move(screens);
    // The order of these lists matters, as the first entry is the fallback: a small weather widget
    // becomes wide. No list at all means an unknown kind, which keeps its own size.
    c.allowedSizes = [](const QString& kind) -> std::optional<QList<WidgetSize>> {
        if (kind == QLatin1String("clock"))
            return QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large};
        if (kind == QLatin1String("weather"))
            return QList<WidgetSize>{WidgetSize::wide, WidgetSize::large, WidgetSize::extraLarge};
        return std::nullopt;
    };
    return c;
}

WidgetInstance widget(const QString& kind, WidgetSize size, WidgetSettings settings = {})
{
    WidgetInstance i(QUuid::createUuid(), kind, size);
    // Empty settings stay unset, the state of a widget that has had nothing stored.
    if (!settings.isEmpty())
        i.settings = settings;
    return i;
}

void expectNear(const std::optional<QPointF>& actual, const QPointF& expected, double tolerance = 1e-9)
{
    // A failed ASSERT returns from this helper only, which keeps the lines below from reading an
    // empty optional; the calling test goes on.
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x(), expected.x(), tolerance);
    EXPECT_NEAR(actual->y(), expected.y(), tolerance);
}

} // namespace

TEST(LockScreenLayout, LockSizeFollowsWhatTheKindAllows)
{
    const LockScreenContext c = context();
    struct Case {
        const char* name;
        WidgetInstance instance;
        WidgetSize expected;
    };
    // The choice goes in steps: a lockSize that names an allowed size, then the widget's own size
    // if allowed, then the first allowed one. Names are case-sensitive, so "Large" is no size. For
    // an unknown kind even a valid lockSize is passed over.
    const Case cases[] = {
        {"allowed lockSize", widget("clock", WidgetSize::small, {{"lockSize", "large"}}), WidgetSize::large},
        {"lockSize the kind does not allow", widget("clock", WidgetSize::small, {{"lockSize", "huge"}}), WidgetSize::small},
        {"lockSize that is no size", widget("clock", WidgetSize::wide, {{"lockSize", "Large"}}), WidgetSize::wide},
        {"own size not allowed", widget("weather", WidgetSize::small), WidgetSize::wide},
        {"unknown kind keeps its own size", widget("gone.kind", WidgetSize::huge, {{"lockSize", "small"}}), WidgetSize::huge},
    };
    for (const Case& k : cases)
        EXPECT_EQ(LockScreenLayout::size(k.instance, c), k.expected) << k.name;

    // The default scale follows the lock size, not the desktop size.
    EXPECT_EQ(LockScreenLayout::pixelSize(widget("weather", WidgetSize::extraLarge), c), QSizeF(588, 436.8));
    EXPECT_EQ(LockScreenLayout::pixelSize(widget("weather", WidgetSize::small, {{"lockSize", "extraLarge"}}), c),
              QSizeF(588, 436.8));
    EXPECT_EQ(LockScreenLayout::pixelSize(widget("weather", WidgetSize::extraLarge, {{"lockSize", "wide"}}), c),
              QSizeF(204, 96));
}

TEST(LockScreenLayout, StoredPositionsAreCarriedAndClamped)
{
    const LockScreenContext c = context();
    const WidgetSettings home{{"lockX", "0.5"}, {"lockY", "0.5"}, {"lockDW", "1440.0"}, {"lockDH", "900.0"}};
    // Within half a point of the stored design: as stored, no clamping.
    EXPECT_EQ(LockScreenLayout::position(widget("clock", WidgetSize::small, home), QSizeF(1440.4, 900.3), c),
              QPointF(0.5, 0.5));
    // No usable design size recorded: as stored, for any screen.
    const WidgetSettings unsized{{"lockX", "0.99"}, {"lockY", "0.2"}, {"lockDW", "1.0"}, {"lockDH", "900"}};
    EXPECT_EQ(LockScreenLayout::position(widget("clock", WidgetSize::small, unsized), QSizeF(1920, 1200), c),
              QPointF(0.99, 0.2));
    // Near the right edge: the distance to it is kept, then the tile is clamped onto the screen.
    const WidgetSettings edge{{"lockX", "0.98"}, {"lockY", "0.5"}, {"lockDW", "1440.0"}, {"lockDH", "900.0"}};
    // Worked through: 0.98 of 1440 is 1411.2, which is 28.8 from the right edge. On 1920 that
    // gives 1891.2, but a wide tile is 204 across and its centre can't pass 1920 - 102 = 1818.
    expectNear(LockScreenLayout::position(widget("clock", WidgetSize::wide, edge), QSizeF(1920, 1200), c),
               QPointF(1 - 102.0 / 1920, 0.5));
    // A screen without extent takes the stored centre as it is.
    EXPECT_EQ(LockScreenLayout::position(widget("clock", WidgetSize::wide, edge), QSizeF(0, 0), c), QPointF(0.98, 0.5));
}

TEST(LockScreenLayout, CarryKeepsTheDistanceToTheNearerEdgeOrTheCentre)
{
    // x is 144 from the right edge and stays so: 1920 - 144 = 1776. y is at the centre of 900 and
    // goes to the centre of 1080. The stored fraction of 0.9 therefore turns into 0.925.
    EXPECT_EQ(LockScreenLayout::carryPoint(QPointF(1296, 450), QSizeF(1440, 900), QSizeF(1920, 1080)),
              QPointF(1776, 540));
    EXPECT_DOUBLE_EQ(1776.0 / 1920, 0.925);
    // A source size without extent gives no edge to measure from, so the point comes back
    // unchanged.
    EXPECT_EQ(LockScreenLayout::carryPoint(QPointF(100, 20), QSizeF(0, -5), QSizeF(1920, 1080)), QPointF(100, 20));
    // With a stage scale on the kept distance.
    EXPECT_DOUBLE_EQ(LockScreenLayout::carry(144, 1440, 2880, 2), 288);
    // 1296 is 144 from the far edge, doubled to 288, so 2880 - 288 = 2592. Below, 770 lies 50 past
    // the centre at 720, so the result is 1440 + 100 = 1540.
    EXPECT_DOUBLE_EQ(LockScreenLayout::carry(1296, 1440, 2880, 2), 2592);
    EXPECT_DOUBLE_EQ(LockScreenLayout::carry(770, 1440, 2880, 2), 1540);
}

TEST(LockScreenLayout, UnplacedWidgetsInheritTheirDesktopPlace)
{
    const QRectF first(0, 0, 1440, 900);
    const QRectF second(1440, 0, 1920, 1080);
    const LockScreenContext c = context({first, second});
    const QSizeF design(1440, 900);

    WidgetInstance desk = widget("clock", WidgetSize::small);
    // Desktop y grows upwards and posY is the tile's top edge. The top lies 900 - 800 = 100 below
    // the screen's top, and half of the 96-point tile brings the centre to 148.
    desk.posX = 100;
    desk.posY = 800;
    expectNear(LockScreenLayout::position(desk, design, c), QPointF(148.0 / 1440, 148.0 / 900));

    // On the second screen: measured from its top-left, carried to the design size.
    desk.posX = 1500;
    desk.posY = 1000;
    // x is 1500 - 1440 + 48 = 108 and y is 1080 - 1000 + 48 = 128. Both are nearest the left and
    // top edges, so the distances carry over to 1440 x 900 unchanged.
    expectNear(LockScreenLayout::inheritedPosition(desk, design, c), QPointF(108.0 / 1440, 128.0 / 900));

    // On no screen: measured on the first one.
    desk.posX = -500;
    desk.posY = 800;
    // The centre would be at x = -452; it is clamped to 48, where the tile touches the left edge.
    expectNear(LockScreenLayout::inheritedPosition(desk, design, c), QPointF(48.0 / 1440, 148.0 / 900));

    // A lockX that is not a number falls back to the desktop place, yet counts as stored.
    desk.posX = 100;
    desk.settings = WidgetSettings{{"lockX", "abc"}, {"lockY", "0.3"}};
    expectNear(LockScreenLayout::position(desk, design, c), QPointF(148.0 / 1440, 148.0 / 900));
    EXPECT_FALSE(LockScreenLayout::isInheritingPosition(desk));

    // A lock-only widget has no desktop place to inherit, so it gets no position until one is
    // stored.
    desk.settings = WidgetSettings{{"lockOnly", "1"}};
    EXPECT_EQ(LockScreenLayout::position(desk, design, c), std::nullopt);
    EXPECT_TRUE(LockScreenLayout::isInheritingPosition(desk));
    EXPECT_TRUE(LockScreenLayout::isLockOnly(desk));

    desk.settings.reset();
    // Each missing input is tried alone: no design width, no screens, a screen without extent, a
    // posX that is not a number.
    EXPECT_EQ(LockScreenLayout::inheritedPosition(desk, QSizeF(0, 900), c), std::nullopt);
    EXPECT_EQ(LockScreenLayout::inheritedPosition(desk, design, context({})), std::nullopt);
    EXPECT_EQ(LockScreenLayout::inheritedPosition(desk, design, context({QRectF(0, 0, 0, 0)})), std::nullopt);
    desk.posX = NAN;
    EXPECT_EQ(LockScreenLayout::inheritedPosition(desk, design, c), std::nullopt);
}

TEST(LockScreenLayout, StoreWritesFixedDecimalsInAnyLocale)
{
    const QLocale before;
    // German writes a decimal comma. The stored strings must keep the point, or a file saved under
    // one locale would not read back under another.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WidgetSettings s{{"lockSize", "wide"}, {"lockOnly", "1"}, {"lockScreen", "show"}, {"note", "x"}};
    LockScreenLayout::store(QPointF(0.14236, 0.0451), s, QSizeF(1440, 900));
    QLocale::setDefault(before);
    EXPECT_EQ(s.value("lockX"), "0.1424");
    EXPECT_EQ(s.value("lockY"), "0.0451");
    EXPECT_EQ(s.value("lockDW"), "1440.0");
    EXPECT_EQ(s.value("lockDH"), "900.0");

    // Only the position and its design size go; the other lock settings and unrelated keys stay.
    LockScreenLayout::clearPosition(s);
    EXPECT_EQ(s, (WidgetSettings{{"lockSize", "wide"}, {"lockOnly", "1"}, {"lockScreen", "show"}, {"note", "x"}}));
}

TEST(LockScreenLayout, DesignScreenIsTheFirstUsableFrame)
{
    EXPECT_EQ(LockScreenLayout::designScreen({}), QSizeF(1440, 900));
    // A first frame without width gives the 1440 x 900 default, even though another screen follows
    // it.
    EXPECT_EQ(LockScreenLayout::designScreen({QRectF(0, 0, 0, 900), QRectF(0, 0, 800, 600)}), QSizeF(1440, 900));
    // List order decides, not the origin: the screen left of zero comes first and is taken.
    EXPECT_EQ(LockScreenLayout::designScreen({QRectF(-1920, 0, 1920, 1080), QRectF(0, 0, 800, 600)}),
              QSizeF(1920, 1080));
}

TEST(LockScreenLayout, CurrentContextReadsScreensAndRegistry)
{
    FakeScreenProvider screens;
    screens.list = {{"a", QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)}, {"b", QRectF(1920, 0, 800, 600), {}}};
    ScreenProvider::setCurrent(&screens);
    const LockScreenContext c = LockScreenContext::current();
    // The provider lives on this test's stack, so it is unset as soon as the context is built. The
    // context holds its own frames, taken from the full screen height of 1080, not the 1050 left
    // for windows.
    ScreenProvider::setCurrent(nullptr);
    EXPECT_EQ(c.screens, (QList<QRectF>{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 800, 600)}));
    EXPECT_EQ(LockScreenLayout::designScreen(c.screens), QSizeF(1920, 1080));
    ASSERT_TRUE(c.allowedSizes);
    EXPECT_EQ(c.allowedSizes(QStringLiteral("no.such.kind")), std::nullopt);
    const auto clock = c.allowedSizes(QStringLiteral("clock"));
    ASSERT_TRUE(clock && !clock->isEmpty());
    // A size the kind does not allow falls back to the first it does.
    WidgetInstance odd(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::extraLarge);
    // The real registry decides what a clock allows, so the fallback is checked only if extraLarge
    // is not among its sizes.
    if (!clock->contains(WidgetSize::extraLarge)) {
        EXPECT_EQ(LockScreenLayout::size(odd, c), clock->first());
    }
}
