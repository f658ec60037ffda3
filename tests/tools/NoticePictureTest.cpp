/*
 * Renders notice banners from the built-in sample and from small JSON feeds, and judges the
 * pictures by size, lightness and colour. It also separates two outcomes that are easy to confuse:
 * a feed that can't be read falls back to the sample, while one that is read but has nothing to
 * show is refused.
 */
#include "tools/NoticePicture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Uses EXPECT because ASSERT needs a void function. An existing file of the same name is
// overwritten, and it is closed on return, before the renderer opens it.
QString writeFeed(const QTemporaryDir& dir, const char* name, const QByteArray& json)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
    return f.fileName();
}

} // namespace

TEST(NoticePicture, SampleRedFeedAndRefusals)
{
    QTemporaryDir dir;
    const QString sample = dir.filePath("n.png");
    ASSERT_TRUE(NoticePicture::render(sample, std::nullopt, false).ok);
    const QImage light(sample);
    EXPECT_EQ(light.width(), 1560);

    // An unreadable feed path draws the sample too.
    const QString fallback = dir.filePath("f.png");
    ASSERT_TRUE(NoticePicture::render(fallback, dir.filePath("missing.json"), true).ok);
    const QImage dark(fallback);
    // Equal heights show that the fallback drew the same content as the sample, only dark.
    EXPECT_EQ(dark.height(), light.height());
    EXPECT_LT(dark.pixelColor(4, 4).lightness(), light.pixelColor(4, 4).lightness());

    // A red accent tints the banner: somewhere in its top strip a strongly red pixel.
    const QString red = writeFeed(dir, "red.json", R"({"notices":[{"id":"r","accent":"#FF0000","code":"C1",
        "actions":[{"kind":"url","value":"https://example.org"},{"kind":"copy"}]}]})");
    ASSERT_TRUE(NoticePicture::render(dir.filePath("r.png"), red, false).ok);
    const QImage tinted(dir.filePath("r.png"));
    // Every second pixel of every second row is looked at, so 200 hits stand for roughly 800 red
    // pixels.
    int reds = 0;
    for (int y = 0; y < 400; y += 2)
        for (int x = 0; x < tinted.width(); x += 2) {
            const QColor c = tinted.pixelColor(x, y);
            reds += c.red() > 230 && c.green() < 40 && c.blue() < 40;
        }
    EXPECT_GT(reds, 200);

    // Notices switched off, a notice with an empty id, and a top level that is no object.
    for (const QByteArray& none : {QByteArray(R"({"noticesDisabled":true,"notices":[{"id":"a"}]})"),
                                   QByteArray(R"({"notices":[{"id":""}]})"), QByteArray("[]")}) {
        const QString feed = writeFeed(dir, "none.json", none);
        const QString out = dir.filePath("none.png");
        EXPECT_FALSE(NoticePicture::render(out, feed, false).ok) << none.constData();
        // A refusal must not leave a picture behind.
        EXPECT_FALSE(QFile::exists(out));
    }
}
