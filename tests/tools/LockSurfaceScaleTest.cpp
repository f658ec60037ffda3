#include "desktop/LockScreenSurface.h"
#include "look/ThemeStore.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "support/TestEnv.h"
#include "widgets/WidgetViews.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

using namespace qv;

namespace {

QImage drawn(LockScreenSurface& surface, QSize size)
{
    surface.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    surface.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// A real tile keeps pictures (its shadow, its glass) in pixels: drawn at half
// a pixel per point it still shows all of itself, as the full-size drawing
// scaled down does, not its corner at full size.
TEST(LockSurfaceScale, ATileDrawnSmallerThanItsDesignIsTheWholeTileScaledDown)
{
    registerBuiltInWidgetViews();
    qv::test::ScopedDataHome home;
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    ViewEnvironment env;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    env.themeStore = &theme;
    LockScreenContext context;
    context.screens = {QRectF(0, 0, 1440, 900)};
    context.snapToGrid = false;
    context.keepSystemAreasClear = false;
    WidgetInstance tile(QUuid::createUuid(), QStringLiteral("worldclock"), WidgetSize::large);
    tile.setSetting(LockScreenLayout::xKey, QStringLiteral("0.5"));
    tile.setSetting(LockScreenLayout::yKey, QStringLiteral("0.5"));
    LockScreenSurface::Config config;
    config.showsBackdrop = false;
    LockScreenSurface surface({tile}, config, env, context);

    const QSize half(720, 450);
    const QImage full = drawn(surface, QSize(1440, 900)).scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small = drawn(surface, half);
    const auto list = surface.placements(QSizeF(half));
    ASSERT_EQ(list.size(), 1);
    const QSizeF body = list[0].designSize * list[0].k;
    const QRect box = QRectF(list[0].centre - QPointF(body.width(), body.height()) / 2, body).toRect();
    double difference = 0;
    int lit = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb a = full.pixel(x, y), b = small.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            lit += qGray(b) > 60;
        }
    const double area = double(box.width()) * box.height();
    EXPECT_GT(lit, area / 50); // the tile drew its dials and names
    EXPECT_LT(difference / (3 * area), 12.0); // cut off, it differs by 33
}
