/*
 * Draws a half-transparent view into PNG files and checks size, alpha, colours and every refusal
 * with its reason, then the PNG encoder and the JSON text on their own. Pictures are read back
 * through Qt's own PNG reader, so an encoder mistake cannot cancel itself out. Files go into
 * temporary folders, and the view is never shown.
 */
#include "tools/JsonText.h"
#include "tools/PictureWriter.h"
#include "tools/PngEncoder.h"

#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace {
// A 40×30 view that paints a 20×30 opaque block and leaves the rest clear.
class HalfView : public QWidget {
public:
    // Both settings keep the background from being filled, so the half that is not painted stays
    // at alpha 0.
    HalfView() { setAttribute(Qt::WA_TranslucentBackground); setAutoFillBackground(false); }
    // The view is never resized, so the picture sizes come from this hint: 40×30 at scale 2 gives
    // 80×60.
    QSize sizeHint() const override { return {40, 30}; }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(0, 0, 20, 30, Qt::red);
    }
};
} // namespace

TEST(PictureWriter, OpaqueAndTransparentPicturesAtScale)
{
    QTemporaryDir dir;
    HalfView view;
    const QString opaque = dir.filePath("o.png"), clear = dir.filePath("c.png");
    ASSERT_TRUE(PictureWriter::writePNG(&view, opaque, 2, true));
    ASSERT_TRUE(PictureWriter::writePNG(&view, clear, 2, false));

    QImage o(opaque), c(clear);
    EXPECT_EQ(o.size(), QSize(80, 60));
    // An opaque picture has no alpha channel at all, rather than one filled with 255.
    EXPECT_FALSE(o.hasAlphaChannel());
    EXPECT_TRUE(c.hasAlphaChannel());
    // At scale 2, pixel 70,30 is the view's point 35,15 in the clear half, and pixel 10,30 is 5,15
    // in the red one.
    EXPECT_EQ(qAlpha(c.pixel(70, 30)), 0);
    EXPECT_EQ(QColor(c.pixel(10, 30)), QColor(Qt::red));
    EXPECT_EQ(QImage(opaque).colorSpace(), QColorSpace(QColorSpace::SRgb));

    ASSERT_TRUE(PictureWriter::writePNG(&view, opaque, 1, true)); // replaces
    EXPECT_EQ(QImage(opaque).size(), QSize(40, 30));

    // Below 1 the whole view, smaller: its clear right half is still there.
    for (const auto& [scale, size] : {std::pair{0.5, QSize(20, 15)}, std::pair{0.1, QSize(4, 3)}}) {
        ASSERT_TRUE(PictureWriter::writePNG(&view, clear, scale, false));
        const QImage small(clear);
        ASSERT_EQ(small.size(), size) << scale;
        // At 4×3 each pixel stands for 10 points, so the first and last columns lie well away from
        // the edge at 20. A picture cropped instead of shrunk would be red right across.
        EXPECT_EQ(qAlpha(small.pixel(size.width() - 1, size.height() / 2)), 0) << scale;
        EXPECT_EQ(QColor(small.pixel(0, size.height() / 2)), QColor(Qt::red)) << scale;
    }
}

