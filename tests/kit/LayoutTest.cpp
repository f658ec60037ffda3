#include "kit/Kit.h"
#include "kit/Nodes.h"

#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <map>

using namespace qv::kit;

namespace {

constexpr QSizeF kTile(204, 204);

void expectRect(const Layout& layout, const QString& id, const QRectF& want, const char* where)
{
    const auto got = layout.frame(id);
    ASSERT_TRUE(got.has_value()) << where << ": no frame for " << id.toStdString();
    EXPECT_NEAR(got->x(), want.x(), 0.01) << where << " " << id.toStdString();
    EXPECT_NEAR(got->y(), want.y(), 0.01) << where << " " << id.toStdString();
    EXPECT_NEAR(got->width(), want.width(), 0.01) << where << " " << id.toStdString();
    EXPECT_NEAR(got->height(), want.height(), 0.01) << where << " " << id.toStdString();
}

QImage paint(const Layout& layout, QSize size = QSize(204, 204))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.paint(p);
    return image;
}

// Lowest row with ink inside `rect` (the baseline of letters without descenders).
int lowestInkRow(const QImage& image, const QRectF& rect)
{
    const QRect r = rect.toAlignedRect().intersected(image.rect());
    for (int y = r.bottom(); y >= r.top(); --y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                return y;
        }
    }
    return -1;
}

} // namespace

TEST(KitLayout, FramesMatchHandComputedLayouts)
{
    struct Case {
        const char* name;
        View view;
        std::vector<std::pair<QString, QRectF>> want;
    };
    const std::vector<Case> cases = {
        {"column with spacing and a spacer",
         VStack({Color(Qt::red).frame({.height = 20}).id("a"), Spacer().id("gap"), Rect().frame(40, 30).id("b")})
             .spacing(10)
             .padding(12),
         {{"a", {12, 12, 180, 20}}, {"gap", {102, 42, 0, 110}}, {"b", {82, 162, 40, 30}}}},
        {"row shares between flexible children",
         HStack({Color(Qt::red).id("a"), Rect().frame({.width = 50}).id("b"), Color(Qt::blue).id("c")}).spacing(0),
         {{"a", {0, 0, 77, 204}}, {"b", {77, 0, 50, 204}}, {"c", {127, 0, 77, 204}}}},
        {"least flexible first, spacer takes the rest",
         HStack({Rect().frame({.minWidth = 30, .maxWidth = 60}).id("a"), Spacer(), Rect().frame(40, 10).id("b")}),
         {{"a", {0, 0, 60, 204}}, {"b", {164, 97, 40, 10}}}},
        {"layout priority is served first",
         HStack({Color(Qt::red).layoutPriority(1).id("a"), Color(Qt::blue).frame({.minWidth = 20}).id("b")})
             .spacing(4),
         {{"a", {0, 0, 180, 204}}, {"b", {184, 0, 20, 204}}}},
        {"maximum width inside a wider proposal",
         Color(Qt::red).frame({.maxWidth = 100}).id("f"), {{"f", {52, 0, 100, 204}}}},
        {"maximum width takes no more than the content asks when smaller",
         Rect().frame(40, 40).frame({.maxWidth = 100, .alignment = Alignment::Leading}).id("f"),
         {{"f", {52, 82, 100, 40}}}},
        {"infinite maximum with leading alignment",
         Rect().frame(40, 40).id("c").frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}).id("f"),
         {{"f", {0, 82, 204, 40}}, {"c", {0, 82, 40, 40}}}},
        {"minimum wider than the tile overflows centred",
         Color(Qt::red).frame({.minWidth = 250}).id("f"), {{"f", {-23, 0, 250, 204}}}},
        {"fixed frame aligns its content",
         Rect().frame(10, 10).id("c").frame(50, 20, Alignment::BottomTrailing).id("f"),
         {{"f", {77, 92, 50, 20}}, {"c", {117, 102, 10, 10}}}},
        {"first that fits picks the second of three",
         FirstThatFits({Rect().frame(300, 20).id("one"), Rect().frame(150, 20).id("two"),
                        Rect().frame(50, 20).id("three")}),
         {{"two", {27, 92, 150, 20}}}},
        {"padding and overlay",
         Rect().frame(100, 50).padding(10).overlay(Circle().frame(20, 20).id("dot"), Alignment::TopTrailing).id("box"),
         {{"box", {42, 67, 120, 70}}, {"dot", {142, 67, 20, 20}}}},
        {"background is proposed the content's size",
         Rect().frame(60, 30).padding(Edge::Horizontal, 5).background(Color(Qt::red).id("bg")).id("box"),
         {{"box", {67, 87, 70, 30}}, {"bg", {67, 87, 70, 30}}}},
        {"offset moves the drawing, not the layout",
         VStack({Rect().frame(20, 20).offset(5, -5).id("laid"), Rect().frame(20, 20).id("drawn").offset(5, -5),
                 Rect().frame(20, 20).id("next")})
             .spacing(0),
         {{"laid", {92, 72, 20, 20}}, {"drawn", {97, 87, 20, 20}}, {"next", {92, 112, 20, 20}}}},
        {"zstack aligns children in its largest size",
         ZStack({Rect().frame(80, 40).id("big"), Rect().frame(20, 10).id("small")}).alignment(Alignment::BottomLeading),
         {{"big", {62, 82, 80, 40}}, {"small", {62, 112, 20, 10}}}},
        {"empty views take no space and no spacing",
         VStack({Rect().frame(10, 10).id("a"), View(), Rect().frame(10, 10).id("b")}).spacing(6),
         {{"a", {97, 89, 10, 10}}, {"b", {97, 105, 10, 10}}}},
        {"images: natural, stretched, fitted and filled",
         HStack({Image(QImage(40, 20, QImage::Format_ARGB32)).id("natural"),
                 Image(QImage(40, 20, QImage::Format_ARGB32)).resizable().frame(30, 30).id("stretched"),
                 Image(QImage(40, 20, QImage::Format_ARGB32)).resizable().scaledToFit().frame(30, 30).id("fit"),
                 Image(QImage(40, 20, QImage::Format_ARGB32)).resizable().scaledToFill().id("fill").frame(30, 30)})
             .spacing(0),
         {{"natural", {37, 92, 40, 20}}, {"stretched", {77, 87, 30, 30}}, {"fit", {107, 87, 30, 30}},
          {"fill", {122, 87, 60, 30}}}},
        {"aspect ratio fits inside the proposal", Color(Qt::red).aspectRatio(2).id("a"), {{"a", {0, 51, 204, 102}}}},
        {"aspect ratio fills around the proposal", Color(Qt::red).aspectRatio(2, ContentMode::Fill).id("a"),
         {{"a", {-102, 0, 408, 204}}}},
        {"dividers cross a column and run down a row",
         VStack({HStack({Rect().frame(50, 10), Divider().id("v")}).spacing(0), Divider().id("h")}).spacing(0),
         {{"h", {0, 203, 204, 1}}, {"v", {126.5, 0, 1, 203}}}},
        {"ideal frame is what a fixed size asks for",
         Color(Qt::red).frame({.idealWidth = 100, .idealHeight = 40}).fixedSize().id("c"), {{"c", {52, 82, 100, 40}}}},
        {"fixed size proposes nothing",
         Color(Qt::red).fixedSize().id("c"), {{"c", {97, 97, 10, 10}}}},
    };
    Layout layout;
    for (const Case& c : cases) {
        layout.run(c.view, kTile);
        for (const auto& [id, rect] : c.want)
            expectRect(layout, id, rect, c.name);
    }
    layout.run(cases[9].view, kTile);
    ASSERT_EQ(std::string(cases[9].name), "first that fits picks the second of three");
    EXPECT_FALSE(layout.frame("one"));
    EXPECT_FALSE(layout.frame("three"));
}

