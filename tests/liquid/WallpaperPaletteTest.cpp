/*
 * Checks WallpaperPalette from plain colours up to the user's current desktop picture. The first
 * tests feed colours and in-memory images straight in and look at the theme that comes back, the
 * third gives files that must be refused, and the last waits for an asynchronous answer.
 * redOnGrey() supplies a picture whose accent is known beforehand, and spinUntil() runs the event
 * loop that delivers the answer. Tests that touch files work inside a ScopedDataHome.
 */
#include "liquid/WallpaperPalette.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace qv {
namespace {

using WP = WallpaperPalette;

// Handles pending events in slices of at most 10 ms until done() holds or the time is up. A
// timeout is not reported, so the caller has to assert the awaited state itself.
void spinUntil(const std::function<bool()>& done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Grey with a vivid red band: the accent is the red, not the grey.
QImage redOnGrey(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size and format starts with undefined pixels, so the fill must come
    // before the band is painted.
    image.fill(QColor(120, 120, 120));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, size.width(), size.height() / 3), QColor(220, 30, 40));
    return image;
}

TEST(WallpaperPalette, OwnColoursTheme)
{
    const Theme dark = WP::theme({1, 0.5, 0}, WP::RGB{0.1, 0.1, 0.1});
    EXPECT_EQ(dark.id, QStringLiteral("own"));
    EXPECT_EQ(dark.accent.opacity, 1);
    EXPECT_DOUBLE_EQ(dark.surface.opacity, 0.96);
    EXPECT_DOUBLE_EQ(dark.textSecondary.opacity, 0.55);
    EXPECT_GT(dark.textPrimary.red, 0.9); // light ink on a dark background
    const Theme light = WP::theme({1, 0.5, 0}, WP::RGB{0.95, 0.95, 0.95});
    EXPECT_DOUBLE_EQ(light.textSecondary.opacity, 0.62);
    EXPECT_LT(light.textPrimary.red, 0.2);
    // Without a background: a dark shade of the accent's hue.
    const Theme shade = WP::theme({1, 0, 0}, std::nullopt);
    // For a pure red accent the surface has brightness 0.1, and its green gives a saturation of
    // (0.1 - 0.055) / 0.1 = 0.45.
    EXPECT_NEAR(shade.surface.red, 0.1, 1e-9);
    EXPECT_NEAR(shade.surface.green, 0.055, 1e-9);
    // Numbers that are no numbers are clamped, never written.
    const Theme odd = WP::theme({std::nan(""), 2, -1}, std::nullopt);
    EXPECT_TRUE(std::isfinite(odd.accent.red));
    EXPECT_EQ(odd.accent.green, 1);
}

TEST(WallpaperPalette, APictureGivesItsVividHue)
{
    const auto accent = WP::accentOf(redOnGrey({400, 240}));
    ASSERT_TRUE(accent);
    // The band's red is 220/255 = 0.86 and its green 30/255 = 0.12, while the grey is 120/255 =
    // 0.47 in both, so picking the grey fails both bounds.
    EXPECT_GT(accent->r, 0.6);
    EXPECT_LT(accent->g, 0.3);
    const auto theme = WP::theme(redOnGrey({400, 240}));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->id, QStringLiteral("wallpaper"));
    EXPECT_FALSE(WP::theme(QImage()));
    EXPECT_FALSE(WP::theme(QColor()));
    EXPECT_TRUE(WP::theme(QColor(10, 200, 90)));
}

TEST(WallpaperPalette, PicturesThatCannotBeRead)
{
    test::ScopedDataHome home;
    const QString dir = home.path();
    // Truncated.
    const QString good = dir + QStringLiteral("/good.png");
    ASSERT_TRUE(redOnGrey({800, 500}).save(good));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile cut(dir + QStringLiteral("/cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 3));
    cut.close();
    // A link to a device.
    QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/device.png"));
    // A header that claims 30000 × 30000 pixels.
    QByteArray huge = bytes.left(33);
    // Bytes 16 to 23 of a PNG hold width and height, most significant byte first; 0x7530 is 30000.
    huge[16] = 0, huge[17] = 0, huge[18] = char(0x75), huge[19] = char(0x30);
    huge[20] = 0, huge[21] = 0, huge[22] = char(0x75), huge[23] = char(0x30);
    QFile big(dir + QStringLiteral("/huge.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(huge);
    big.close();

    EXPECT_EQ(WP::fromFile(good).failure, WP::Failure::none);
    for (const char* name : {"/cut.png", "/device.png", "/huge.png", "/missing.png"})
        EXPECT_EQ(WP::fromFile(dir + QString::fromLatin1(name)).failure, WP::Failure::unreadable) << name;
    // No file of this name was written, so the answer has to come from the name alone.
    EXPECT_EQ(WP::fromFile(dir + QStringLiteral("/loop.mp4")).failure, WP::Failure::film);
}

// The desktop picture chosen in the application is read off the main thread;
// of two readings asked for at once only the later one answers.
TEST(WallpaperPalette, TheCurrentPictureAndAStaleAnswer)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    const QString file = home.path() + QStringLiteral("/desk.png");
    ASSERT_TRUE(redOnGrey({1600, 900}).save(file));
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), file);
    QObject context;
    int first = 0, second = 0;
    std::optional<Theme> got;
    WP::currentTheme(&context, [&](const WP::Result&) { ++first; });
    WP::currentTheme(&context, [&](const WP::Result& r) {
        ++second;
        got = r.theme;
    });
    spinUntil([&] { return second > 0; });
    // One more pass gives a late first answer the chance to arrive before its count is checked to
    // be zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ASSERT_TRUE(got);
    EXPECT_GT(got->accent.red, 0.6);
    Preferences::resetStandard();
}

} // namespace
} // namespace qv