TEST(PictureWriter, RefusesWhatCannotBeDrawnOrWrittenAndSaysWhy)
{
    QTemporaryDir dir;
    HalfView view;
    QDir(dir.path()).mkdir("folder");
    // Opening a pipe for writing waits until something reads from it, so a writer that opened the
    // path without looking at its type would hang here.
    const QString fifo = dir.filePath("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(fifo, link));
    struct Case {
        QString path;
        double scale;
        const char* reason;
    };
    // NaN needs its own case, because every comparison with it is false and a plain "not above
    // zero" check can miss it. The huge scale asks for 40 million pixels across.
    const Case cases[] = {
        {dir.filePath("no/such/folder/x.png"), 2, "the output folder does not exist"},
        {dir.filePath("folder"), 2, "the output path is a folder"},
        {fifo, 2, "the picture could not be written: the path names something that is not a regular file"},
        {link, 2, "the picture could not be written: the path names something that is not a regular file"}, // a link to a pipe is a pipe
        {QString(), 2, "no output path"},
        {dir.filePath("nan.png"), std::nan(""), "the scale is not a positive number"},
        {dir.filePath("neg.png"), -2, "the scale is not a positive number"},
        {dir.filePath("huge.png"), 1e6, "the picture would be larger than 16384 pixels a side"},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(PictureWriter::writePNG(&view, c.path, c.scale, true, &why)) << c.path.toStdString();
        EXPECT_EQ(why, QString::fromLatin1(c.reason)) << c.path.toStdString();
    }
    // A refusal leaves no empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("huge.png")));
    struct stat pipe {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode)); // the pipe is still a pipe

    // A folder the process may not write into (root writes anywhere, so only as a user).
    if (::geteuid() != 0) {
        QDir(dir.path()).mkdir("locked");
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString why;
        EXPECT_FALSE(PictureWriter::writePNG(&view, dir.filePath("locked/x.png"), 1, true, &why));
        EXPECT_EQ(why, QStringLiteral("the output folder is not writable"));
        // The write bit goes back on before the temporary folder is removed at the end of the
        // test.
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(PngEncoder, PixelsComeBackExactlyWithAndWithoutAlpha)
{
    // Noise and flat runs together, so every row filter gets chosen somewhere.
    QImage source(37, 23, QImage::Format_RGBA8888);
    // The seed is fixed and unsigned arithmetic wraps in a defined way, so each run makes the same
    // noise.
    quint32 seed = 7;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            // The higher bits are taken because the low bits of this kind of generator repeat
            // after a few steps.
            const int noise = int(seed >> 16) & 0xff;
            // Rows 0 to 7 are noise with varying alpha, 8 to 16 are fully transparent but still
            // coloured, and 17 to 22 are opaque. The transparent rows would lose their colours if
            // the encoder multiplied by alpha. At most, x * 6 is 216 and y * 10 is 220, so both
            // stay within a byte.
            source.setPixelColor(x, y, y < 8 ? QColor(noise, 255 - noise, x * 6, (noise * 3) & 0xff)
                                             : QColor(x * 6, y * 10, 128, y > 16 ? 255 : 0));
        }
    for (const QImage::Format format : {QImage::Format_RGBA8888, QImage::Format_RGB888}) {
        const QImage image = source.convertToFormat(format);
        const QByteArray png = PngEncoder::encode(image, 3);
        ASSERT_FALSE(png.isEmpty());
        const QImage back = QImage::fromData(png, "PNG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_EQ(back.hasAlphaChannel(), format == QImage::Format_RGBA8888);
        const QImage same = back.convertToFormat(format);
        int differing = 0;
        // Only the pixel bytes of a row are compared. A 37-pixel RGB row has 111 bytes but takes
        // up 112, and the padding byte may hold anything.
        for (int y = 0; y < image.height(); ++y)
            differing += std::memcmp(same.constScanLine(y), image.constScanLine(y), size_t(image.width()) * (format == QImage::Format_RGB888 ? 3 : 4)) != 0;
        EXPECT_EQ(differing, 0) << int(format);
    }
    // Other formats are not converted by the encoder: the answer is empty, as for a null image, so
    // callers convert first.
    EXPECT_TRUE(PngEncoder::encode(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), 3).isEmpty());
    EXPECT_TRUE(PngEncoder::encode(QImage(), 3).isEmpty());
}

TEST(JsonText, SortedPrettyFormWithShortNumbers)
{
    // This JSON type keeps the order of insertion, and "widgets" goes in first, so the sorted keys
    // below must come from prettySorted.
    nlohmann::ordered_json doc;
    doc["widgets"] = nlohmann::ordered_json::array({{{"size", "extraLarge"}, {"width", 420 * 1.4}, {"height", 312 * 1.4}}});
    doc["themes"] = {"ocean"};
    EXPECT_EQ(JsonText::prettySorted(doc).toStdString(),
              "{\n  \"themes\" : [\n    \"ocean\"\n  ],\n  \"widgets\" : [\n    {\n      \"height\" : 436.8,\n"
              "      \"size\" : \"extraLarge\",\n      \"width\" : 588\n    }\n  ]\n}");
}