// Equally flexible children that need more than an equal share take what
// they need first and the others share the rest: the line stays within what
// it was offered and every child keeps its minimum.
TEST(KitLayout, FlexibleChildrenWithLargeMinimumsStayWithinTheLine)
{
    const auto row = [](const char* id, double least) {
        return View(Rect()).frame({.minHeight = least, .maxHeight = kInfinity}).id(QString::fromLatin1(id));
    };
    Layout layout;
    layout.run(VStack({row("a", 20), row("b", 110), row("c", 25), row("d", 13)}).spacing(3), QSizeF(100, 184));
    double bottom = 0;
    for (const auto& [id, least] : {std::pair{"a", 20.0}, {"b", 110.0}, {"c", 25.0}, {"d", 13.0}}) {
        const auto f = layout.frame(QString::fromLatin1(id));
        ASSERT_TRUE(f) << id;
        EXPECT_GE(f->height(), least - 0.01) << id;
        bottom = std::max(bottom, f->bottom());
    }
    EXPECT_LE(bottom, 184.01);
    // Shares as before where none needs more than its share.
    layout.run(VStack({row("a", 10), row("b", 10)}).spacing(4), QSizeF(100, 104));
    EXPECT_NEAR(layout.frame(QStringLiteral("a"))->height(), 50, 0.01);
    EXPECT_NEAR(layout.frame(QStringLiteral("b"))->height(), 50, 0.01);
}

TEST(KitLayout, HitTestFindsTheTopmostId)
{
    Layout layout;
    layout.run(ZStack({Color(Qt::red).id("card"), Rect().frame(20, 20).id("button")}).id("tile"), kTile);
    EXPECT_EQ(layout.hitTest({102, 102}), "button");
    EXPECT_EQ(layout.hitTest({10, 10}), "card");
    EXPECT_EQ(layout.hitTest({-5, 10}), "");
    ASSERT_EQ(layout.frames().size(), 3u);
    EXPECT_EQ(layout.frames().front().id, "tile");
}

// One stack shared by places of other fonts and widths is arranged for each
// as a fresh copy of it is, in one layout and in the next ones at other sizes.
TEST(KitLayout, ASharedStackIsArrangedForEachPlaceItHas)
{
    const auto stack = [] {
        return HStack({Text("Wind"), Spacer(), Text("12 km/h"), Capsule().fill(QColor(Qt::white)).frame({.width = 20, .height = 4})})
            .spacing(6);
    };
    const View shared = stack();
    const auto tile = [](View a, View b, View c) {
        // c narrower, then a and b at one proposal in two fonts.
        return VStack({VStack({c}).font(Font::system(18)).frame({.width = 90, .height = 30}).id("c"),
                       VStack({a}).font(Font::system(10)).frame({.width = 140, .height = 30}).id("a"),
                       VStack({b}).font(Font::system(18)).frame({.width = 140, .height = 30}).id("b")})
            .foreground(QColor(Qt::white));
    };
    Layout kept, fresh;
    for (const QSizeF size : {kTile, QSizeF(150, 120), kTile}) {
        kept.run(tile(shared, shared, shared), size);
        fresh.run(tile(stack(), stack(), stack()), size);
        for (const char* id : {"a", "b", "c"})
            expectRect(kept, id, *fresh.frame(id), id);
        EXPECT_TRUE(paint(kept) == paint(fresh)) << size.width();
    }
}

// A stack measured and then given another spacing on a copy: the copy
// measures afresh, not with the sizes the original kept.
TEST(KitLayout, AStackChangedAfterMeasuringLaysOutAsAFreshOne)
{
    const auto row = [] { return HStack({Rect().frame(30, 10), Rect().frame(30, 10)}).spacing(4); };
    const auto measured = row();
    Layout before;
    before.run(measured.fixedSize().id("row"), kTile);
    ASSERT_EQ(before.frame("row")->width(), 64);
    Layout changed, fresh;
    changed.run(measured.spacing(20).fixedSize().id("row"), kTile);
    fresh.run(row().spacing(20).fixedSize().id("row"), kTile);
    EXPECT_EQ(changed.frame("row")->width(), 80);
    EXPECT_EQ(*changed.frame("row"), *fresh.frame("row"));
}

// Stacks, padding and frames move the painter only on the way to what
// draws: each canvas still sees the painter placed at its frame, a turn
// above it included, and a curved clip's mask lies where its content is.
TEST(KitLayout, WhatDrawsSeesThePainterAtItsFrame)
{
    std::map<QString, QTransform> seen;
    const auto canvas = [&](const char* id, qreal w, qreal h) {
        return Canvas([&seen, id](QPainter& p, const QRectF&) { seen[id] = p.worldTransform(); }).frame(w, h).id(id);
    };
    Layout layout;
    layout.run(VStack({canvas("a", 30, 10),
                       HStack({canvas("b", 20, 10), VStack({canvas("c", 20, 10)}).padding(1.3)}).spacing(3.3).padding(5.7),
                       VStack({canvas("d", 30, 10)}).padding(2.2).rotation(90),
                       canvas("e", 30, 10)})
                   .spacing(2.1)
                   .padding(7.9),
               kTile);
    QImage image(QSize(408, 408), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.scale(2, 2);
    p.translate(0.25, 0.5);
    const QTransform before = p.worldTransform();
    layout.paint(p);
    EXPECT_EQ(p.worldTransform(), before);
    p.end();
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        ASSERT_TRUE(seen.count(id)) << id;
        const QRectF frame = *layout.frame(id);
        const QPointF centre = seen[id].map(QPointF(frame.width() / 2, frame.height() / 2));
        const QPointF want = before.map(frame.center());
        EXPECT_NEAR(centre.x(), want.x(), 1e-9) << id;
        EXPECT_NEAR(centre.y(), want.y(), 1e-9) << id;
        EXPECT_EQ(seen[id].isRotating(), QString(id) == "d") << id;
    }

    const auto clipped = [](View content) { return content.frame(40, 40).clipShape(Shape::circle()).padding(10.5); };
    Layout whole, rows;
    whole.run(clipped(Color(Qt::red)), kTile);
    rows.run(clipped(VStack({Color(Qt::red).frame(40, 20), Color(Qt::red).frame(40, 20)}).spacing(0)), kTile);
    const QImage a = paint(whole), b = paint(rows);
    EXPECT_EQ(a.pixel(102, 102), QColor(Qt::red).rgba()); // laid in the middle of the tile
    EXPECT_TRUE(a == b);
}

TEST(KitText, RowAlignsFirstBaselinesAcrossFontSizes)
{
    Layout layout;
    for (VAlign align : {VAlign::FirstTextBaseline, VAlign::LastTextBaseline}) {
        layout.run(HStack({Text("HE").font(Font::system(40)).id("big"), Text("HE").font(Font::system(12)).id("small"),
                           Rect().frame(6, 6).id("box")})
                       .alignment(align),
                   kTile);
        const QImage image = paint(layout);
        const int big = lowestInkRow(image, *layout.frame("big"));
        const int small = lowestInkRow(image, *layout.frame("small"));
        ASSERT_GT(big, 0);
        EXPECT_NEAR(big, small, 1);
        // A view without text sits on the baseline with its bottom edge.
        EXPECT_NEAR(layout.frame("box")->bottom(), big + 1, 1.5);
        EXPECT_GT(layout.frame("small")->y(), layout.frame("big")->y() + 10);
    }
}

