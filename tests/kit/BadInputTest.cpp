/*
 * Feeds the layout kit meaningless numbers, tiles without room, very deep or wide trees and huge
 * texts, and expects finite frames, blank pictures or bounded text in return. A view tree goes
 * into `Layout::run` with a tile size, and `paint` then draws that result, so the run has to come
 * first. Ids set in the tree are the keys by which `frame` and `textLines` are asked afterwards. A
 * `Layout` may be run again with another tree, and questions about an id then answer for the
 * latest run.
 */
#include "kit/Kit.h"
#include "kit/Nodes.h"
#include "support/TestEnv.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::kit;

namespace {

constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

// Infinity passes `>= 0`, so the finite checks are needed beside the sign checks. A negative
// position is fine, but a negative size is not.
bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
           r.width() >= 0 && r.height() >= 0;
}

// Lays out and paints `view`; every reported rectangle must be finite.
QImage layOutAndPaint(const View& view, QSizeF tile, const char* name)
{
    Layout layout;
    layout.run(view, tile);
    for (const auto& f : layout.frames())
        EXPECT_TRUE(finiteRect(f.rect)) << name << " " << f.id.toStdString();
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the blank checks would read
    // garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.paint(p);
    return image;
}

} // namespace

TEST(KitBadInput, OddNumbersGiveADefinedLayout)
{
    // 1e300 is finite and gets past an `isfinite` guard, yet multiplying it by itself overflows to
    // infinity.
    const qreal odd[] = {0, -5, kNaN, kInfinity, -kInfinity, 1e300};
    for (qreal v : odd) {
        const std::string tag = std::to_string(v);
        // One odd number goes into every size, spacing and limit of the tree at once. Converting
        // NaN, an infinity or 1e300 to int is undefined behaviour, so the `lineLimit` guard passes
        // 0 for anything not between 0 and 10, which covers each value in the list.
        const View tree = VStack({
                              Text("Hello world").font(Font::system(v)).minimumScaleFactor(v).lineLimit(int(v > 0 && v < 10 ? v : 0)).id("text"),
                              Spacer(v).id("spacer"),
                              HStack({Rect().frame(v, v).id("fixed"), Circle().frame({.minWidth = v, .idealWidth = v, .maxWidth = v,
                                                                                      .minHeight = v, .maxHeight = v}).id("flex")})
                                  .spacing(v),
                              Symbol("star.fill").font(Font::system(v)).id("symbol"),
                              RoundedRect(v).strokeBorder(Qt::red, v).inset(v).frame(20, 20),
                              Color(Qt::blue).padding(v).offset(v, v).opacity(v).shadow(Qt::black, v, v, v).id("padded"),
                              Image(QImage()).resizable().aspectRatio(ContentMode::Fill).id("image"),
                          })
                              .spacing(v)
                              .padding(v)
                              .frame({.maxWidth = v, .maxHeight = v});
        layOutAndPaint(tree, QSizeF(64, 64), tag.c_str());
        // Here the tile is odd too, so the root offer itself may be negative, infinite or NaN.
        layOutAndPaint(tree, QSizeF(v, v), tag.c_str());
    }
}

