#include "host/TileContentShadow.h"

#include "support/PaintWithoutPool.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace qv;

void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace {

int worstLevel(const QImage& a, const QImage& b);

// A card whose colour and width the test changes, with a dot that may move on it.
class Card : public QWidget {
public:
    QColor color = Qt::white;
    int width = 40;
    int left = 10;
    std::optional<QPoint> dot;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(left, 10, width, 40), color);
        if (dot)
            p.fillRect(QRect(*dot, QSize(3, 3)), Qt::white);
    }
};

// The card as drawn whole, by a twin without the shadow.
QImage drawnWhole(const Card& card)
{
    Card twin;
    twin.resize(card.size());
    twin.color = card.color;
    twin.width = card.width;
    twin.left = card.left;
    twin.dot = card.dot;
    QImage whole(card.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    twin.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    return whole;
}

QImage draw(QWidget& host, qreal scale = 2)
{
    QImage image(host.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// `content` placed `at` on `host`, under a shadow of the tests' colour.
TileContentShadow* shadowOn(QWidget& host, QWidget* content, const QRect& at, qreal radius, qreal dy)
{
    content->setParent(&host);
    content->setGeometry(at);
    auto* shadow = new TileContentShadow;
    shadow->setColor(QColor(0, 0, 0, 160));
    shadow->setBlurRadius(radius);
    shadow->setOffset(0, dy);
    shadow->setContentWidget(content);
    content->setGraphicsEffect(shadow);
    return shadow;
}

// What Qt repaints of the widgets it watches.
struct RepaintedRegion : QObject {
    QRegion region;
    int rects = 0; // over every paint: each rectangle a window repaints is a put of its own to the X server
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
            rects += static_cast<QPaintEvent*>(event)->region().rectCount();
        }
        return false;
    }
};

// The rectangle around every pixel in which two pictures of a size differ
// (only in their alpha, with `alphaOnly`).
QRect differs(const QImage& a, const QImage& b, bool alphaOnly = false)
{
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (alphaOnly ? qAlpha(a.pixel(x, y)) != qAlpha(b.pixel(x, y)) : a.pixel(x, y) != b.pixel(x, y))
                where |= QRect(x, y, 1, 1);
    return where;
}

// A plate with a number (and a bar along its bottom `bar` points long), at `scale`.
QImage plate(QSize size, qreal scale, const QString& number, int bar = 0, const QColor& ink = Qt::white)
{
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(scale);
    shape.fill(0);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    const QSizeF logical = QSizeF(size) / scale;
    p.drawRoundedRect(QRectF(QPointF(12, 12), logical - QSizeF(24, 24)), 14, 14);
    if (bar > 0)
        p.fillRect(QRectF(14, logical.height() - 22, bar, 6), ink);
    p.setPen(ink);
    QFont font;
    font.setPixelSize(int(logical.height() / 3));
    p.setFont(font);
    p.drawText(QRectF(QPointF(20, 20), logical / 2), number);
    return shape;
}

// A card on a 120 × 100 host with the shadow the tests look at.
TileContentShadow* shadowedCard(QWidget& host, Card*& card)
{
    host.resize(120, 100);
    card = new Card;
    return shadowOn(host, card, QRect(10, 10, 80, 70), 8, 3);
}

// Lets a shown window's posted paints and updates run.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// What a shown window's backing store holds now.
QImage shown(QWidget& host) { return static_cast<QImage*>(host.backingStore()->paintDevice())->copy(); }

} // namespace

TEST(TileContentShadow, BlursOnlyWhenTheContentsCoverageChanges)
{
    QWidget host;
    Card* card = nullptr;
    TileContentShadow* shadow = shadowedCard(host, card);

    const QImage first = draw(host);
    EXPECT_EQ(shadow->blurs(), 1);
    // The shadow falls below the card: dark, partly transparent pixels under its lower edge.
    const QRgb below = first.pixel(2 * 40, 2 * 62);
    EXPECT_GT(qAlpha(below), 20);
    EXPECT_LT(qAlpha(below), 255);

    // Repainted, and recoloured without a change of shape: the shadow follows
    // the card's coverage alone, so it is kept while the card shows its new colour...
    EXPECT_EQ(draw(host), first);
    card->update();
    EXPECT_EQ(draw(host), first);
    EXPECT_EQ(shadow->blurs(), 1);
    card->color = Qt::yellow;
    card->update();
    const QImage yellow = draw(host);
    EXPECT_EQ(shadow->blurs(), 1);
    EXPECT_EQ(QColor(yellow.pixel(2 * 40, 2 * 40)), QColor(Qt::yellow));
    EXPECT_EQ(yellow.pixel(2 * 40, 2 * 62), below);

    // ...a half-transparent card casts a lighter one...
    card->color = QColor(255, 255, 0, 128);
    card->update();
    const QImage faint = draw(host);
    EXPECT_EQ(shadow->blurs(), 2);
    EXPECT_LT(qAlpha(faint.pixel(2 * 40, 2 * 62)), qAlpha(below));

    // ...and a wider card casts a wider shadow.
    card->color = Qt::yellow;
    card->width = 60;
    card->update();
    const QImage wider = draw(host);
    EXPECT_EQ(shadow->blurs(), 3);
    EXPECT_GT(qAlpha(wider.pixel(2 * 70, 2 * 64)), qAlpha(first.pixel(2 * 70, 2 * 64)));
    // Drawn again as it is, nothing of it counts as changed: the coverage
    // kept is the whole of the new one.
    card->update();
    EXPECT_EQ(draw(host), wider);
    EXPECT_EQ(shadow->blurs(), 3);

    // A see-through card with a dot drifting over it: each frame's shadow
    // is the one a card drawn afresh with the dot there casts.
    card->color = QColor(255, 255, 0, 160);
    for (int x = 20; x < 26; ++x) {
        card->dot = QPoint(x, 20 + x % 7);
        card->update();
        const QImage drifted = draw(host);
        QWidget twin;
        twin.resize(host.size());
        auto* same = new Card;
        same->color = card->color;
        same->width = card->width;
        same->dot = card->dot;
        shadowOn(twin, same, card->geometry(), shadow->blurRadius(), shadow->offset().y());
        EXPECT_EQ(worstLevel(drifted, draw(twin)), 0) << x;
    }

    // Where the blur does not land on whole pixels (Qt's own), a new colour is not blurred again either, and a new
    // shape is made whole as a card drawn afresh casts it.
    QWidget other, fresh;
    Card *scaled = nullptr, *twin = nullptr;
    TileContentShadow* qts = shadowedCard(other, scaled);
    shadowedCard(fresh, twin);
    const QImage white = draw(other, 1.5);
    scaled->color = Qt::yellow;
    scaled->update();
    EXPECT_NE(draw(other, 1.5), white);
    EXPECT_EQ(qts->blurs(), 1);
    scaled->width = twin->width = 50;
    twin->color = Qt::yellow;
    scaled->update();
    EXPECT_EQ(worstLevel(draw(other, 1.5), draw(fresh, 1.5)), 0);
    EXPECT_EQ(qts->blurs(), 2);
}