TEST(KitText, ShrinksToTheMinimumScaleThenTruncates)
{
    const Font font = Font::system(20);
    Layout layout;
    layout.run(Text("Temperature").font(font).lineLimit(1).id("t"), QSizeF(1000, 200));
    const QRectF natural = *layout.frame("t");
    ASSERT_GT(natural.width(), 80);

    // 70 % of the width: shrinks exactly to 70 %.
    layout.run(Text("Temperature").font(font).lineLimit(1).minimumScaleFactor(0.5).id("t")
                   .frame({.width = natural.width() * 0.7}),
               kTile);
    EXPECT_NEAR(layout.frame("t")->width(), natural.width() * 0.7, 0.01);
    EXPECT_NEAR(layout.frame("t")->height(), natural.height() * 0.7, 0.01);
    EXPECT_EQ(layout.textLines("t"), QStringList{"Temperature"});

    // 30 %: stops at the minimum scale and ends with an ellipsis.
    layout.run(Text("Temperature").font(font).lineLimit(1).minimumScaleFactor(0.5).id("t")
                   .frame({.width = natural.width() * 0.3}),
               kTile);
    EXPECT_LE(layout.frame("t")->width(), natural.width() * 0.3 + 0.01);
    EXPECT_NEAR(layout.frame("t")->height(), natural.height() * 0.5, 0.01);
    ASSERT_EQ(layout.textLines("t").size(), 1);
    EXPECT_TRUE(layout.textLines("t").front().endsWith(QChar(0x2026)));

    // Without a minimum scale it truncates at full size.
    layout.run(Text("Temperature").font(font).lineLimit(1).id("t").frame({.width = natural.width() * 0.7}), kTile);
    EXPECT_NEAR(layout.frame("t")->height(), natural.height(), 0.01);
    EXPECT_TRUE(layout.textLines("t").front().endsWith(QChar(0x2026)));
}

TEST(KitText, WrapsWithinTheLineLimit)
{
    Layout layout;
    const View text = Text("one two three four five six").font(Font::system(14)).id("t");
    layout.run(text.frame({.width = 60}), kTile);
    const QStringList all = layout.textLines("t");
    EXPECT_GE(all.size(), 3);
    EXPECT_EQ(all.join(' '), "one two three four five six");

    layout.run(text.lineLimit(2).frame({.width = 60}), kTile);
    const QStringList two = layout.textLines("t");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.front(), all.front());
    EXPECT_TRUE(two.back().endsWith(QChar(0x2026)));

    layout.run(Text("first\nsecond").id("t"), kTile);
    EXPECT_EQ(layout.textLines("t"), (QStringList{"first", "second"}));
}

TEST(KitText, AWordTooWideForItsLineIsCutShortNotBroken)
{
    Layout layout;
    const QString words = "Copied https://www.example.org/a/long/path from Mail";
    const QStringList source = words.split(' ');
    struct Case {
        int lines;
        Truncation mode;
    };
    for (const Case c : {Case{3, Truncation::Tail}, Case{4, Truncation::Middle}, Case{0, Truncation::Tail}}) {
        layout.run(Text(words).font(Font::system(14)).lineLimit(c.lines).truncationMode(c.mode).id("t").frame(
                       {.width = 90, .height = 80}),
                   kTile);
        const QStringList lines = layout.textLines("t");
        ASSERT_GE(lines.size(), 2) << c.lines;
        EXPECT_EQ(lines.front(), "Copied");
        // Each line is whole words of the text, or one word cut with an ellipsis.
        for (const QString& line : lines) {
            if (line.contains(QChar(0x2026)))
                continue;
            for (const QString& word : line.split(' '))
                EXPECT_TRUE(source.contains(word)) << c.lines << ' ' << line.toStdString();
        }
        EXPECT_LE(layout.frame("t")->width(), 90.01);
    }
    layout.run(Text(words).font(Font::system(14)).lineLimit(3).truncationMode(Truncation::Middle).id("t").frame(
                   {.width = 90}),
               kTile);
    const QString url = layout.textLines("t").value(1);
    EXPECT_TRUE(url.startsWith("http") && url.endsWith("path") && url.contains(QChar(0x2026))) << url.toStdString();
}

TEST(KitText, TextGetsItsIdealWidthBeforeTheSpacer)
{
    Layout layout;
    layout.run(HStack({Text("Wednesday").id("t"), Spacer(), Text("12").id("n")}).padding(12), kTile);
    const QRectF t = *layout.frame("t");
    const QRectF n = *layout.frame("n");
    EXPECT_DOUBLE_EQ(t.x(), 12);
    EXPECT_NEAR(n.right(), 192, 0.01);
    EXPECT_EQ(layout.textLines("t"), QStringList{"Wednesday"});
}

TEST(KitText, StylingIsInheritedAndTheInnermostWins)
{
    Layout layout;
    layout.run(Text("Ag").font(Font::system(30)).id("alone"), kTile);
    const QRectF alone = *layout.frame("alone");
    layout.run(VStack({Text("Ag").id("inherited"), Text("Ag").font(Font::system(10)).id("inner")}).font(Font::system(30)),
               kTile);
    EXPECT_NEAR(layout.frame("inherited")->height(), alone.height(), 0.01);
    EXPECT_LT(layout.frame("inner")->height(), alone.height() / 2);
    // A scale factor set on a container reaches the text inside.
    layout.run(VStack({Text("Temperature").lineLimit(1).id("t")}).minimumScaleFactor(0.5).frame({.width = 50}), kTile);
    EXPECT_FALSE(layout.textLines("t").front().endsWith(QChar(0x2026)));
}

// Styling chained on a view just built shares one node; it must lay out
// and paint as the same styling nested node by node, the innermost of each
// kind winning, and a foreground laid across the bounds keeping its span.
TEST(KitText, ChainedStylingLaysOutAndPaintsAsNestedStyling)
{
    using Styling = std::function<View(View&&)>;
    const auto font = [](qreal size) { return Styling([=](View&& v) { return std::move(v).font(Font::system(size)); }); };
    const auto lines = [](int n) { return Styling([=](View&& v) { return std::move(v).lineLimit(n); }); };
    const auto colour = [](QColor c) { return Styling([=](View&& v) { return std::move(v).foreground(c); }); };
    const Fill across = Fill::linear({QColor("#ffe08a"), QColor("#ff6f61")}, Unit::Leading, Unit::Trailing);
    const Styling span = [&](View&& v) { return std::move(v).foregroundAcross(across); };
    const Styling shrink = [](View&& v) { return std::move(v).minimumScaleFactor(0.6); };
    const Styling centre = [](View&& v) { return std::move(v).multilineTextAlignment(TextAlign::Center); };
    struct Case {
        const char* name;
        View content;
        std::vector<Styling> steps;
        qreal width;
    };
    const std::vector<Case> cases = {
        {"shrunk and cut", Text("Temperature outside"), {font(20), colour(Qt::darkBlue), lines(1), shrink}, 90},
        {"innermost wins", Text("A long line of words to wrap"), {lines(1), font(9), lines(3), font(24), colour(Qt::red)}, 80},
        {"span over a row", HStack({Text("12"), Text("°C").font(Font::system(14))}), {font(30), span}, 0},
        {"plain inside a span", Text("Across"), {colour(Qt::red), span, font(26)}, 0},
        {"span inside a plain one", Text("Across"), {font(26), span, colour(Qt::red)}, 0},
        {"centred lines", Text("one two three four five"), {centre, font(15), lines(0)}, 70},
    };
    for (const Case& c : cases) {
        View chained = c.content, nested = c.content;
        for (const Styling& step : c.steps) {
            chained = step(std::move(chained));
            const View held = nested; // held twice: each styling gets a node of its own
            nested = step(View(held));
        }
        // The chain shares one node over the content.
        ASSERT_EQ(chained.node()->kind, Node::Kind::Env) << c.name;
        EXPECT_EQ(static_cast<const WrapNode&>(*chained.node()).content.node(), c.content.node()) << c.name;
        const auto place = [&](const View& v) { return c.width > 0 ? v.frame({.width = c.width}).id("v") : v.id("v"); };
        Layout a, b;
        a.run(place(chained), kTile);
        b.run(place(nested), kTile);
        EXPECT_EQ(*a.frame("v"), *b.frame("v")) << c.name;
        EXPECT_EQ(a.textLines("v"), b.textLines("v")) << c.name;
        EXPECT_TRUE(paint(a) == paint(b)) << c.name;
    }
}

