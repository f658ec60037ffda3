/*
 * Renders widget pictures to PNG files and reads them back to check size, transparency, the size
 * chosen and the glass. The tests start from clockRequest and change single fields, so a field set
 * for one step stays set for the next unless it is put back. Snapshot::pictureInstance answers
 * which widget would be drawn without writing a file, while Snapshot::renderWidget writes one and
 * reports failure through its result. The rendering tests reset the preferences before they draw
 * and again at the end.
 */
#include "look/GlassStyle.h"
#include "settings/Preferences.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"
#include "tools/WidgetPicture.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

WidgetPictureRequest clockRequest(const QString& path)
{
    WidgetPictureRequest request;
    request.path = path;
    request.kind = QStringLiteral("clock");
    request.size = WidgetSize::large;
    request.tint = GlassTint::automatic;
    return request;
}

} // namespace

TEST(WidgetPicture, SizesAndTransparencyFollowTheMode)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    WidgetPictureRequest request = clockRequest(dir.filePath(QStringLiteral("margin.png")));
    ASSERT_TRUE(Snapshot::renderWidget(request).ok);
    QImage margin(request.path);
    // The tile is 204 points and the margin adds 48 in all; at two pixels to the point that is
    // (204 + 48) × 2 = 504.
    EXPECT_EQ(margin.size(), QSize(504, 504));
    EXPECT_FALSE(margin.hasAlphaChannel());

    request.bare = true;
    request.path = dir.filePath(QStringLiteral("bare.png"));
    ASSERT_TRUE(Snapshot::renderWidget(request).ok);
    QImage bare(request.path);
    EXPECT_EQ(bare.size(), QSize(408, 408));
    // Without the margin no wallpaper surrounds the tile, so the file needs alpha for what lies
    // outside its shape.
    EXPECT_TRUE(bare.hasAlphaChannel());

    request.bare = false;
    request.settings = QMap<QString, QString>{{QStringLiteral("tileScale"), QStringLiteral("2")}};
    request.path = dir.filePath(QStringLiteral("scaled.png"));
    ASSERT_TRUE(Snapshot::renderWidget(request).ok);
    // tileScale enlarges the tile but not the margin: 204 × 2 = 408 points, plus the same 48,
    // times two pixels is 912.
    EXPECT_EQ(QImage(request.path).size(), QSize((408 + 48) * 2, (408 + 48) * 2));

    request.kind = QStringLiteral("nosuchkind");
    // A fresh name, since the earlier pictures are still in the directory and would make the check
    // for a missing file meaningless.
    request.path = dir.filePath(QStringLiteral("unknown.png"));
    const CaptureResult unknown = Snapshot::renderWidget(request);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.reason, QStringLiteral("unknown widget kind"));
    EXPECT_FALSE(QFileInfo::exists(request.path));
    Preferences::resetStandard();
}

// A size the kind does not offer draws the nearest one it does, as a stored
// arrangement would; the retired weather dashboard draws the weather widget.
TEST(WidgetPicture, DrawnInstanceFollowsTheKindsSizes)
{
    // An empty asked leaves the size to the kind. kindDrawn and drawn are empty together, for a
    // kind that gives no instance; the loop tests only drawn before it reads both.
    struct Case {
        const char* kind;
        std::optional<WidgetSize> asked;
        std::optional<QString> kindDrawn;
        std::optional<WidgetSize> drawn;
    };
    // The clock has no tall, panorama or extraLarge and falls back to small, wideTall and grand.
    // The dashboard changes its size along with its kind: asked for small, it becomes an
    // extraLarge weather widget.
    const Case cases[] = {
        {"clock", std::nullopt, "clock", WidgetSize::wide},
        {"clock", WidgetSize::wideTall, "clock", WidgetSize::wideTall},
        {"clock", WidgetSize::tall, "clock", WidgetSize::small},
        {"clock", WidgetSize::panorama, "clock", WidgetSize::wideTall},
        {"clock", WidgetSize::extraLarge, "clock", WidgetSize::grand},
        {"weatherdashboard", WidgetSize::small, "weather", WidgetSize::extraLarge},
        {"nosuchkind", WidgetSize::large, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        WidgetPictureRequest request = clockRequest(QString());
        request.kind = QString::fromLatin1(c.kind);
        // Replaces the large that clockRequest set, also with nothing, which is how the first case
        // reaches the default.
        request.size = c.asked;
        const auto instance = Snapshot::pictureInstance(request);
        ASSERT_EQ(instance.has_value(), c.drawn.has_value()) << c.kind;
        if (!instance)
            continue;
        EXPECT_EQ(instance->kind, *c.kindDrawn) << c.kind;
        // Compared as text so that a failure prints the names of the sizes.
        EXPECT_EQ(rawValue(instance->size).toStdString(), rawValue(*c.drawn).toStdString()) << c.kind;
    }
}

// Liquid tiles refract the painted wallpaper around them: inside the tile,
// clear of the dial, the glass is about as bright as the wallpaper beside the
// tile, where bare glass would be much darker.
TEST(WidgetPicture, LiquidGlassShowsTheWallpaperBehindIt)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    // Has to be set before the render, which is when the glass is drawn, and is taken away again
    // afterwards so that later tests get their usual glass.
    qputenv("QVN_GLASS", "liquid");
    QTemporaryDir dir;
    WidgetPictureRequest request = clockRequest(dir.filePath(QStringLiteral("liquid.png")));
    request.clear = false;
    ASSERT_TRUE(Snapshot::renderWidget(request).ok);
    qunsetenv("QVN_GLASS");
    const QImage picture(request.path);
    ASSERT_EQ(picture.size(), QSize(504, 504));
    // The two pairs mirror each other in the 504 pixel width (88 + 416 and 20 + 484). Both points
    // of a pair share a row, so a wallpaper that changes from top to bottom does not count as a
    // difference. The tolerance is 15 of 255 steps of blue.
    for (const auto& [inside, beside] : {std::pair{QPoint(88, 88), QPoint(20, 88)}, std::pair{QPoint(416, 88), QPoint(484, 88)}})
        EXPECT_NEAR(picture.pixelColor(inside).blue(), picture.pixelColor(beside).blue(), 15) << inside.x();
    Preferences::resetStandard();
}
