/*
 * Renders symbols into a temporary folder and checks the files, their pixels and the one summary
 * line passed to the callback. The names come from outside, so the tests mix good ones with paths,
 * duplicates and oversized or broken text, and look at the folder's surroundings as well as its
 * content.
 */
#include "look/Symbol3DRenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// Names are drawn once each, unknown or path-like ones never become files,
// and a picture is the glyph alone on transparency.
TEST(Symbol3DRenderer, RendersEachKnownNameOnceInsideTheFolder)
{
    QTemporaryDir dir;
    // The folder does not exist yet; renderAll creates it.
    const QString out = dir.filePath(QStringLiteral("symbols"));
    QStringList lines;
    // Six names give two pictures: the repeated star.fill counts once, and the last three are
    // skipped without a line of their own.
    const bool any = Symbol3DRenderer::renderAll({"star.fill", "play.fill", "star.fill", "no.such", "../star.fill", ".star.fill"},
                                                 out, 192, [&lines](const QString& l) { lines << l; });
    EXPECT_TRUE(any);
    EXPECT_EQ(lines, QStringList{QStringLiteral("rendered 2 symbols (0 in colour) to ") + out});
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"play.fill.png", "star.fill.png"}));
    // This is where "../star.fill" would land if it were joined to the folder unchecked.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("star.fill.png"))));

    const QImage star(QDir(out).filePath(QStringLiteral("star.fill.png")));
    ASSERT_EQ(star.size(), QSize(192, 192));
    for (const QPoint corner : {QPoint(0, 0), QPoint(191, 0), QPoint(0, 191), QPoint(191, 191)})
        EXPECT_EQ(qAlpha(star.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(star.pixel(96, 96)), 255);

    lines.clear();
    // With nothing to draw the result is false, yet the summary line is still sent.
    EXPECT_FALSE(Symbol3DRenderer::renderAll({}, out, 192, [&lines](const QString& l) { lines << l; }));
    EXPECT_EQ(lines, QStringList{QStringLiteral("rendered 0 symbols (0 in colour) to ") + out});
}

// A symbol with colours of its own is drawn once more in them, as
// "<name>~mc.png", its coloured parts kept; one without gets no such file,
// and names that are paths, huge or not UTF-8 are skipped.
TEST(Symbol3DRenderer, ColouredSymbolsGetTheirColourPicture)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("symbols"));
    QStringList lines;
    const QStringList names{"cloud.sun.fill", "star.fill", "cloud.sun.fill/../x", "..", QString(10000, u'a'),
                            QString::fromUtf8("\xff\xfe")};
    EXPECT_TRUE(Symbol3DRenderer::renderAll(names, out, 192, [&lines](const QString& l) { lines << l; }));
    EXPECT_EQ(lines, QStringList{QStringLiteral("rendered 2 symbols (1 in colour) to ") + out});
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"cloud.sun.fill.png", "cloud.sun.fill~mc.png", "star.fill.png"}));
    // The output folder is still the sole entry, so no name wrote beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"symbols"});

    const QImage colour(QDir(out).filePath(QStringLiteral("cloud.sun.fill~mc.png")));
    ASSERT_EQ(colour.size(), QSize(192, 192));
    int yellow = 0;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const QColor c = QColor::fromRgba(colour.pixel(x, y));
            // Adds 1 for each nearly opaque yellow pixel. The low limit on blue keeps the white
            // and grey of the cloud from counting.
            yellow += c.alpha() > 200 && c.red() > 150 && c.green() > 110 && c.blue() < 90;
        }
    EXPECT_GT(yellow, 100) << "the sun keeps its yellow";
    // A null image is how a symbol without colours of its own is reported.
    EXPECT_TRUE(Symbol3DRenderer::renderInColour(QStringLiteral("star.fill"), 192).isNull());
}

TEST(Symbol3DRenderer, ReadsTrimmedNamesOfABoundedList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(" star.fill\t\r\n\n\tplay.fill\n   \n");
    for (int i = 0; i < 100000; ++i)
        file.write("no.such\n");
    // Closing flushes the buffered writes, which readNames needs as it opens the file by its path.
    file.close();
    const QStringList names = Symbol3DRenderer::readNames(path);
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"star.fill", "play.fill"}));
    // The file holds 100002 names, so a smaller count shows that reading stops at a limit.
    EXPECT_LT(names.size(), 100000);
    EXPECT_TRUE(Symbol3DRenderer::readNames(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
}