namespace {

// A content of every alpha and many colours: a ramp of translucent bands.
class Ramp : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); ++x) {
            QLinearGradient down(0, 0, 0, height());
            down.setColorAt(0, QColor::fromHsv(x * 7 % 360, 255, 255, 255 * x / std::max(width() - 1, 1)));
            down.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillRect(QRectF(x, 0, 1, height()), down);
        }
    }
};

// A backdrop of pseudo-random pixels of `format` (premultiplied where it has alpha).
QImage noise(QSize size, QImage::Format format, qreal scale)
{
    QImage image(size, format);
    image.setDevicePixelRatio(scale);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int a = format == QImage::Format_RGB32 ? 255 : int(seed >> 24);
            image.setPixel(x, y, qPremultiply(qRgba(int(seed >> 16) & 255, int(seed >> 8) & 255, int(seed) & 255, a)));
        }
    return image;
}

} // namespace

TEST(TileContentShadow, DrawsWhatQtsDropShadowDrawsAtEachScaleAndOffset)
{
    // Offsets that land on whole pixels and one that does not (a half point
    // at a scale of 1), down and up, with a translucent card that lets the
    // shadow through, over a clear picture, and a ramp of every alpha over
    // pictures of noise with and without alpha: the shadow and the content
    // laid onto them as Qt blends each. Contents whose lines end a few pixels
    // past a group of eight have those laid too, and so does a repaint of a
    // band narrower than eight (`band` wide, the second time), for a black
    // shadow and one of another colour, and at a scale where the blur does not
    // land on whole pixels.
    struct Case {
        qreal scale;
        QPointF offset;
        bool ramp;
        QImage::Format format;
        QPoint at = {};
        int width = 80;
        int band = 0;
        QColor color = QColor(0, 0, 0, 160);
    };
    const auto clear = QImage::Format_ARGB32_Premultiplied;
    for (const Case c : {Case{2, {0, 3}, false, clear}, Case{1, {2, -1}, false, clear}, Case{2, {-1.5, 2}, false, clear},
                         Case{1, {0.5, 1}, false, clear}, Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied},
                         Case{1, {0, 1}, true, QImage::Format_RGB32}, Case{2, {0, 3}, true, QImage::Format_ARGB32_Premultiplied},
                         Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied, {7, -5}},
                         Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied, {}, 83},
                         Case{2, {0, 3}, true, QImage::Format_RGB32, {}, 61},
                         Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied, {}, 5},
                         Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied, {}, 80, 5},
                         Case{1, {0, 1}, true, QImage::Format_ARGB32_Premultiplied, {}, 83, 5, QColor(40, 0, 90, 160)},
                         Case{1.5, {0, 1}, false, clear}, Case{1.5, {0, 1}, true, QImage::Format_RGB32, {}, 80, 0, QColor(40, 0, 90, 160)}}) {
        const auto picture = [&](QGraphicsDropShadowEffect* effect) {
            QWidget host;
            host.resize(120, 100);
            QWidget* content = nullptr;
            if (c.ramp) {
                content = new Ramp;
            } else {
                auto* card = new Card;
                card->color = QColor(255, 255, 0, 170);
                content = card;
            }
            content->setParent(&host);
            content->setGeometry(QRect(10, 10, c.width, 70));
            effect->setColor(c.color);
            effect->setBlurRadius(8);
            effect->setOffset(c.offset);
            if (auto* ours = qobject_cast<TileContentShadow*>(effect))
                ours->setContentWidget(content);
            content->setGraphicsEffect(effect);
            QImage image = noise(host.size() * c.scale, c.format, c.scale);
            if (!c.ramp)
                image.fill(Qt::transparent);
            // Twice: the second lays the kept shadow and pixels.
            for (int i = 0; i < 2; ++i)
                host.render(&image, c.at, i && c.band ? QRegion(40, 0, c.band, 100) : QRegion(), QWidget::DrawChildren);
            return image;
        };
        EXPECT_TRUE(picture(new TileContentShadow) == picture(new QGraphicsDropShadowEffect))
            << "@" << c.scale << " offset " << c.offset.x() << "," << c.offset.y() << " ramp " << c.ramp << " format " << c.format << " at " << c.at.x() << " width " << c.width << " band " << c.band << " color " << c.color.name(QColor::HexArgb).toStdString();
    }
}