// A view held elsewhere keeps its styling when another is chained onto it;
// one laid out before takes the new styling in its measures.
TEST(KitText, StylingAViewHeldElsewhereOrMeasuredBeforeShowsTheNewStyling)
{
    View base = Text("Ag").font(Font::system(30));
    const View kept = base;
    const View red = std::move(base).foreground(Qt::red).font(Font::system(10));
    Layout fresh, held, restyled, redFresh;
    fresh.run(Text("Ag").font(Font::system(30)).id("v"), kTile);
    held.run(kept.id("v"), kTile);
    restyled.run(red.id("v"), kTile);
    redFresh.run(Text("Ag").font(Font::system(30)).foreground(Qt::red).id("v"), kTile);
    EXPECT_TRUE(paint(held) == paint(fresh));
    EXPECT_EQ(*restyled.frame("v"), *fresh.frame("v")); // the inner 30 points win
    EXPECT_TRUE(paint(restyled) == paint(redFresh));

    View wrapped = Text("Temperature outside").font(Font::system(20));
    {
        Layout once;
        once.run(wrapped.frame({.width = 90}).id("v"), kTile);
        ASSERT_GT(once.textLines("v").size(), 1); // wrapped: measured at two lines
    }
    wrapped = std::move(wrapped).lineLimit(1);
    Layout again, built;
    again.run(wrapped.frame({.width = 90}).id("v"), kTile);
    built.run(Text("Temperature outside").font(Font::system(20)).lineLimit(1).frame({.width = 90}).id("v"), kTile);
    EXPECT_EQ(again.textLines("v").size(), 1);
    EXPECT_EQ(*again.frame("v"), *built.frame("v"));
    EXPECT_TRUE(paint(again) == paint(built));
}

// A text leaves the painter its font and pen, as QPainter::setFont and
// setPen leave them, whatever painter drew a text of that font before and
// whatever the painter held.
TEST(KitText, ATextGivesEachPainterItsFontAndPen)
{
    struct Seen {
        int pixelSize = 0;
        QColor pen;
    };
    Seen seen;
    const auto tree = [&](QColor colour) {
        return VStack({Text("1274").foreground(colour),
                       Canvas([&](QPainter& p, const QRectF&) { seen = {p.font().pixelSize(), p.pen().color()}; })
                           .frame({.height = 4})})
            .font(Font::system(20));
    };
    Layout red, blue;
    red.run(tree(Qt::red), kTile);
    blue.run(tree(Qt::blue), kTile);
    QImage a(kTile.toSize(), QImage::Format_ARGB32_Premultiplied), b = a;
    QPainter pa(&a), pb(&b);
    const auto expect = [&](QColor colour, const char* where) {
        EXPECT_EQ(seen.pixelSize, 20) << where;
        EXPECT_EQ(seen.pen, colour) << where;
    };
    red.paint(pa);
    expect(Qt::red, "first painter");
    red.paint(pb);
    expect(Qt::red, "second painter, after the first");
    pb.setFont(QFont(QStringLiteral("serif"), 30));
    pb.setPen(Qt::green);
    red.paint(pb);
    expect(Qt::red, "a painter given another font and pen");
    blue.paint(pa);
    expect(Qt::blue, "another colour");
    red.paint(pa);
    expect(Qt::red, "the first colour again");
}

// New digits of the same width take a laid-out text's place: the picture is
// the one a fresh layout of the new text paints, at full size and shrunk;
// another width, an absent text, or one laid in another font changes nothing.
TEST(KitText, AKeptTextMeasuresAtEachSizeAsAFreshOne)
{
    // A text measured before answers later proposals from its kept lines
    // where they fit whole or leave no room: each size it is then laid at
    // gives the frame and lines a text never measured gets there.
    const std::function<View()> texts[] = {
        [] { return Text("Berlin").font(Font::headline()); },
        [] { return Text("Two\nlines").font(Font::system(13.5)); },
        [] { return Text("A long reading that wraps at a narrow width").font(Font::caption()); },
        [] { return Text("21°").font(Font::system(46, Weight::Semibold)).lineLimit(1).minimumScaleFactor(0.5); },
        [] { return Text("H 24° L 12°").font(Font::caption()).lineLimit(2).minimumScaleFactor(0.7); },
    };
    const QSizeF sizes[] = {{0, 0}, {3, 50}, {9, 9}, {40, 100}, {200, 14}, {200, 200}, {1000, 1000}};
    const auto exact = [](const QRectF& a, const QRectF& b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    };
    for (size_t t = 0; t < std::size(texts); ++t) {
        for (const QSizeF& first : sizes) {
            const View kept = texts[t]().id("t");
            Layout warm;
            warm.run(kept, first);
            for (const QSizeF& then : sizes) {
                Layout again, fresh;
                again.run(kept, then);
                fresh.run(texts[t]().id("t"), then);
                const QRectF a = *again.frame("t"), b = *fresh.frame("t");
                EXPECT_TRUE(exact(a, b)) << t << " from " << first.width() << "x" << first.height() << " at "
                                         << then.width() << "x" << then.height();
                EXPECT_EQ(again.textLines("t"), fresh.textLines("t")) << t;
            }
        }
    }
}

TEST(KitText, RetextGivesNewDigitsOfTheSameWidthInPlace)
{
    const Font mono = Font::system(22, Weight::Semibold).monospacedDigit();
    const auto body = [&](const QString& number, qreal width) {
        return HStack({Text("in").font(Font::system(11)).id("label"),
                       Text(number).font(mono).lineLimit(1).minimumScaleFactor(0.5).id("n").frame({.width = width})})
            .spacing(4);
    };
    for (const qreal width : {150.0, 70.0}) {
        Layout kept;
        kept.run(body("12:34:56", width), kTile);
        ASSERT_TRUE(kept.retext("12:34:56", "12:35:07", mono)) << width;
        EXPECT_EQ(kept.textLines("n"), QStringList{"12:35:07"});
        Layout fresh;
        fresh.run(body("12:35:07", width), kTile);
        EXPECT_TRUE(paint(kept) == paint(fresh)) << width;
    }

    Layout layout;
    layout.run(body("12:34:56", 150), kTile);
    const QImage before = paint(layout);
    struct Refused {
        const char* from;
        const char* to;
        Font font;
    };
    for (const Refused& c : {Refused{"12:34:56", "12:34:5", mono}, Refused{"12:34:56", "WW:WW:WW", mono},
                             Refused{"99:99:99", "12:34:56", mono}, Refused{"12:34:56", "12:35:07", Font::system(30)}}) {
        EXPECT_FALSE(layout.retext(c.from, c.to, c.font)) << c.from << " -> " << c.to;
        EXPECT_EQ(layout.textLines("n"), QStringList{"12:34:56"});
    }
    EXPECT_TRUE(paint(layout) == before);
}

