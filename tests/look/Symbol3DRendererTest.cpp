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
    const QString out = dir.filePath(QStringLiteral("symbols"));
    QStringList lines;
    const bool any = Symbol3DRenderer::renderAll({"star.fill", "play.fill", "star.fill", "no.such", "../star.fill", ".star.fill"},
                                                 out, 192, [&lines](const QString& l) { lines << l; });
    EXPECT_TRUE(any);
    EXPECT_EQ(lines, QStringList{QStringLiteral("rendered 2 symbols (0 in colour) to ") + out});
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"play.fill.png", "star.fill.png"}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("star.fill.png"))));

    const QImage star(QDir(out).filePath(QStringLiteral("star.fill.png")));
    ASSERT_EQ(star.size(), QSize(192, 192));
    for (const QPoint corner : {QPoint(0, 0), QPoint(191, 0), QPoint(0, 191), QPoint(191, 191)})
        EXPECT_EQ(qAlpha(star.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(star.pixel(96, 96)), 255);

    lines.clear();
    EXPECT_FALSE(Symbol3DRenderer::renderAll({}, out, 192, [&lines](const QString& l) { lines << l; }));
    EXPECT_EQ(lines, QStringList{QStringLiteral("rendered 0 symbols (0 in colour) to ") + out});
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
    file.close();
    const QStringList names = Symbol3DRenderer::readNames(path);
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"star.fill", "play.fill"}));
    EXPECT_LT(names.size(), 100000);
    EXPECT_TRUE(Symbol3DRenderer::readNames(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
}
