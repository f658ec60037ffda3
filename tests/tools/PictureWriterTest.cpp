#include "tools/JsonText.h"
#include "tools/PictureWriter.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {
// A 40×30 view that paints a 20×30 opaque block and leaves the rest clear.
class HalfView : public QWidget {
public:
    HalfView() { setAttribute(Qt::WA_TranslucentBackground); setAutoFillBackground(false); }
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
    EXPECT_FALSE(o.hasAlphaChannel());
    EXPECT_TRUE(c.hasAlphaChannel());
    EXPECT_EQ(qAlpha(c.pixel(70, 30)), 0);
    EXPECT_EQ(QColor(c.pixel(10, 30)), QColor(Qt::red));
    EXPECT_EQ(QImage(opaque).colorSpace(), QColorSpace(QColorSpace::SRgb));

    ASSERT_TRUE(PictureWriter::writePNG(&view, opaque, 1, true)); // replaces
    EXPECT_EQ(QImage(opaque).size(), QSize(40, 30));
}

TEST(PictureWriter, RefusesWhatCannotBeDrawnOrWritten)
{
    QTemporaryDir dir;
    HalfView view;
    EXPECT_FALSE(PictureWriter::writePNG(&view, dir.filePath("no/such/folder/x.png"), 2, true));
    EXPECT_FALSE(PictureWriter::writePNG(&view, dir.filePath("nan.png"), std::nan(""), true));
    EXPECT_FALSE(PictureWriter::writePNG(&view, dir.filePath("neg.png"), -2, true));
    EXPECT_FALSE(PictureWriter::writePNG(&view, dir.filePath("huge.png"), 1e6, true));
    EXPECT_FALSE(QFile::exists(dir.filePath("huge.png")));

    // A pipe or a folder at the path is left as it is, not replaced by a picture.
    const QString fifo = dir.filePath("pipe.png"), folder = dir.filePath("folder.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& target : {fifo, folder}) {
        EXPECT_FALSE(PictureWriter::writePNG(&view, target, 1, true));
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
}

TEST(JsonText, SortedPrettyFormWithShortNumbers)
{
    nlohmann::ordered_json doc;
    doc["widgets"] = nlohmann::ordered_json::array({{{"size", "extraLarge"}, {"width", 420 * 1.4}, {"height", 312 * 1.4}}});
    doc["themes"] = {"ocean"};
    EXPECT_EQ(JsonText::prettySorted(doc).toStdString(),
              "{\n  \"themes\" : [\n    \"ocean\"\n  ],\n  \"widgets\" : [\n    {\n      \"height\" : 436.8,\n"
              "      \"size\" : \"extraLarge\",\n      \"width\" : 588\n    }\n  ]\n}");
}