// One text node laid in two fonts, and again after another proposal, is
// measured in the font and at the width it is given each time: what a text
// keeps between measures never answers for another font.
TEST(KitText, ASharedTextIsMeasuredInEachFontItIsGiven)
{
    const View shared = Text("one two three four");
    const auto row = [](View a, View b) {
        return VStack({VStack({a}).font(Font::system(10)).id("a"), VStack({b}).font(Font::system(24)).id("b"),
                       VStack({b}).font(Font::system(24)).frame({.width = 50}).id("c")});
    };
    Layout kept, fresh;
    kept.run(row(shared, shared), kTile);
    fresh.run(row(Text("one two three four"), Text("one two three four")), kTile);
    for (const char* id : {"a", "b", "c"}) {
        expectRect(kept, id, *fresh.frame(id), id);
        EXPECT_EQ(kept.textLines(id), fresh.textLines(id)) << id;
    }
    EXPECT_GT(kept.textLines("c").size(), 1);
    EXPECT_TRUE(paint(kept) == paint(fresh));
}

// Every field of the styling a size was measured in tells it apart: 15 points
// with a hair of negative tracking once folded into the same number as 13
// points, and the shared text took the smaller font's size.
TEST(KitText, ASizeIsMeasuredAgainInAnyOtherStyling)
{
    const Font collided = Font::system(15).tracking(std::bit_cast<double>(0xbe86c00000000000ull)); // -1.7e-7
    const View shared = Text("Quorvane");
    const auto row = [&](View a, View b) {
        return ZStack({VStack({a}).font(Font::body()).id("a"), VStack({b}).font(collided).id("b")});
    };
    Layout kept, fresh;
    kept.run(row(shared, shared), kTile);
    fresh.run(row(Text("Quorvane"), Text("Quorvane")), kTile);
    for (const char* id : {"a", "b"})
        expectRect(kept, id, *fresh.frame(id), id);
    EXPECT_GT(kept.frame("b")->width(), kept.frame("a")->width() + 1);
}

// Fonts asked for in turn, including two sizes that share one Qt font at
// different scales, answer as when each is asked for first.
TEST(KitText, FontsAskedForInTurnKeepTheirOwnMetrics)
{
    const Font fonts[] = {Font::system(12.4), Font::system(12.4, Weight::Bold), Font::system(12),
                          Font::system(12).monospacedDigit(), Font::system(30, Weight::Regular, Design::Serif)};
    struct Seen {
        qreal scale, ascent, descent, leading, advance;
    };
    const auto look = [](const Font& f) {
        const ResolvedFont rf = resolveFont(f);
        return Seen{rf.scale, rf.ascent, rf.descent, rf.leading, textAdvance(rf, "Width 0123", f.isMonospacedDigit())};
    };
    std::vector<Seen> first;
    for (const Font& f : fonts)
        first.push_back(look(f));
    EXPECT_NE(first[0].advance, first[1].advance);
    EXPECT_NE(first[1].scale, first[2].scale);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(fonts); ++i) {
            const size_t k = round ? std::size(fonts) - 1 - i : i;
            const Seen again = look(fonts[k]);
            EXPECT_EQ(again.scale, first[k].scale) << k;
            EXPECT_EQ(again.ascent, first[k].ascent) << k;
            EXPECT_EQ(again.descent, first[k].descent) << k;
            EXPECT_EQ(again.leading, first[k].leading) << k;
            EXPECT_EQ(again.advance, first[k].advance) << k;
        }
    }
}

// A kept shaped line draws the pixels QPainter::drawText draws, the first
// time and from the cache: across sizes, weights, tracking, fallback glyphs,
// fractional scales and places, a turned painter, gradient pens, lines below
// the first, and the lines it leaves to drawText (tabs, off-grid baselines).
TEST(KitText, AKeptShapedLineDrawsWhatDrawTextDraws)
{
    const QString texts[] = {"12.3 KB/s", "Wednesday 21", "ffi fl \u00c6 \u00df", "H 24\u00b0 \u2013 \u2026", "a\tb", "W"};
    const Font fonts[] = {Font::system(10), Font::system(13, Weight::Bold), Font::system(22.6).tracking(1.5),
                          Font::system(40, Weight::Light, Design::Serif), Font::system(90, Weight::Semibold)};
    QLinearGradient gradient(0, 0, 0, 40);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::red);
    const auto draw = [&](bool kept, const ResolvedFont& rf, const QString& text, qreal k, qreal x, int line, int look) {
        QImage image(220, 140, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Twice the size on a picture of twice the pixels: glyphs this large
        // are filled as outlines, not drawn from the glyph cache.
        if (k == 2.0)
            p.scale(2, 2);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.translate(5.25, 3.5);
        if (look == 2)
            p.rotate(7);
        p.scale(k, k);
        p.setFont(*rf.font);
        p.setPen(look == 1 ? QPen(QBrush(gradient), 0) : QPen(QColor(255, 255, 255, 200)));
        const qreal y = rf.ascentPx + (rf.ascentPx + rf.descentPx + rf.leadingPx) * line + (look == 3 ? 0.3 : 0);
        if (kept)
            drawTextLine(p, rf, text, QPointF(x, y));
        else
            p.drawText(QPointF(x, y), text);
        return image;
    };
    for (const Font& font : fonts) {
        const ResolvedFont rf = resolveFont(font);
        for (const QString& text : texts) {
            for (const qreal k : {1.0, 0.9583333, 0.7, 2.0}) {
                for (const qreal x : {0.0, 3.71}) {
                    for (int look = 0; look < 4; ++look) {
                        const int line = look == 1 ? 2 : 0;
                        const QImage want = draw(false, rf, text, k, x, line, look);
                        for (int round = 0; round < 2; ++round) {
                            ASSERT_TRUE(draw(true, rf, text, k, x, line, look) == want)
                                << text.toStdString() << " size " << font.size() << " scale " << k << " x " << x
                                << " look " << look << " round " << round;
                        }
                    }
                }
            }
        }
    }
}