TEST(TileContentShadow, ExtremeContentsDrawWhatQtsDropShadowDraws)
{
    // A content of one pixel, one fully clear, one fully opaque, and no blur
    // at all, at both scales: the picture Qt's own drop shadow draws.
    struct Case {
        const char* name;
        QSize size;
        QColor fill;
        qreal radius;
    };
    const Case cases[] = {{"one pixel", {1, 1}, Qt::white, 8},
                          {"clear", {60, 40}, Qt::transparent, 8},
                          {"opaque", {60, 40}, Qt::yellow, 8},
                          {"no blur", {60, 40}, QColor(255, 255, 0, 170), 0}};
    for (const Case& c : cases) {
        for (const qreal scale : {1.0, 2.0}) {
            const auto picture = [&](QGraphicsDropShadowEffect* effect) {
                QWidget host;
                host.resize(100, 80);
                auto* card = new Card;
                card->color = c.fill;
                card->left = 0;
                card->width = c.size.width();
                card->setParent(&host);
                card->setGeometry(QRect(QPoint(20, 10), c.size));
                effect->setColor(QColor(0, 0, 0, 160));
                effect->setBlurRadius(c.radius);
                effect->setOffset(0, 2);
                if (auto* ours = qobject_cast<TileContentShadow*>(effect))
                    ours->setContentWidget(card);
                card->setGraphicsEffect(effect);
                QImage image(host.size() * scale, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                return image;
            };
            EXPECT_TRUE(picture(new TileContentShadow) == picture(new QGraphicsDropShadowEffect)) << c.name << " @" << scale;
        }
    }

    // A shape of 8000 x 8000 pixels: its shadow where a mark lies is the one
    // a small shape with the same mark there gets.
    const auto marked = [](int side) {
        QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
        shape.fill(0);
        QPainter(&shape).fillRect(QRect(40, 30, 50, 20), Qt::white);
        return shape;
    };
    const QImage large = TileContentShadow::shadowOf(marked(8000), QColor(0, 0, 0, 89), 6);
    const QImage small = TileContentShadow::shadowOf(marked(160), QColor(0, 0, 0, 89), 6);
    ASSERT_EQ(large.size(), QSize(8000, 8000));
    EXPECT_LE(worstLevel(large.copy(0, 0, 130, 110), small.copy(0, 0, 130, 110)), 1);
    EXPECT_EQ(qAlpha(large.pixel(7999, 7999)), 0);
}

TEST(TileContentShadow, APictureOfChangedContentStaysOffThePool)
{
    // A preview takes a picture of its tile in every frame of its own, at the
    // scale it shows it: a content that changed is copied into the shadow's
    // shape and both are laid down, each taller than the 96 lines at which
    // Qt hands a copy to its painting threads and waits for them.
    QWidget host;
    Card* card = nullptr;
    TileContentShadow* shadow = shadowedCard(host, card);
    host.resize(260, 240);
    card->setGeometry(10, 10, 220, 200);
    for (const qreal ratio : {1.0, 2.0, 1.46}) {
        SCOPED_TRACE(ratio);
        card->width += 20;
        card->update();
        const int blurs = shadow->blurs();
        QImage image(QSize(int(host.width() * ratio), int(host.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        EXPECT_TRUE(test::runsWithoutPool([&] { host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); }));
        EXPECT_EQ(shadow->blurs(), blurs + 1); // the shape was made again
        EXPECT_GT(qAlpha(image.pixel(int(40 * ratio), int(63 * ratio))), 20); // and its shadow laid down
    }
}

TEST(TileContentShadow, ShadowIsQtsBlurLaidDownOffThePool)
{
    // Qt's own way: blurred and drawn in one go, then tinted.
    const auto qtShadow = [](const QImage& shape, const QColor& color, qreal radius) {
        QImage source = shape;
        QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(shape.devicePixelRatio());
        blurred.fill(0);
        QPainter p(&blurred);
        qt_blurImage(&p, source, radius, false, true, 0);
        p.end();
        p.begin(&blurred);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(blurred.rect(), color);
        return blurred;
    };
    // Sizes odd and even at both scales (an odd size in points is drawn
    // stretched), radii below and above the halving, none; a soft ellipse,
    // and scattered marks of every alpha whose blurs overlap and reach the
    // edges. Sparse: a few strokes and lone marks on clear, as a tile's text
    // lies, with the blur dying out between them and starting again.
    struct Case { QSize size; qreal scale; qreal radius; bool marks; bool sparse = false; };
    for (const Case c : {Case{{300, 260}, 1, 16, false}, Case{{300, 260}, 2, 16, false}, Case{{150, 120}, 1, 3, false},
                        Case{{41, 200}, 2, 9, false}, Case{{41, 200}, 2, 9, true}, Case{{301, 199}, 1, 6, true},
                        Case{{300, 198}, 2, 12.5, true}, Case{{62, 46}, 2, 2, true}, Case{{63, 47}, 2, 3.5, true},
                        Case{{97, 33}, 1, 0, true}, Case{{1, 40}, 1, 8, true}, Case{{128, 96}, 3, 8, true},
                        Case{{420, 404}, 2, 20, true}, Case{{196, 196}, 1, 6, true, true},
                        Case{{392, 392}, 2, 12, true, true}, Case{{150, 90}, 1, 3, true, true}}) {
        QImage shape(c.size, QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(c.scale);
        shape.fill(0);
        if (c.marks) {
            std::srand(int(c.size.width() * 7 + c.size.height()));
            for (int i = 0; i < c.size.width() * c.size.height() / (c.sparse ? 900 : 40); ++i) {
                const int a = std::rand() % 256;
                shape.setPixel(std::rand() % c.size.width(), std::rand() % c.size.height(), qRgba(a, a, a, a));
            }
        }
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(255, 255, 255, 200));
            p.setPen(Qt::NoPen);
            const QSizeF points = QSizeF(c.size) / c.scale;
            if (!c.sparse)
                p.drawEllipse(QRectF(QPointF(10, 12), points - QSizeF(24, 30)));
            for (int i = 0; c.sparse && i < 4; ++i)
                p.drawRect(QRectF(points.width() * (0.1 + 0.2 * (i % 2)), points.height() * (0.15 + 0.22 * i),
                                  points.width() * 0.4, 1.5 + i));
        }
        // A colour of its own, and the tiles' black at their alphas (whose
        // pixels are worked out rather than looked up) and one a hair off it.
        for (const QColor color : {QColor(20, 30, 60, 150), QColor(0, 0, 0, 89), QColor(0, 0, 0, 245), QColor(0, 0, 0, 255),
                                   QColor(1, 0, 0, 158)}) {
            SCOPED_TRACE(color.name(QColor::HexArgb).toStdString());
            const QImage ours = TileContentShadow::shadowOf(shape, color, c.radius), qt = qtShadow(shape, color, c.radius);
            int differ = 0, worst = 0;
            QPoint first;
            for (int y = 0; y < qt.height() && ours.size() == qt.size(); ++y)
                for (int x = 0; x < qt.width(); ++x)
                    if (ours.pixel(x, y) != qt.pixel(x, y)) {
                        first = differ++ ? first : QPoint(x, y);
                        worst = std::max(worst, std::abs(qAlpha(ours.pixel(x, y)) - qAlpha(qt.pixel(x, y))));
                    }
            EXPECT_TRUE(ours == qt) << c.size.width() << "x" << c.size.height() << " @" << c.scale << " r" << c.radius
                                    << ": " << differ << " pixels differ, by up to " << worst << " in alpha, first at "
                                    << first.x() << "," << first.y();
        }
    }
}

TEST(TileContentShadow, TintIsQtsSourceInFillToTheBit)
{
    // Every alpha under colours light, dark, translucent and clear, inside a
    // part of the image only.
    QImage image(256, 3, QImage::Format_ARGB32_Premultiplied);
    for (const QColor& color : {QColor(20, 30, 60, 150), QColor(255, 255, 255), QColor(0, 0, 0, 1), QColor(201, 7, 99, 254),
                                QColor(128, 128, 128, 0), QColor(13, 250, 128, 77)}) {
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 3; ++y)
                image.setPixel(x, y, qRgba(x / 2, x, x / 3, x));
        QImage qt = image;
        {
            QPainter p(&qt);
            p.setClipRect(QRect(0, 1, 256, 1));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(qt.rect(), color);
        }
        TileContentShadow::tint(image, color, QRect(0, 1, 256, 1));
        EXPECT_EQ(image, qt) << qPrintable(color.name(QColor::HexArgb));
    }
}

TEST(TileContentShadow, ContentOnlyChangesRepaintTheShadowAroundWhenItMoves)
{
    // A shown window: what Qt repaints and what its backing store then holds.
    QWidget host;
    Card* card = nullptr;
    TileContentShadow* shadow = shadowedCard(host, card);
    card->color = QColor(255, 255, 0, 160);
    RepaintedRegion painted;
    host.installEventFilter(&painted);
    host.show();
    settle();
    ASSERT_NE(host.backingStore(), nullptr);
    ASSERT_EQ(host.backingStore()->paintDevice()->devType(), int(QInternal::Image));

    // A dot moving inside the card repaints the card alone, not its shadow.
    card->dot = QPoint(20, 20);
    painted.region = QRegion();
    TileContentShadow::updateContent(card);
    settle();
    EXPECT_EQ(painted.region, QRegion(card->geometry()));

    // A new shape drawn the same way changes the shadow beyond the card: the
    // ring around is repainted too, and the window shows what a whole repaint does.
    const int made = shadow->blurs();
    card->width = 70; // to the card's right edge, where its shadow spreads beyond it
    painted.region = QRegion();
    TileContentShadow::updateContent(card);
    settle();
    EXPECT_EQ(shadow->blurs(), made + 1);
    EXPECT_GT(painted.region.boundingRect().width(), card->geometry().width());
    const QImage partly = shown(host);
    host.repaint();
    settle();
    EXPECT_EQ(partly, shown(host));
}

namespace {

// A bar along the top, and two squares far apart on the same lines that appear.
class FarMarks : public QWidget {
public:
    bool marks = false;
    static QRect left() { return QRect(50, 100, 10, 10); }
    static QRect right() { return QRect(180, 100, 10, 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(20, 10, 200, 6), Qt::white);
        if (marks) {
            p.fillRect(left(), Qt::white);
            p.fillRect(right(), Qt::white);
        }
    }
};

} // namespace

TEST(TileContentShadow, AShadowBroughtUpToDateInPlaceRepaintsOnlyTheRingWhereItChanged)
{
    // Two marks far apart, each marked inside with room for its shadow: the
    // shadow is laid again on the lines across both, but changes only around
    // each, so nothing between them is repainted, and the window still shows
    // what a whole repaint does.
    QWidget host;
    host.resize(300, 260);
    auto* content = new FarMarks;
    TileContentShadow* shadow = shadowOn(host, content, QRect(10, 10, 240, 200), 8, 3);
    RepaintedRegion painted;
    host.installEventFilter(&painted);
    host.show();
    settle();
    const int made = shadow->blurs();
    content->marks = true;
    painted.region = QRegion();
    const int room = 30;
    for (const QRect& mark : {FarMarks::left(), FarMarks::right()})
        TileContentShadow::updateContentInside(content, mark.adjusted(-room, -room, room, room));
    settle();
    EXPECT_EQ(shadow->blurs(), made + 1);
    EXPECT_EQ(painted.region, QRegion(FarMarks::left().adjusted(-room, -room, room, room).translated(content->pos()))
                  + FarMarks::right().adjusted(-room, -room, room, room).translated(content->pos()));
    const QImage partly = shown(host);
    host.repaint();
    settle();
    EXPECT_EQ(partly, shown(host));
}

TEST(TileContentShadow, AShadowBroughtUpToDateInPlaceIsLaidAsAFreshTilesShadow)
{
    // The marks appear on a shown tile, whose shadow is then brought up to
    // date where they lie, and the tile is repainted from what it keeps: it
    // must show what a tile shown with the marks from the start shows, for a
    // black shadow and for one of another colour, with the marks marked
    // with room around or exactly (their edges on the edges of the part
    // rendered, which alone is compared), and for a narrow shadow half a
    // pixel down (a patterned backdrop's), whose shape is drawn moved.
    struct Case {
        QColor color;
        int room;
        qreal radius = 8, dy = 3; // a dy of half a pixel: the shape drawn moved where it changed
    };
    for (const auto& [color, room, radius, dy] : {Case{QColor(0, 0, 0, 160), 30}, Case{QColor(40, 0, 90, 160), 30},
                                                  Case{QColor(0, 0, 0, 160), 0}, Case{QColor(0, 0, 0, 245), 30, 2.4, 0.5}}) {
        const auto tile = [&](bool marksLater) {
            QWidget host;
            host.resize(300, 260);
            auto* content = new FarMarks;
            content->marks = !marksLater;
            TileContentShadow* shadow = shadowOn(host, content, QRect(10, 10, 240, 200), radius, dy);
            shadow->setColor(color);
            host.show();
            settle();
            if (marksLater) {
                content->marks = true;
                for (const QRect& mark : {FarMarks::left(), FarMarks::right()})
                    TileContentShadow::updateContentInside(content, mark.adjusted(-room, -room, room, room));
                settle();
                host.repaint();
                settle();
            }
            return shown(host);
        };
        EXPECT_EQ(tile(true), tile(false)) << color.name(QColor::HexArgb).toStdString() << " room " << room << " dy " << dy;
    }
}

TEST(TileContentShadow, AShadowChangedOverUnchangedContentIsLaidAsAFreshTilesShadow)
{
    // The shadow of a shown tile changes while its content stays: its new
    // pixels reach where the old ones were clear (a faint black rounded
    // away, a narrow blur), and the repaints after it lay the content as
    // kept. They must show what a tile shown with the new shadow shows.
    struct Case {
        const char* name;
        QColor before, after;
        qreal radiusBefore, radiusAfter;
    };
    const Case cases[] = {
        {"faint to dark", QColor(0, 0, 0, 1), QColor(0, 0, 0, 255), 8, 8},
        {"narrow to wide", QColor(0, 0, 0, 160), QColor(0, 0, 0, 160), 1, 8},
    };
    for (const Case& c : cases) {
        const auto tile = [&](bool changedLater) {
            QWidget host;
            host.resize(300, 260);
            auto* content = new FarMarks;
            content->marks = true;
            TileContentShadow* shadow = shadowOn(host, content, QRect(10, 10, 240, 200), c.radiusAfter, 3);
            shadow->setColor(changedLater ? c.before : c.after);
            shadow->setBlurRadius(changedLater ? c.radiusBefore : c.radiusAfter);
            host.show();
            settle();
            host.repaint();
            settle();
            if (changedLater) {
                shadow->setColor(c.after);
                shadow->setBlurRadius(c.radiusAfter);
                settle();
                host.repaint();
                settle();
            }
            host.repaint();
            settle();
            return shown(host);
        };
        EXPECT_EQ(tile(true), tile(false)) << c.name;
    }
}

TEST(TileContentShadow, ASecondsChangeRendersOnlyItsOwnPartOfTheContent)
{
    // A dot appearing on the card's fill (the shadow holds), on clear pixels
    // beside it (the shadow changes there), twice in a row (the watch Qt keeps
    // tells of the second change), and a change over most of the card, which
    // is rendered whole. Each time the window and the kept pixels show what a
    // whole repaint shows.
    struct Step {
        QPoint dot;
        QRegion changed; // what the card marks changed, in its own coordinates
        bool inPart;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"on the fill", {{QPoint(20, 20), QRect(20, 20, 3, 3), true}}},
        {"beside the fill", {{QPoint(120, 150), QRect(120, 150, 3, 3), true}}},
        {"twice, moving",
         {{QPoint(20, 20), QRect(20, 20, 3, 3), true},
          {QPoint(180, 150), QRegion(20, 20, 3, 3) + QRegion(180, 150, 3, 3), true}}},
        {"over most of the card", {{QPoint(30, 30), QRect(0, 0, 240, 160), false}}},
    };
    for (const Case& c : cases) {
        QWidget host;
        Card* card = nullptr;
        TileContentShadow* shadow = shadowedCard(host, card);
        // A tile's size: a change and the blur's reach around it are a small part of it.
        host.resize(300, 260);
        card->setGeometry(10, 10, 240, 200);
        card->color = QColor(255, 255, 0, 200);
        host.show();
        settle();
        ASSERT_NE(host.backingStore(), nullptr);
        for (const Step& step : c.steps) {
            const int renders = shadow->renders(), parts = shadow->partRenders();
            card->dot = step.dot;
            card->update(step.changed);
            settle();
            EXPECT_EQ(shadow->renders(), renders + (step.inPart ? 0 : 1)) << c.name;
            EXPECT_EQ(shadow->partRenders(), parts + (step.inPart ? 1 : 0)) << c.name;
            EXPECT_EQ(shadow->keptContent(), drawnWhole(*card)) << c.name;
        }
        const QImage partly = shown(host);
        const int blurs = shadow->blurs();
        host.repaint();
        settle();
        EXPECT_EQ(partly, shown(host)) << c.name;
        EXPECT_EQ(shadow->blurs(), blurs) << c.name;
    }
}

