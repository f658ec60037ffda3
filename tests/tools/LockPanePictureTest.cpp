/*
 * Draws the lock pane's pages against a private data home and compares the pictures by size and
 * average brightness. Digests of the grid file and the preferences file, taken before and after
 * all drawing, show that rendering writes to neither.
 */
#include "support/TestEnv.h"
#include "tools/LockPanePicture.h"
#include "settings/Preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A file that can't be opened yields a fixed word, which no 20-byte SHA-1 digest can equal, so a
// file that appears or vanishes between two calls also shows as a change.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Averages the grey value of every 13th pixel on every 17th row; an image with no pixels gives 0
// instead of dividing by zero.
double brightness(const QImage& image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 17)
        for (int x = 0; x < image.width(); x += 13, ++n)
            sum += qGray(image.pixel(x, y));
    return sum / std::max(n, 1);
}

} // namespace

TEST(LockPanePicture, DrawsEachPageDarkOrLightAndLeavesTheUsersFilesAlone)
{
    test::ScopedDataHome home;
    Preferences::resetStandard(); // the standard preferences of the private home
    const QString grid = home.dataDir() + QStringLiteral("/grid.json");
    QDir().mkpath(home.dataDir());
    {
        QFile f(grid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"instances": [], "pageCount": 1})");
    }
    Preferences::standard().setValue(QStringLiteral("quorvane.lock.page"), QStringLiteral("options"));
    // The value has to be on disk before the digest below is taken, or a later write of it would
    // look like a change made by rendering.
    Preferences::standard().sync();
    const QByteArray gridBefore = digest(grid);
    const QByteArray prefsBefore = digest(Preferences::standardFilePath());

    QTemporaryDir out;
    // "Privacy" differs from a real page name only in its capital letter, which tests that names
    // match by exact case.
    const struct {
        const char* page;
        bool dark;
    } cases[] = {{"", true}, {"privacy", true}, {"options", false}, {"Privacy", true}};
    QList<int> heights;
    for (const auto& c : cases) {
        const QString path = out.filePath(QString::fromLatin1(c.page) + (c.dark ? "-dark.png" : "-light.png"));
        ASSERT_TRUE(LockPanePicture::render(path, c.dark, QString::fromLatin1(c.page)).ok) << c.page;
        const QImage image(path);
        EXPECT_EQ(image.width(), 1280) << c.page;
        EXPECT_EQ(brightness(image) < 100, c.dark) << c.page;
        heights << image.height();
    }
    // Each page has its own height; a name that is not exactly a page draws Arrange.
    EXPECT_NE(heights[0], heights[1]);
    EXPECT_NE(heights[1], heights[2]);
    EXPECT_EQ(heights[3], heights[0]);

    EXPECT_FALSE(LockPanePicture::render(out.filePath(QStringLiteral("missing/lp.png")), true, {}).ok);
    EXPECT_EQ(digest(grid), gridBefore);
    EXPECT_EQ(digest(Preferences::standardFilePath()), prefsBefore);
    // Makes sure the digests compared the private home's preferences and not the real user's.
    EXPECT_TRUE(Preferences::standardFilePath().startsWith(home.path()));
    Preferences::resetStandard();
}