// A line drawn again where it was drawn before is blended from the coverage
// kept from Qt's drawing: over clear, opaque and translucent pixels it must
// leave Qt's own drawText's pixels. Where that cannot hold (glyphs sharing a
// pixel, a clip, a turn, glyphs filled as outlines) Qt draws it.
TEST(KitText, ALineDrawnAgainFromItsCoverageIsQtsOwnDrawing)
{
    struct Case {
        const char* name;
        Font font;
        QString text;
        QColor pen;
        QPointF at;
        int painter; // 0 upright, 1 twice the pixels, 2 scaled 0.7, 3 turned, 4 clipped through the line,
                     // 5 clipped around it, 6 clipped to a rounded shape around it, 7 clipped to the picture
        Qt::LayoutDirection direction;
        bool keeps;
        int width = 300; // of the picture
    };
    // `grey` premultiplies to another level at eight bits a channel than at Qt's sixteen.
    const QColor white(Qt::white), dim(255, 255, 255, 160), green(40, 200, 90), ink(10, 20, 30, 200),
        grey(229, 229, 229, 152);
    const Case cases[] = {
        {"label", Font::system(10), "Received today", white, {5, 40}, 0, Qt::LeftToRight, true},
        {"figure", Font::system(20, Weight::Bold), "12.3 KB/s", green, {5.3, 40}, 0, Qt::LeftToRight, true},
        {"translucent", Font::system(13), "eth0 H 24\u00b0 \u2013 \u2026", dim, {3.71, 40.25}, 0, Qt::LeftToRight, true},
        {"dark translucent", Font::system(13, Weight::Semibold), "Wednesday 21", ink, {0.5, 40.5}, 0, Qt::LeftToRight, true},
        {"faint", Font::system(11), "CPU 45 %", QColor(200, 40, 90, 3), {7.9, 40}, 0, Qt::LeftToRight, true},
        {"tracked", Font::system(22.6).tracking(1.5), "Berlin", grey, {2.2, 44}, 0, Qt::LeftToRight, true},
        {"monospaced", Font::system(30, Weight::Light, Design::Monospaced), "09:41", dim, {1.1, 50}, 0, Qt::LeftToRight, true},
        {"twice the pixels", Font::system(13), "3.4 MB/s", white, {2.6, 20}, 1, Qt::LeftToRight, true},
        {"scaled", Font::system(17), "Sunrise 06:12", green, {4, 40}, 2, Qt::LeftToRight, true},
        {"right to left", Font::system(13), "\u05e9\u05dc\u05d5\u05dd 12", white, {9.4, 40}, 0, Qt::RightToLeft, true},
        {"missing glyph", Font::system(13), "A \U0001fb8f 7", white, {4, 40}, 0, Qt::LeftToRight, true},
        {"glyphs sharing pixels", Font::system(10), "rtyjfg", white, {5.3, 40}, 0, Qt::LeftToRight, false},
        {"turned", Font::system(13), "12.3 KB/s", white, {5, 40}, 3, Qt::LeftToRight, false},
        {"clipped through", Font::system(13), "12.3 KB/s", white, {5, 40}, 4, Qt::LeftToRight, false},
        {"clipped around", Font::system(13), "12.3 KB/s", white, {6, 41}, 5, Qt::LeftToRight, true},
        {"clipped to a shape", Font::system(13), "12.3 KB/s", white, {5, 40}, 6, Qt::LeftToRight, false},
        {"outlines", Font::system(60, Weight::Bold), "21\u00b0", white, {5, 70}, 0, Qt::LeftToRight, false},
        {"clipped to its picture", Font::system(13), "Wired", dim, {0.2, 40}, 7, Qt::LeftToRight, true},
        {"cut by the picture's edge", Font::system(13), "Upload 1.2 MB/s", white, {250.3, 40}, 0, Qt::LeftToRight,
         true},
        {"the same place on a wider picture", Font::system(13), "Upload 1.2 MB/s", white, {250.3, 40}, 0,
         Qt::LeftToRight, true, 360},
    };
    // Clear, opaque and translucent pixels of every level.
    const auto under = [](int kind, int width) {
        QImage image(width, 110, QImage::Format_ARGB32_Premultiplied);
        quint32 seed = 12345u + quint32(kind);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const quint32 a = kind == 0 ? 0 : kind == 1 ? 255 : seed >> 24;
                const quint32 r = (seed >> 8 & 255) * a / 255, g = (seed >> 16 & 255) * a / 255, b = (seed & 255) * a / 255;
                row[x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
        return image;
    };
    for (const Case& c : cases) {
        const ResolvedFont rf = resolveFont(c.font);
        const auto draw = [&](bool kept, int kind) {
            QImage image = under(kind, c.width);
            QPainter p(&image);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            p.setLayoutDirection(c.direction);
            if (c.painter == 1)
                p.scale(2, 2);
            else if (c.painter == 2)
                p.scale(0.7, 0.7);
            else if (c.painter == 3)
                p.rotate(4);
            else if (c.painter == 4)
                p.setClipRect(QRect(0, 0, 40, 110));
            else if (c.painter == 5)
                p.setClipRect(QRectF(0.5, 0, 299, 110));
            else if (c.painter == 7)
                p.setClipRect(image.rect());
            if (c.painter == 6) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(0, 0, 300, 110), 30, 30);
                p.setClipPath(shape);
            }
            p.setFont(*rf.font);
            p.setPen(c.pen);
            if (kept)
                drawTextLine(p, rf, c.text, c.at);
            else
                p.drawText(c.at, c.text);
            return image;
        };
        const int before = keptTextLines();
        for (int kind = 0; kind < 3; ++kind) {
            const QImage want = draw(false, kind);
            for (int round = 0; round < 3; ++round)
                ASSERT_TRUE(draw(true, kind) == want) << c.name << " over " << kind << " round " << round;
        }
        // Seen once, then taken and laid at every later drawing.
        EXPECT_EQ(keptTextLines() - before, c.keeps ? 8 : 0) << c.name;
    }
}