TEST(TileContentShadow, AContentThatChangesBeforeEveryRepaintIsNotWatchedAndStaysExactWhenARepaintPassesOver)
{
    // A dot that moves at every repaint, a part each time: the blank watch
    // after each part render is soon left out, and the kept pixels still
    // follow each change, a repaint of the tile passing over the content
    // (nothing changed) and changes after it alike. The window is then as a
    // whole repaint draws it.
    QWidget host;
    Card* card = nullptr;
    TileContentShadow* shadow = shadowedCard(host, card);
    host.resize(300, 260);
    card->setGeometry(10, 10, 240, 200);
    card->color = QColor(255, 255, 0, 200);
    host.show();
    settle();
    ASSERT_NE(host.backingStore(), nullptr);
    const auto moveDot = [&](int i) {
        const QPoint was = card->dot.value_or(QPoint(20, 20)), now(20 + 9 * (i % 5), 20 + 4 * (i % 3));
        card->dot = now;
        card->update(QRegion(QRect(was, QSize(3, 3))) + QRect(now, QSize(3, 3)));
        settle();
    };
    const int watches = shadow->watches(), parts = shadow->partRenders();
    for (int i = 0; i < 12; ++i) {
        moveDot(i);
        EXPECT_EQ(shadow->keptContent(), drawnWhole(*card)) << "change " << i;
    }
    EXPECT_EQ(shadow->partRenders(), parts + 12);
    EXPECT_LE(shadow->watches(), watches + 6);
    for (const QRect& over : {QRect(0, 0, 300, 260), QRect(30, 30, 40, 30)}) {
        const QImage before = shown(host);
        host.update(over);
        settle();
        EXPECT_EQ(shown(host), before) << over.width();
        moveDot(int(over.width()));
        EXPECT_EQ(shadow->keptContent(), drawnWhole(*card)) << "after passing over " << over.width();
    }
    const QImage partly = shown(host);
    host.repaint();
    settle();
    EXPECT_EQ(partly, shown(host));
}