TEST(KitBadInput, NoRoomDrawsNothing)
{
    struct Case {
        const char* name;
        View view;
    };
    // Each view would leave visible pixels if its limit were ignored. The inset circle, for
    // example, has 64 - 2 * 100 = -136 points left across the tile, which must count as nothing
    // rather than as a flipped shape.
    const Case cases[] = {
        {"text in zero width", Text("Hello").foreground(QColor(Qt::red)).frame({.width = 0})},
        {"text in a sliver narrower than an ellipsis", Text("Hello").lineLimit(1).frame({.width = 2})},
        {"empty text", Text("").foreground(QColor(Qt::red))},
        {"unknown symbol", Symbol("not.a.symbol").resizable()},
        {"shape with no height", Color(Qt::red).frame({.height = 0})},
        {"inset larger than the shape", Circle().inset(100).foreground(QColor(Qt::red))},
        {"zero opacity", Color(Qt::red).opacity(0)},
        {"zero font size", Text("Hello").font(Font::system(0))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(qv::test::isBlank(layOutAndPaint(c.view, QSizeF(64, 64), c.name))) << c.name;
    EXPECT_TRUE(qv::test::isBlank(layOutAndPaint(Color(Qt::red), QSizeF(0, 0), "empty tile")));
    // One side that is not a number is enough to leave no room, even though the other is a usable
    // 40.
    EXPECT_TRUE(qv::test::isBlank(layOutAndPaint(Color(Qt::red), QSizeF(kNaN, 40), "tile not a number")));
}

TEST(KitBadInput, DeepAndWideTreesStayBounded)
{
    // Each level adds a stack, a spacer and 0.1 of padding per side, so 200 levels use up 40 of
    // the 204 points. If every stack measured its child twice and remembered nothing, this depth
    // would need about 2^200 measurements and never finish.
    View deep = Text("x");
    for (int i = 0; i < 200; ++i)
        deep = (i % 2 ? View(HStack({deep, Spacer()})) : View(VStack({deep, Spacer(0)}))).padding(0.1);
    Views wide;
    for (int i = 0; i < 500; ++i)
        wide.push_back(Text(QString::number(i)).id(QString::number(i)));
    Layout layout;
    layout.run(deep, QSizeF(204, 204));
    layout.run(HStack(wide), QSizeF(204, 204));
    // Only the texts carry ids, so the stack adds no frame of its own, and a text without room
    // still keeps its entry.
    EXPECT_EQ(layout.frames().size(), 500u);
    // A very long unbreakable word in a narrow column is split, not looped over.
    layout.run(Text(QString(5000, QLatin1Char('w'))).id("w").frame({.width = 30}), QSizeF(204, 204));
    EXPECT_GT(layout.textLines("w").size(), 10);
    layout.run(Text(QString(20000, QLatin1Char('w'))).id("w").frame({.width = 1000}), QSizeF(1000, 10000));
    const QStringList lines = layout.textLines("w");
    EXPECT_GT(lines.size(), 10);
    // Wrapped whole up to the kit's cap of a line, whose cut ends in an ellipsis.
    EXPECT_EQ(lines.join(QString()), QString(qv::kit::TextNode::maxLineChars - 1, QLatin1Char('w')) + QChar(0x2026));
    // With too little height it keeps the lines that fit and ends with an ellipsis.
    layout.run(Text(QString(20000, QLatin1Char('w'))).id("w").frame({.width = 1000}), QSizeF(1000, 300));
    // Same text and width as the run before, so only the height can have removed lines. This count
    // matters because the taller run ends in an ellipsis as well, from the line cap.
    EXPECT_LT(layout.textLines("w").size(), lines.size());
    EXPECT_LE(layout.frame("w")->height(), 300);
    EXPECT_TRUE(layout.textLines("w").back().endsWith(QChar(0x2026)));
}

TEST(KitBadInput, HugeTextsAreCutBeforeTheyAreLaidOut)
{
    using qv::kit::TextNode;
    struct Case {
        const char* name;
        QString text;
        // Counted in UTF-16 units, as QString does, with newlines and the ellipsis included.
        qsizetype size;   // of the bounded text
        bool ellipsis;    // it ends in one
    };
    const QString line(TextNode::maxLineChars, QLatin1Char('a'));
    // One character over the cap returns exactly the cap: `maxLineChars - 1` characters are kept
    // and the ellipsis takes the last place. The short lines total 300000 characters with no line
    // near its cap, so only `maxChars` cuts them. The last row relies on three full lines and
    // their newlines fitting within `maxChars`; changing either constant can break it.
    const Case cases[] = {
        {"a line at the cap", line, TextNode::maxLineChars, false},
        {"one character more", line + QLatin1Char('b'), TextNode::maxLineChars, true},
        {"three million characters", QString(3000000, QLatin1Char('x')), TextNode::maxLineChars, true},
        {"many short lines", QString(QStringLiteral("ab\n")).repeated(100000), TextNode::maxChars, true},
        {"lines at the cap, in all under the whole cap", (line + QLatin1Char('\n')).repeated(3), 3 * (TextNode::maxLineChars + 1), false},
    };
    for (const Case& c : cases) {
        const QString b = TextNode::bounded(c.text);
        EXPECT_EQ(b.size(), c.size) << c.name;
        EXPECT_EQ(b.endsWith(QChar(0x2026)), c.ellipsis) << c.name;
        for (const QStringView l : QStringView(b).split(QLatin1Char('\n')))
            EXPECT_LE(l.size(), TextNode::maxLineChars) << c.name;
    }
    // What fits is the same string, not a copy; a cut keeps a character's parts together.
    const QString ordinary = QStringLiteral("Hello\nworld");
    // QString shares its data when copied, so equal pointers prove that no new buffer was made;
    // comparing the texts would not show that.
    EXPECT_EQ(TextNode::bounded(ordinary).constData(), ordinary.constData());
    const QString faces = QString(QStringLiteral("\U0001F600")).repeated(TextNode::maxLineChars);
    const QString cutFaces = TextNode::bounded(faces);
    // The last unit is the ellipsis, so the one before it is the last kept. A high surrogate there
    // would be half a face.
    EXPECT_FALSE(cutFaces.at(cutFaces.size() - 2).isHighSurrogate());
    const QString marks = QString(QStringLiteral("e\u0301")).repeated(TextNode::maxLineChars);
    const QString cutMarks = TextNode::bounded(marks);
    // The last kept unit must be the accent; a bare `e` would mean the cut fell between a letter
    // and its mark.
    EXPECT_EQ(cutMarks.at(cutMarks.size() - 2), QChar(0x0301));

    // Laid out and drawn, a three-million-character headline shows its start, cut to the room.
    const QString huge(3000000, QLatin1Char('x'));
    for (const int lines : {1, 3}) {
        Layout layout;
        layout.run(VStack({Text(huge).font(Font::system(12)).lineLimit(lines).id("title")}).frame(200, 60), QSizeF(200, 60));
        const QStringList shown = layout.textLines("title");
        ASSERT_FALSE(shown.isEmpty()) << lines;
        EXPECT_LE(shown.size(), lines);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("xxxx"))) << lines;
        EXPECT_TRUE(shown.last().endsWith(QChar(0x2026))) << lines;
        const auto frame = layout.frame("title");
        ASSERT_TRUE(frame);
        // The lower bound catches a title that shrinks to little more than its ellipsis; the upper
        // one allows half a point over the 200 of room.
        EXPECT_GT(frame->width(), 100);
        EXPECT_LE(frame->width(), 200.5);
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        layout.paint(p);
        // Painting has to end before the pixels are read.
        p.end();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << lines;
    }
    // A text changed in place to a huge one is bounded alike.
    Layout layout;
    layout.run(VStack({Text("short").font(Font::system(12)).lineLimit(1).id("t")}).frame(200, 30), QSizeF(200, 30));
    // No `run` follows, so `setText` itself must bound the text and refresh the lines read next.
    layout.setText("t", huge);
    const QStringList shown = layout.textLines("t");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("xxxx")));
    EXPECT_TRUE(shown.first().endsWith(QChar(0x2026)));
}