// Once the laid lines and symbols and Qt's engines are let go, texts
// draw Qt's very pixels again, on the main thread and the paint pool's, and
// a font the caller still holds draws as it did; the lines are no longer
// kept (the first drawing after is Qt's own again).
TEST(KitText, TextsLetGoDrawAsBeforeOnEveryThread)
{
    const Font fonts[] = {Font::system(11, Weight::Semibold), Font::system(17.5).tracking(0.5)};
    const QFont held(QStringLiteral("DejaVu Sans"), 12);
    const auto draw = [&] {
        QImage image(220, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        qreal y = 20;
        for (const Font& font : fonts) {
            const ResolvedFont rf = resolveFont(font);
            p.setFont(*rf.font);
            p.setPen(QColor(255, 255, 255, 220));
            drawTextLine(p, rf, QStringLiteral("Wednesday 21 \u2013 12.3 KB/s"), QPointF(3.5, y));
            y += 30;
        }
        p.setFont(held);
        p.drawText(QPointF(3, y), QStringLiteral("held 09:41"));
        SymbolLibrary::instance().draw(p, QStringLiteral("cloud.sun.rain.fill"), QRectF(180, 10, 30, 30), QBrush(Qt::white));
        return image;
    };
    const auto inPool = [&] {
        QImage out;
        QThreadPool::globalInstance()->start([&] { out = draw(); });
        QThreadPool::globalInstance()->waitForDone();
        return out;
    };
    const QImage want = draw(), wantInPool = inPool();
    ASSERT_TRUE(draw() == want);
    const int kept = keptTextLines();
    ASSERT_TRUE(draw() == want);
    ASSERT_EQ(keptTextLines() - kept, 2) << "the lines drawn a third time are laid from their coverage";
    for (int round = 0; round < 2; ++round) {
        letGoOfTexts();
        QThreadPool::globalInstance()->waitForDone();
        const int before = keptTextLines();
        EXPECT_TRUE(draw() == want) << "round " << round;
        EXPECT_EQ(keptTextLines(), before) << "round " << round;
        EXPECT_TRUE(inPool() == wantInPool) << "round " << round;
        EXPECT_TRUE(inPool() == wantInPool) << "round " << round;
    }
    EXPECT_TRUE(wantInPool == want);
}

// A kept tree whose texts change in place lays out and paints as a fresh tree
// of the new texts, and paints nothing new outside the region it reports.
TEST(KitText, TextsChangedInPlaceLayOutAsAFreshTree)
{
    using Texts = std::map<QString, QString>;
    struct Case {
        const char* name;
        std::function<View(const Texts&)> tree;
        Texts start;
        std::vector<Texts> steps; // the changes, in turn
    };
    const auto t = [](const Texts& m, const char* id) { return Text(m.at(id)).id(id); };
    const View pill = Capsule().fill(QColor(Qt::white)).frame({.width = 20, .height = 4});
    const std::vector<Case> cases = {
        {"row: a width grows and shrinks, its neighbours move",
         [&](const Texts& m) {
             return VStack({HStack({t(m, "a"), t(m, "b"), Spacer(), pill}).spacing(6),
                            HStack({Text("Wind"), Spacer(), t(m, "c")})})
                 .padding(12);
         },
         {{"a", "12"}, {"b", "MB/s"}, {"c", "3 km/h"}},
         {{{"a", "1234"}}, {{"a", "5678"}}, {{"a", "7"}, {"c", "12 km/h"}}, {{"b", "KB/s"}}, {{"c", "3 km/h"}}}},
        {"the same sizes: digits of one width, a clock in monospaced digits",
         [&](const Texts& m) {
             return VStack({t(m, "time").font(Font::system(30, Weight::Semibold).monospacedDigit()),
                            HStack({t(m, "day"), Spacer(), pill}), Text("below")})
                 .padding(10);
         },
         {{"time", "12:34:56"}, {"day", "21"}},
         {{{"time", "12:35:07"}}, {{"time", "12:35:08"}, {"day", "22"}}, {{"time", "1:00:00"}}}},
        {"wraps: more and fewer lines push the text below",
         [&](const Texts& m) {
             return VStack({t(m, "w").frame({.width = 90}), Text("below"), pill}).alignment(HAlign::Leading);
         },
         {{"w", "short"}},
         {{{"w", "a much longer text that wraps over lines"}}, {{"w", "two words"}}, {{"w", ""}}, {{"w", "back"}}}},
        {"truncation and shrinking in a narrow frame",
         [&](const Texts& m) {
             return HStack({t(m, "n").lineLimit(1).minimumScaleFactor(0.6), t(m, "u").lineLimit(1)})
                 .frame({.maxWidth = 80})
                 .frame(kTile.width(), kTile.height(), Alignment::TopLeading);
         },
         {{"n", "12"}, {"u", "MB"}},
         {{{"n", "123456789"}}, {{"n", "123456789012345"}, {"u", "kilobytes"}}, {{"n", "4"}}}},
        {"hidden: the other choice of a first fit, shared texts",
         [&](const Texts& m) {
             const View shared = t(m, "s");
             // Shown first where it has no id.
             const View raw = Text(m.at("r"));
             return VStack({HStack({raw, Text("x")}).font(Font::system(16)),
                            FirstThatFits({t(m, "f").font(Font::system(30)), t(m, "f").font(Font::system(12))},
                                          Axes::Horizontal)
                                .frame({.maxWidth = 120}),
                            shared, HStack({shared, Text("x")}).font(Font::system(20)), raw.id("r")});
         },
         {{"f", "fits"}, {"s", "1"}, {"r", "7"}},
         {{{"f", "does not fit at thirty"}}, {{"f", "fits"}, {"s", "22"}}, {{"r", "wider"}}, {{"f", "narrow"}, {"r", "8"}}}},
        {"one text in two fonts at the same proposal, laid again around it",
         [&](const Texts& m) {
             const View s = t(m, "s").lineLimit(1).minimumScaleFactor(0.5);
             return VStack({s.font(Font::system(12)).frame(60, 24), s.font(Font::system(30)).frame(60, 24), t(m, "o")});
         },
         {{"s", "wide one"}, {"o", "1"}},
         {{{"o", "22"}}, {{"o", "333"}}, {{"o", "4"}}}},
        {"under a shadow, over a background",
         [&](const Texts& m) {
             return VStack({t(m, "a").padding(4).background(QColor(Qt::darkBlue), Shape::capsule()),
                            t(m, "b").shadow(QColor(Qt::black), 2, 0, 1)});
         },
         {{"a", "12"}, {"b", "x"}},
         {{{"b", "wider"}}, {{"a", "12345"}}}},
        {"the same sizes: one text under a shadow, one turned, one plain after them",
         [&](const Texts& m) {
             const Font digits = Font::system(20).monospacedDigit();
             return VStack({t(m, "s").font(digits).shadow(QColor(Qt::black), 3, 0, 1),
                            t(m, "r").font(digits).rotation(8), t(m, "p").font(digits)});
         },
         {{"s", "12"}, {"r", "34"}, {"p", "56"}},
         {{{"s", "21"}, {"r", "43"}, {"p", "65"}}, {{"r", "90"}, {"p", "78"}}, {{"p", "11"}}}},
    };
    for (const Case& c : cases) {
        Texts now = c.start;
        Layout kept;
        kept.run(c.tree(now).foreground(QColor(Qt::white)), kTile);
        for (size_t step = 0; step < c.steps.size(); ++step) {
            std::vector<Layout::TextEdit> edits;
            for (const auto& [id, text] : c.steps[step]) {
                edits.push_back({id, text});
                now[id] = text;
            }
            const QImage before = paint(kept);
            const std::optional<QRegion> region = kept.setTexts(edits);
            ASSERT_TRUE(region) << c.name << " step " << step;
            Layout fresh;
            fresh.run(c.tree(now).foreground(QColor(Qt::white)), kTile);
            const auto keptFrames = kept.frames(), freshFrames = fresh.frames();
            ASSERT_EQ(keptFrames.size(), freshFrames.size()) << c.name << " step " << step;
            for (size_t i = 0; i < keptFrames.size(); ++i) {
                EXPECT_EQ(keptFrames[i].id, freshFrames[i].id);
                EXPECT_EQ(keptFrames[i].rect, freshFrames[i].rect) << c.name << " step " << step << " "
                                                                   << freshFrames[i].id.toStdString();
                EXPECT_EQ(kept.textLines(keptFrames[i].id), fresh.textLines(freshFrames[i].id));
            }
            const QImage after = paint(kept);
            EXPECT_TRUE(after == paint(fresh)) << c.name << " step " << step;
            // Outside the region the picture is the one before.
            QImage outside = after, was = before;
            for (QImage* image : {&outside, &was}) {
                QPainter p(image);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : *region)
                    p.fillRect(r, Qt::transparent);
            }
            EXPECT_TRUE(outside == was) << c.name << " step " << step;
        }
    }
}

// A tree laid for one layout alone lets go of its nodes' sizes at its first
// paint, as nothing measures them again, while content the caller also holds
// keeps them for its next layout; a text changed in place afterwards is laid
// as in a fresh tree all the same.
TEST(KitLayout, ATreeOfItsOwnLetsGoOfItsSizesOnceDrawnButNotContentHeldElsewhere)
{
    struct Counted final : Arrangement {
        mutable int asked = 0;
        QSizeF sizeThatFits(qreal, qreal, const std::vector<Child>&) const override
        {
            ++asked;
            return {30, 12};
        }
        std::vector<Place> place(const QSizeF&, const std::vector<Child>&) const override { return {}; }
    };
    const auto sharedCount = std::make_shared<Counted>(), ownCount = std::make_shared<Counted>();
    const View shared = Arranged({}, sharedCount);
    const auto tree = [&](const QString& text) {
        return VStack({shared.frame(40, 20), Arranged({}, ownCount).frame(40, 20), Text(text).id("t")});
    };
    const QString longer = QStringLiteral("a longer text\nof two lines");
    Layout fresh;
    fresh.run(tree(longer), kTile);
    for (const bool drawn : {false, true}) {
        Layout layout;
        layout.run(tree("1"), kTile);
        if (drawn)
            paint(layout);
        const int sharedBefore = sharedCount->asked, ownBefore = ownCount->asked;
        ASSERT_TRUE(layout.setTexts({{"t", longer}}));
        EXPECT_EQ(sharedCount->asked, sharedBefore) << drawn;
        EXPECT_EQ(ownCount->asked > ownBefore, drawn);
        EXPECT_EQ(layout.frame("t"), fresh.frame("t")) << drawn;
        EXPECT_EQ(layout.textLines("t"), fresh.textLines("t")) << drawn;
        EXPECT_TRUE(paint(layout) == paint(fresh)) << drawn;
    }
}