TEST(TileContentShadow, APictureOfAHiddenHolderRendersOnlyTheMarkedParts)
{
    // A preview's hidden holder is seen only through pictures of it, which
    // have no changed region of their own: parts the content marks are
    // rendered alone, twice in a row included, and a change marked any other
    // way in between has the content rendered whole. The kept pixels always
    // show the card as drawn whole.
    struct Step {
        QPoint dot;
        bool marked; // through updateContent(card, part), else a plain update
        int renders, parts;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one part", {{QPoint(20, 20), true, 0, 1}}},
        {"two parts before a picture", {{QPoint(20, 20), true, 0, 0}, {QPoint(150, 120), true, 0, 1}}},
        {"a plain change after a part", {{QPoint(20, 20), true, 0, 0}, {QPoint(150, 120), false, 1, 0}}},
        {"a part after a plain change", {{QPoint(20, 20), false, 0, 0}, {QPoint(150, 120), true, 1, 0}}},
    };
    for (const Case& c : cases) {
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        Card* card = nullptr;
        TileContentShadow* shadow = shadowedCard(holder, card);
        holder.resize(300, 260);
        card->setGeometry(10, 10, 240, 200);
        card->color = QColor(255, 255, 0, 200);
        holder.show();
        draw(holder);
        std::optional<QPoint> was;
        int renders = shadow->renders(), parts = shadow->partRenders();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            card->dot = step.dot;
            const QRect part = QRect(step.dot, QSize(3, 3)) | (was ? QRect(*was, QSize(3, 3)) : QRect());
            if (step.marked)
                TileContentShadow::updateContent(card, part);
            else
                card->update(part);
            was = step.dot;
            if (i + 1 < c.steps.size())
                continue; // several changes before one picture
            const QImage picture = draw(holder);
            EXPECT_EQ(shadow->renders(), renders + step.renders) << c.name;
            EXPECT_EQ(shadow->partRenders(), parts + step.parts) << c.name;
            // The kept pixels are the card as drawn whole, by a twin without the shadow.
            Card twin;
            twin.resize(card->size());
            twin.color = card->color;
            twin.dot = card->dot;
            QImage whole = draw(twin);
            whole.setDevicePixelRatio(1);
            QImage kept = shadow->keptContent();
            kept.setDevicePixelRatio(1);
            EXPECT_EQ(kept, whole) << c.name;
        }
    }
}

