/*
 * Checks how a picture chosen in the preferences turns into thumbnails, a whole image or a video
 * still, using files the tests write themselves. The fixture's picture() paints a file and hands
 * back its path, choose() stores a path as the chosen value, and the static DesktopWallpaper calls
 * are then asked for results. Preferences, caches and the environment variable outlive a single
 * test, so the fixture resets them on both sides of each one.
 */
#include "liquid/DesktopWallpaper.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QUrl>
#include <sys/stat.h>

using namespace qv;

namespace {

// Has to be the same key the wallpaper code reads, or the values stored by choose() go unnoticed.
const QString kChosen = QStringLiteral("quorvane.desktopPicture.file");

// The application's own choice names the desktop picture: no desktop is read.
class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is saved before it is overwritten, so that TearDown() can put it back for
        // later tests in the same process.
        m_desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_CURRENT_DESKTOP", "none");
        Preferences::resetStandard();
        DesktopWallpaper::dropCaches();
    }
    void TearDown() override
    {
        DesktopWallpaper::dropCaches();
        Preferences::resetStandard();
        qputenv("XDG_CURRENT_DESKTOP", m_desktop);
    }
    // Writes a single-colour image and returns its full path; the suffix of the name picks the
    // file format, and an existing file of that name is overwritten. A failed save is reported
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString picture(const QString& name, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(m_home.path()).filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Leaves the caches alone, so a test can see whether a new choice is noticed without
    // dropCaches().
    void choose(const QString& value) { Preferences::standard().setValue(kChosen, value); }

    test::ScopedDataHome m_home;
    QByteArray m_desktop;
};

} // namespace

TEST_F(DesktopWallpaperTest, ThumbnailsAreMadeOncePerSizeAndDroppedForANewFile)
{
    choose(picture(QStringLiteral("green.png"), {1600, 1000}, Qt::green));
    // The counter is compared with this starting value, so thumbnails made by earlier tests do not
    // matter.
    const int before = DesktopWallpaper::thumbnailsMade();
    const auto a = DesktopWallpaper::thumbnail(400);
    ASSERT_TRUE(a);
    // The proportions are kept: 400 × 1000 / 1600 = 250.
    EXPECT_EQ(a->size(), QSize(400, 250));
    EXPECT_EQ(QColor(a->pixel(10, 10)), QColor(Qt::green));
    ASSERT_TRUE(DesktopWallpaper::thumbnail(400));
    // Two requests for 400 add one to the count; the request for 200 below adds the second.
    EXPECT_EQ(DesktopWallpaper::thumbnailsMade(), before + 1);
    ASSERT_TRUE(DesktopWallpaper::thumbnail(200));
    EXPECT_EQ(DesktopWallpaper::thumbnailsMade(), before + 2);

    // Another picture file: the old thumbnails go.
    choose(picture(QStringLiteral("red.png"), {800, 800}, Qt::red));
    const auto red = DesktopWallpaper::thumbnail(400);
    ASSERT_TRUE(red);
    EXPECT_EQ(QColor(red->pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(DesktopWallpaper::thumbnailsMade(), before + 3);

    // The same file rewritten is a new picture too.
    QThread::msleep(20);
    // Path and pixel size stay the same and choose() is not called again, so only the file itself
    // can show the change. The pause before this gives the rewritten file a later modification
    // time.
    picture(QStringLiteral("red.png"), {800, 800}, Qt::blue);
    const auto blue = DesktopWallpaper::thumbnail(400);
    ASSERT_TRUE(blue);
    EXPECT_EQ(QColor(blue->pixel(10, 10)), QColor(Qt::blue));

    const auto whole = DesktopWallpaper::current();
    ASSERT_TRUE(whole);
    // The full picture, not one of the thumbnails made above.
    EXPECT_EQ(whole->size(), QSize(800, 800));
    EXPECT_FALSE(DesktopWallpaper::isVideo());
    EXPECT_TRUE(DesktopWallpaper::still(100));
}

TEST_F(DesktopWallpaperTest, NamesWithEscapesAndOtherScriptsAreRead)
{
    // In the URI the space becomes %20 and the ü becomes %C3%BC, so that case passes only if the
    // escapes are undone.
    const QString path = picture(QStringLiteral("my picture ü 'x'.png"), {64, 64}, Qt::green);
    const struct {
        const char* label;
        QString value;
    } cases[] = {{"path", path},
                 {"file URI", QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases name the same file; without this the second could be answered from the first
        // one's thumbnail.
        DesktopWallpaper::dropCaches();
        choose(c.value);
        EXPECT_TRUE(DesktopWallpaper::thumbnail(32));
    }
}

// Whatever the desktop names that is no readable picture gives none, at once.
TEST_F(DesktopWallpaperTest, BadPicturesGiveNoneWithoutHanging)
{
    const QString dir = m_home.path();
    const QString fifo = QDir(dir).filePath(QStringLiteral("fifo.png"));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile empty(QDir(dir).filePath(QStringLiteral("empty.png")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A PNG header that claims 60000 × 60000 pixels.
    QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray::fromHex("0000ea600000ea60")
                      + QByteArray::fromHex("0806000000") + QByteArray(4, '\0');
    QFile big(QDir(dir).filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Decoded at four bytes a pixel, the claimed size would take 14.4 GB, while the file itself
    // holds only a few dozen bytes.
    big.write(huge);
    big.close();
    const QString values[] = {QStringLiteral("http://example.invalid/x.png"), dir, fifo, QStringLiteral("/dev/zero"),
                              big.fileName(), empty.fileName(), QString()};
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        DesktopWallpaper::dropCaches();
        choose(v);
        EXPECT_FALSE(DesktopWallpaper::thumbnail(400));
        EXPECT_FALSE(DesktopWallpaper::current());
        EXPECT_FALSE(DesktopWallpaper::still(400));
    }
}

TEST_F(DesktopWallpaperTest, FilmsAreToldByTheirType)
{
    // None of these files is created, so the answer has to come from the name alone.
    const struct {
        const char* name;
        bool video;
    } cases[] = {{"a.webm", true}, {"a.mp4", true}, {"a.png", false}, {"a", false}, {"a.unknownext", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DesktopWallpaper::isVideoFile(QString::fromLatin1(c.name)), c.video) << c.name;

    // A film on the desktop: no still, and no crash.
    const QString film = QDir(m_home.path()).filePath(QStringLiteral("sky.webm"));
    QFile f(film);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not really a film");
    f.close();
    choose(film);
    // True although the bytes are no film: the content does not decide the type.
    EXPECT_TRUE(DesktopWallpaper::isVideo());
    EXPECT_FALSE(DesktopWallpaper::still(400));
}