// A text retexted in place keeps what it shows when other texts are changed
// by id later, whether that lays the tree again or not, and an edit back to
// the string it had before the retext is laid.
TEST(KitText, ARetextedTextShowsItsNewStringThroughLaterChangesById)
{
    using Texts = std::map<QString, QString>;
    const Font digits = Font::system(20).monospacedDigit();
    const auto tree = [&](const Texts& m) {
        return VStack({Text(m.at("cpu")).font(digits).id("cpu"), HStack({Text(m.at("ram")).id("ram"), Spacer()}),
                       Text(m.at("net")).font(digits).id("net")})
            .padding(8)
            .foreground(QColor(Qt::white));
    };
    struct Step {
        const char* name;
        std::vector<Layout::TextEdit> edits;
        Texts shows;
    };
    for (const Step& step : {Step{"another width lays the tree again", {{"ram", "12.0/16.0 GB"}},
                                  {{"cpu", "31"}, {"ram", "12.0/16.0 GB"}, {"net", "56"}}},
                             Step{"the same width lays the text alone", {{"net", "78"}},
                                  {{"cpu", "31"}, {"ram", "7.0/16.0 GB"}, {"net", "78"}}},
                             Step{"back to the string before", {{"cpu", "25"}},
                                  {{"cpu", "25"}, {"ram", "7.0/16.0 GB"}, {"net", "56"}}}}) {
        Layout kept;
        kept.run(tree({{"cpu", "25"}, {"ram", "7.0/16.0 GB"}, {"net", "56"}}), kTile);
        // Through a string between, as readings retext a figure again and again.
        ASSERT_TRUE(kept.retext("25", "47", digits));
        ASSERT_TRUE(kept.retext("47", "31", digits));
        ASSERT_TRUE(kept.setTexts(step.edits)) << step.name;
        Layout fresh;
        fresh.run(tree(step.shows), kTile);
        for (const char* id : {"cpu", "ram", "net"})
            EXPECT_EQ(kept.textLines(id), fresh.textLines(id)) << step.name << " " << id;
        EXPECT_TRUE(paint(kept) == paint(fresh)) << step.name;
    }
}

TEST(KitText, TextsChangedInPlaceNeedATextMarkedByTheId)
{
    Layout layout;
    layout.run(HStack({Text("12").id("n"), Text("km").padding(2).id("u")}).id("row"), kTile);
    const QImage before = paint(layout);
    EXPECT_FALSE(layout.setText("missing", "1"));
    EXPECT_FALSE(layout.setText("row", "1")) << "an id on a stack marks no one text";
    EXPECT_EQ(layout.setText("n", "12"), QRegion()) << "the same text repaints nothing";
    EXPECT_TRUE(paint(layout) == before);
    const auto region = layout.setText("u", "miles");
    ASSERT_TRUE(region);
    EXPECT_FALSE(region->isEmpty());
    EXPECT_FALSE((QRegion(0, 0, 204, 204) - *region).isEmpty()) << "only texts moved: their rectangles";
    EXPECT_EQ(layout.textLines("u"), QStringList{"miles"});
    Layout empty;
    EXPECT_FALSE(empty.setText("n", "1"));
}

namespace {

// A moving part at rest whose resting view is one text, as a rolling number is.
class RestingText final : public AnimatedPart {
public:
    explicit RestingText(QString text) : text(std::move(text)) {}
    View resting() const override { return Text(text).font(Font::system(22).monospacedDigit()).lineLimit(1); }
    bool movingAt(double) const override { return false; }
    void paintAt(QPainter&, const QRectF&, const Env&, double) const override {}
    QString text;
};

} // namespace

// A text growing or shrinking by a digit inside wrappers that paint nothing
// of their own repaints the moved leaves' old and new places, not the tile;
// what the kept pixels and that repaint show is a fresh layout's picture.
TEST(KitText, ATextOfAnotherWidthInsideWrappersRepaintsOnlyWhatMoved)
{
    using Texts = std::map<QString, QString>;
    struct Case {
        const char* name;
        std::function<View(const Texts&)> tree;
        qreal cullMargin;
        bool whole; // the tile repaints whole
    };
    const auto number = [](const Texts& m) {
        return Animated(std::make_shared<RestingText>(m.at("n"))).id("n");
    };
    const auto dot = [] {
        return Canvas([](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::red); }).frame(8, 8);
    };
    const std::vector<Case> cases = {
        {"a moving part's text in padding and a frame",
         [&](const Texts& m) {
             return VStack({HStack({number(m).padding(3).frame({.minWidth = 20}), Text("%")}), Text("below")})
                 .padding(10);
         },
         0, false},
        {"a text in a centred stack moves its neighbours",
         [&](const Texts& m) {
             return HStack({Text("cpu"), Text(m.at("n")).id("n").padding(2), Text("MB")}).spacing(4).frame(200, 40);
         },
         0, false},
        {"a drawing beside it moves", [&](const Texts& m) { return HStack({number(m), dot()}); }, 4, true},
        {"under a shadow the text reaches elsewhere",
         [&](const Texts& m) { return HStack({Text(m.at("n")).id("n"), Text("x")}).shadow(QColor(Qt::black), 3, 0, 1); },
         0, true},
    };
    const std::vector<QString> steps = {"7", "17", "100", "9", "42"};
    for (const Case& c : cases) {
        Texts now{{"n", "42"}};
        Layout kept;
        kept.setCullMargin(c.cullMargin);
        kept.run(c.tree(now).foreground(QColor(Qt::white)), kTile);
        for (const QString& text : steps) {
            const std::string where = std::string(c.name) + " to " + text.toStdString();
            QImage shown = paint(kept);
            now["n"] = text;
            const std::optional<QRegion> region = kept.setTexts({{"n", text}});
            ASSERT_TRUE(region) << where;
            EXPECT_EQ((QRegion(0, 0, 204, 204) - *region).isEmpty(), c.whole) << where;
            // Kept pixels, the region cleared and painted again within it.
            {
                QPainter p(&shown);
                p.setClipRegion(*region);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(shown.rect(), Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                kept.paint(p);
            }
            Layout fresh;
            fresh.run(c.tree(now).foreground(QColor(Qt::white)), kTile);
            EXPECT_EQ(kept.frame("n"), fresh.frame("n")) << where;
            EXPECT_TRUE(shown == paint(fresh)) << where;
        }
    }
}

// Texts in a row in one font, a canvas between that sets a font of its own,
// digits drawn one by one in the painter's font, and a canvas drawing in the
// font the last text left: painted as a painter's last use the tree draws as
// one that puts the painter back, and that one leaves the painter as it was.
TEST(KitLayout, PaintedAsThePaintersLastUseItDrawsAsWhenThePainterIsPutBack)
{
    const Font big = Font::system(18), small = Font::system(11);
    const auto inheritedText = [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::black);
        p.drawText(r.bottomLeft() - QPointF(0, 2), QStringLiteral("in"));
    };
    Layout layout;
    layout.run(VStack({Text("12:30").font(big), Text("12:31").font(big),
                       Canvas([](QPainter& p, const QRectF& r) {
                           QFont f(QStringLiteral("Sans"));
                           f.setPixelSize(25);
                           p.setFont(f);
                           p.drawText(r.bottomLeft(), QStringLiteral("W"));
                       }).frame(60, 30),
                       Text("12:32").font(big), Text("Aa").font(small), Text("1017").font(big.monospacedDigit()),
                       Canvas(inheritedText).frame(60, 20), Text("1017").font(small.monospacedDigit()),
                       Text("1017").font(big.monospacedDigit()), Canvas(inheritedText).frame(60, 20)})
                   .spacing(2),
               kTile);

    QImage last(kTile.toSize(), QImage::Format_ARGB32_Premultiplied);
    last.fill(Qt::transparent);
    {
        QPainter p(&last);
        layout.paintAsLast(p);
    }
    QImage putBack(kTile.toSize(), QImage::Format_ARGB32_Premultiplied);
    putBack.fill(Qt::transparent);
    QPainter p(&putBack);
    QFont before(QStringLiteral("Serif"));
    before.setPixelSize(9);
    p.setFont(before);
    p.setBrush(Qt::red);
    const QFont font = p.font();
    const QPainter::RenderHints hints = p.renderHints();
    layout.paint(p);
    EXPECT_EQ(p.font(), font);
    EXPECT_EQ(p.font().resolveMask(), font.resolveMask());
    EXPECT_EQ(p.renderHints(), hints);
    EXPECT_EQ(p.brush(), QBrush(Qt::red));
    p.end();
    QImage blank(kTile.toSize(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_NE(last, blank);
    EXPECT_TRUE(last == putBack);
}