namespace {

// Two marks in opposite corners of a large content, as a gauge's value and a
// chart's newest point: both change at once.
class TwoMarks : public QWidget {
public:
    int left = 20, right = 20;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(8, 8, left, 18.5), 4, 4);
        p.drawEllipse(QRectF(width() - 12 - right, height() - 30, right, right));
    }
};

int worstLevel(const QImage& a, const QImage& b)
{
    int worst = a.size() == b.size() ? 0 : 255;
    for (int y = 0; worst < 255 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

TEST(KeptShadow, AChangeBlurredAgainWhereItReachesGivesTheWholeShadowToTheByte)
{
    // A plate with a number, a bar and marks at the edges; each case changes
    // some of it. The kept shadow brought up to date must equal a shadow made
    // whole, and every pixel that changed must lie where it says it laid:
    // for a new number, a small part of it.
    struct Look {
        QString number = "12";
        int bar = 60; // the bar's length, along the bottom
        bool corners = false; // marks on the first and last pixels
        QColor ink = Qt::white;
        int edge = 0; // the alpha of a strip down the last few columns, in a band of lines
    };
    const auto lookOf = [](QSize size, qreal scale, const Look& look) {
        QImage shape = plate(size, scale, look.number, look.bar, look.ink);
        if (look.corners) {
            shape.setPixel(0, 0, qRgba(200, 200, 200, 200));
            shape.setPixel(size.width() - 1, size.height() - 1, qRgba(255, 255, 255, 255));
            shape.setPixel(size.width() - 2, 0, qRgba(90, 90, 90, 90));
        }
        if (look.edge > 0) {
            QPainter p(&shape);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const qreal w = size.width() / scale, h = size.height() / scale;
            p.fillRect(QRectF(w - 5, h / 3, 5, h / 4), QColor(look.edge, look.edge, look.edge, look.edge));
        }
        return shape;
    };
    struct Case {
        const char* what;
        QSize size;
        qreal scale;
        qreal radius;
        Look after;
    };
    const Look digits{"13"}, bar{"12", 110}, corners{"12", 60, true}, recoloured{"12", 60, false, QColor(255, 0, 0)};
    // Inked up to the last column, the blur back along a line starts there.
    const Look edge{"12", 60, false, Qt::white, 200};
    const std::vector<Case> cases{
        {"digits, halved", {196, 196}, 1, 6, digits},
        {"digits, whole", {196, 196}, 1, 3, digits},
        {"digits, at 2", {392, 392}, 2, 12, digits},
        {"digits, odd size", {151, 121}, 1, 6, digits},
        {"digits, no blur", {150, 120}, 1, 0, digits},
        {"a bar grows", {196, 196}, 1, 6, bar},
        {"edges, halved", {196, 196}, 1, 6, corners},
        {"edges, odd size", {151, 121}, 1, 6, corners},
        {"edges, whole", {151, 121}, 1, 3, corners},
        {"edges, at 2", {392, 392}, 2, 12, corners},
        {"colour only", {196, 196}, 1, 6, recoloured},
        {"right edge, halved", {196, 196}, 1, 6, edge},
        {"right edge, odd size", {151, 121}, 1, 6, edge},
        {"right edge, whole", {151, 121}, 1, 3, edge},
    };
    const QColor color(20, 30, 60, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage before = lookOf(c.size, c.scale, Look{}), after = lookOf(c.size, c.scale, c.after);
        KeptShadow kept;
        QImage shadow;
        ASSERT_TRUE(kept.make(before, color, c.radius, shadow));
        EXPECT_EQ(shadow, TileContentShadow::shadowOf(before, color, c.radius));
        const QImage old = shadow.copy();
        // Told the whole shape, and only where its alpha changed (nowhere,
        // for a colour only: told a part then).
        const QRect alpha = differs(before, after, true);
        for (const QList<QRect>& told : {QList<QRect>{before.rect()}, QList<QRect>{alpha.isEmpty() ? QRect(20, 20, 60, 40) : alpha}}) {
            KeptShadow again;
            QImage patched;
            ASSERT_TRUE(again.make(before, color, c.radius, patched));
            const std::optional<QRect> laid = again.update(after, told, color, c.radius, patched);
            ASSERT_TRUE(laid);
            const QImage whole = TileContentShadow::shadowOf(after, color, c.radius);
            EXPECT_EQ(patched, whole);
            EXPECT_TRUE(laid->contains(differs(old, whole)) || differs(old, whole).isEmpty());
            if (alpha.isEmpty()) {
                EXPECT_TRUE(laid->isEmpty());
            } else if (!c.after.corners) { // marks at both ends span it all
                EXPECT_LT(qint64(laid->width()) * laid->height(), qint64(c.size.width()) * c.size.height());
            }
            // And back again, from the planes now kept.
            ASSERT_TRUE(again.update(before, told, color, c.radius, patched));
            EXPECT_EQ(patched, old);
        }
    }

    // Another size, colour or blur is made whole; so is one that is not laid on whole pixels.
    KeptShadow kept;
    QImage shadow;
    const QImage shape = lookOf({196, 196}, 1, Look{});
    ASSERT_TRUE(kept.make(shape, color, 6, shadow));
    EXPECT_FALSE(kept.update(lookOf({198, 196}, 1, Look{}), {QRect(0, 0, 9, 9)}, color, 6, shadow));
    EXPECT_FALSE(kept.update(shape, {QRect(0, 0, 9, 9)}, Qt::red, 6, shadow));
    EXPECT_FALSE(kept.update(shape, {QRect(0, 0, 9, 9)}, color, 7, shadow));
    QImage odd = lookOf({300, 262}, 2, Look{});
    EXPECT_FALSE(kept.make(odd, color, 9, shadow));
    EXPECT_FALSE(kept.update(odd, {QRect(0, 0, 9, 9)}, color, 9, shadow));
}

TEST(KeptShadow, ABlackShadowIsKeptAsItsAlphasOfTheShapeMovedByWholePixels)
{
    // A black shadow is kept as alpha alone, read from the shape in place
    // with its offset: drawn, it must be the premultiplied shadow of the shape
    // moved, made whole and brought up to date, also with two kept shadows of
    // other sizes updated in turn (they share their scratch).
    const QColor black(0, 0, 0, 89);
    const auto moved = [](const QImage& shape, QPoint by) {
        QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(shape.devicePixelRatio());
        out.fill(0);
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(by) / shape.devicePixelRatio(), shape);
        return out;
    };
    struct Case {
        QSize size;
        qreal scale;
        qreal radius;
        QPoint shift;
    };
    const std::vector<Case> cases{{{196, 196}, 1, 6, {0, 1}}, {{151, 121}, 1, 2.7, {0, 1}}, {{392, 392}, 2, 12, {0, 2}},
                                  {{150, 120}, 1, 0, {-3, 2}}, {{1, 1}, 1, 6, {0, 1}}};
    std::vector<KeptShadow> kept(cases.size());
    std::vector<QImage> shadows(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QImage shape = plate(c.size, c.scale, "12");
        ASSERT_TRUE(kept[i].make(shape, black, c.radius, shadows[i], c.shift));
        EXPECT_EQ(shadows[i].format(), QImage::Format_Alpha8);
        EXPECT_EQ(shadows[i].convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  TileContentShadow::shadowOf(moved(shape, c.shift), black, c.radius))
            << i;
    }
    for (const char* number : {"13", "47", "12"}) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const QImage after = plate(c.size, c.scale, number, 60);
            ASSERT_TRUE(kept[i].update(after, {after.rect()}, black, c.radius, shadows[i], c.shift)) << i;
            EXPECT_EQ(shadows[i].convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      TileContentShadow::shadowOf(moved(after, c.shift), black, c.radius))
                << i << " " << number;
        }
    }
}

TEST(TileContentShadow, ChangesFarApartAreShadowedAgainEachOnItsOwn)
{
    // Blurred again in two places far apart, on lines and columns apart: the
    // shadow equals one made whole.
    const auto shape = [](int left, int right, qreal scale) {
        QImage image(QSize(300, 260) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(0);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(8, 8, left, 18.5), 4, 4);
        p.drawEllipse(QRectF(300 - 12 - right, 260 - 30, right, right));
        return image;
    };
    const QColor color(20, 30, 60, 150);
    for (const qreal scale : {1.0, 2.0}) {
        const QImage before = shape(30, 14, scale), after = shape(44, 17, scale);
        QList<QRect> changed{QRect(QPoint(0, 0), QSize(60, 34) * scale),
                             QRect(QPoint(300 - 34, 260 - 34) * scale, QSize(34, 34) * scale)};
        const QImage whole = TileContentShadow::shadowOf(after, color, 6);
        KeptShadow kept;
        QImage patched;
        ASSERT_TRUE(kept.make(before, color, 6, patched));
        const std::optional<QRect> laid = kept.update(after, changed, color, 6, patched);
        ASSERT_TRUE(laid);
        EXPECT_EQ(worstLevel(patched, whole), 0) << "scale " << scale;
    }

    // On a tile: the content's coverage, told apart into its two places, gives
    // the shadow a tile drawn afresh in the new state has.
    QWidget host, fresh;
    for (QWidget* h : {&host, &fresh}) {
        h->resize(340, 300);
        shadowOn(*h, new TwoMarks, QRect(20, 20, 300, 260), 6, 2);
    }
    draw(host);
    auto* marks = static_cast<TwoMarks*>(host.children().first());
    auto* other = static_cast<TwoMarks*>(fresh.children().first());
    marks->left = other->left = 44;
    marks->right = other->right = 26;
    marks->update();
    const QImage patched = draw(host);
    EXPECT_EQ(static_cast<TileContentShadow*>(marks->graphicsEffect())->blurs(), 2);
    EXPECT_EQ(worstLevel(patched, draw(fresh)), 0);
}

namespace {

// A reading tile: a wide bar (most of the coverage), a digit, and a chart of
// thin bars across the tile that scrolls.
class Reading : public QWidget {
public:
    int digitWidth = 6;
    int digitLeft = 30;
    int scroll = 0;
    int barWidth = 200;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(10, 10, barWidth, 40), Qt::yellow);
        p.fillRect(QRect(digitLeft, 160, digitWidth, 10), Qt::white);
        for (int i = 0; i < 30; ++i) {
            const int h = 4 + (i + scroll) * 7 % 17;
            p.fillRect(QRect(10 + i * 7, 120 - h, 2, h), Qt::white);
        }
    }
};

} // namespace

namespace {

// A reading with a second digit far from the first (a countdown's minutes and seconds).
class TwoDigits : public Reading {
public:
    int otherWidth = 6;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Reading::paintEvent(event);
        QPainter p(this);
        p.fillRect(QRect(180, 160, otherWidth, 10), Qt::white);
    }
};

} // namespace

TEST(TileContentShadow, DigitsMarkedInsideTheirCellsAreShadowedAtOnceWithTheRingAroundRepainted)
{
    // Each digit changes in its cell, marked inside it alone: the shadow is
    // made again at once, the ring around the cell where it changed is
    // repainted, and the window shows what a tile drawn afresh shows.
    const auto show = [&](QWidget& host, TwoDigits*& digits, const TwoDigits* like) {
        host.resize(300, 260);
        digits = new TwoDigits;
        if (like) {
            digits->digitWidth = like->digitWidth;
            digits->otherWidth = like->otherWidth;
        }
        shadowOn(host, digits, QRect(10, 10, 240, 200), 8, 3);
        host.show();
        settle();
    };
    const auto afresh = [&](const TwoDigits* like) {
        QWidget twin;
        TwoDigits* digits = nullptr;
        show(twin, digits, like);
        return shown(twin);
    };
    QWidget host;
    TwoDigits* digits = nullptr;
    show(host, digits, nullptr);
    auto* shadow = static_cast<TileContentShadow*>(digits->graphicsEffect());
    RepaintedRegion painted;
    host.installEventFilter(&painted);
    const QRect first(30, 160, 6, 10), second(180, 160, 6, 10);
    struct Step {
        QRect cell;
        int TwoDigits::*width;
        int to;
    };
    int blurs = shadow->blurs();
    for (const Step& step : {Step{first, &TwoDigits::digitWidth, 3}, Step{second, &TwoDigits::otherWidth, 3},
                             Step{second, &TwoDigits::otherWidth, 4}}) {
        digits->*step.width = step.to;
        painted.region = QRegion();
        painted.rects = 0;
        TileContentShadow::updateContentInside(digits, step.cell);
        settle();
        EXPECT_EQ(shadow->blurs(), ++blurs);
        EXPECT_TRUE(painted.region.contains(step.cell.translated(digits->pos())));
        EXPECT_GT(painted.region.boundingRect().width(), step.cell.width());
        EXPECT_EQ(painted.rects, 2); // the cell, then the ring in one rectangle
        const QImage partly = shown(host);
        EXPECT_LE(worstLevel(partly, afresh(digits)), 1);
        host.repaint();
        settle();
        EXPECT_EQ(partly, shown(host));
    }
}

namespace {

// Two bars along the content's edges, one at its top left and one at its
// bottom right, whose lengths change: the changes reach the content's edges.
class EdgeBars : public QWidget {
public:
    int left = 30, right = 30;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, left, 12), Qt::white);
        p.fillRect(QRect(width() - right, height() - 12, right, 12), Qt::white);
    }
};

} // namespace

TEST(TileContentShadow, AChangeOverMostOfTheContentRenderedWholeIsShadowedAsAFreshTile)
{
    // Qt repaints a change over most of the content: it is rendered whole and
    // its coverage compared where Qt repainted alone. Both bars, in opposite
    // corners, change in one repaint; the window then shows what a tile drawn
    // afresh in the new state shows.
    // A line's alphas are compared a word at a time: a bar's end moving only
    // within the last few pixels of its lines (past the last whole word) is
    // found too, and so is a bar's ink going away there.
    struct Case {
        const char* name;
        QRegion changed; // in the content's coordinates
        int left = 60, right = 60; // the bars after
    };
    const Case cases[] = {
        {"the whole content", QRect(0, 0, 300, 260)},
        {"two bands far apart", QRegion(0, 0, 300, 120) + QRegion(0, 140, 300, 120)},
        {"the last pixels of lines", QRect(0, 0, 300, 260), 30, 16},
        // Ink going away, up to the content's right edge.
        {"ink cleared to the ends of lines", QRect(0, 0, 300, 260), 12, 0},
    };
    for (const Case& c : cases) {
        QWidget host, fresh;
        for (QWidget* h : {&host, &fresh}) {
            h->resize(340, 300);
            shadowOn(*h, new EdgeBars, QRect(20, 20, 300, 260), 6, 2);
        }
        auto* bars = static_cast<EdgeBars*>(host.children().first());
        auto* other = static_cast<EdgeBars*>(fresh.children().first());
        auto* shadow = static_cast<TileContentShadow*>(bars->graphicsEffect());
        other->left = c.left;
        other->right = c.right;
        host.show();
        fresh.show();
        settle();
        ASSERT_NE(host.backingStore(), nullptr);
        ASSERT_NE(fresh.backingStore(), nullptr);
        const int renders = shadow->renders(), blurs = shadow->blurs();
        bars->left = c.left;
        bars->right = c.right;
        bars->update(c.changed);
        settle();
        EXPECT_EQ(shadow->renders(), renders + 1) << c.name;
        EXPECT_EQ(shadow->blurs(), blurs + 1) << c.name;
        EXPECT_EQ(shown(host), shown(fresh)) << c.name;
    }
}

TEST(TileContentShadow, ACoverageChangeInALinesLastFewPixelsAloneIsShadowed)
{
    // A line's alphas are compared a word at a time, the last few pixels of a
    // line (the content's 312 with the room around, halved) past the last
    // whole word. One pixel of a bar at the content's right edge changes,
    // among those last few or just before them: the window then shows what a
    // tile drawn afresh shows.
    struct Case {
        const char* name;
        int before, after; // the right bar's width
    };
    const Case cases[] = {
        {"the first of the last few", 1, 2},
        {"the last inked pixel of a line", 0, 1},
        {"the last of the step before", 2, 3},
        {"inside the last sixteen, compared before", 3, 4},
    };
    for (const Case& c : cases) {
        QWidget host, fresh;
        for (QWidget* h : {&host, &fresh})
            h->resize(340, 300);
        shadowOn(host, new EdgeBars, QRect(20, 20, 300, 260), 6, 2);
        shadowOn(fresh, new EdgeBars, QRect(20, 20, 300, 260), 6, 2);
        auto* bars = static_cast<EdgeBars*>(host.children().first());
        auto* shadow = static_cast<TileContentShadow*>(bars->graphicsEffect());
        bars->right = c.before;
        static_cast<EdgeBars*>(fresh.children().first())->right = c.after;
        host.show();
        fresh.show();
        settle();
        ASSERT_NE(host.backingStore(), nullptr);
        ASSERT_NE(fresh.backingStore(), nullptr);
        const int blurs = shadow->blurs();
        bars->right = c.after;
        bars->update();
        settle();
        EXPECT_EQ(shadow->blurs(), blurs + 1) << c.name;
        EXPECT_EQ(shown(host), shown(fresh)) << c.name;
    }
}

TEST(KeptShadow, ACountdownsDigitsChangingInTurnKeepTheShadowMadeWhole)
{
    // Minutes and seconds far apart on one line and a line of cells below,
    // each changing in its own frames, told only where they changed: after
    // every frame the kept shadow must be the one made whole of that frame,
    // to the byte, black on whole pixels and tinted.
    const auto countdown = [](QSize size, qreal scale, int frame) {
        QImage shape(size, QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(scale);
        shape.fill(0);
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        QFont font;
        font.setPixelSize(22);
        p.setFont(font);
        const QSizeF logical = QSizeF(size) / scale;
        p.drawText(QRectF(10, 20, 40, 30), QString::number(10 + frame / 3)); // minutes, every third frame
        p.drawText(QRectF(logical.width() - 50, 20, 40, 30), QString::number(59 - frame)); // seconds
        p.fillRect(QRectF(10 + 7 * (frame % 4), logical.height() - 30, 6, 6), Qt::white); // a cell below
        return shape;
    };
    struct Case {
        QSize size;
        qreal scale;
        qreal radius;
        QColor color;
        QPoint shift;
    };
    const std::vector<Case> cases{{{200, 140}, 1, 6, QColor(0, 0, 0, 89), {0, 1}},
                                  {{400, 280}, 2, 12, QColor(0, 0, 0, 89), {0, 2}},
                                  {{201, 141}, 1, 6, QColor(20, 30, 60, 150), {}},
                                  {{200, 140}, 1, 3, QColor(0, 0, 0, 89), {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        KeptShadow kept;
        QImage shadow;
        QImage shape = countdown(c.size, c.scale, 0);
        ASSERT_TRUE(kept.make(shape, c.color, c.radius, shadow, c.shift));
        for (int frame = 1; frame < 8; ++frame) {
            const QImage next = countdown(c.size, c.scale, frame);
            // Each pixel whose alpha changed, where the shadow lies (moved by the shift).
            QList<QRect> told;
            const QRect all = differs(shape, next, true);
            for (int y = all.top(); y <= all.bottom(); ++y)
                for (int x = all.left(); x <= all.right(); ++x)
                    if (qAlpha(shape.pixel(x, y)) != qAlpha(next.pixel(x, y)))
                        told.append(QRect(QPoint(x, y) + c.shift, QSize(1, 1)));
            shape = next;
            ASSERT_TRUE(kept.update(shape, told, c.color, c.radius, shadow, c.shift)) << frame;
            KeptShadow whole;
            QImage made;
            ASSERT_TRUE(whole.make(shape, c.color, c.radius, made, c.shift));
            EXPECT_EQ(shadow, made) << frame;
        }
    }
}
