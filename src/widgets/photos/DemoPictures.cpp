/*
 * Draws sample pictures entirely in code: a cat portrait with an optional label and arrow, and
 * hill landscapes under a sun. The portrait is painted once at a fixed size, placed in the
 * requested frame by the geometry function, and the composed result is kept as a pixmap per pixel
 * size and scale. So a repeated size costs one pixmap draw, while a new size composes the photo,
 * shade, arrow and label again. The landscapes keep no state and are redrawn from formulas on each
 * call. Fixed random seeds keep the portrait the same from run to run.
 */
#include "widgets/photos/DemoPictures.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "settings/Localization.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace qv {

namespace {

// A soft, out-of-focus room behind the cat: a warm wall, window light and a few highlights.
QImage backdrop(QSize size)
{
    // A QImage made from a size starts with undefined pixels; the wall gradient below must cover
    // the whole rectangle before anything translucent is blended over it.
    QImage room(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&room);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    QLinearGradient wall(0, 0, w, h);
    wall.setColorAt(0, kit::rgb(0.87, 0.78, 0.66));
    wall.setColorAt(0.55, kit::rgb(0.66, 0.56, 0.47));
    wall.setColorAt(1, kit::rgb(0.33, 0.29, 0.27));
    p.fillRect(room.rect(), wall);
    QRadialGradient window(QPointF(w * 0.18, h * 0.2), w * 0.34);
    window.setColorAt(0, kit::rgb(1, 0.97, 0.88, 0.95));
    window.setColorAt(1, kit::rgb(1, 0.97, 0.88, 0));
    p.fillRect(room.rect(), window);
    // The fixed seed repeats the same highlights on every run. Their centres stay in the left 55%
    // and upper 70% of the room, with radii from 18 up to 62 pixels.
    QRandomGenerator dots(428);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(dots.bounded(w * 0.55), dots.bounded(h * 0.7));
        const double r = 18 + dots.bounded(44.0);
        QRadialGradient glow(c, r);
        glow.setColorAt(0, kit::rgb(1, 0.93, 0.78, 0.55));
        glow.setColorAt(1, kit::rgb(1, 0.93, 0.78, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r, r);
    }
    // The sofa the cat sits on.
    QPainterPath sofa;
    sofa.moveTo(0, h * 0.78);
    sofa.cubicTo(w * 0.3, h * 0.72, w * 0.7, h * 0.8, w, h * 0.76);
    sofa.lineTo(w, h);
    sofa.lineTo(0, h);
    sofa.closeSubpath();
    QLinearGradient cloth(0, h * 0.72, 0, h);
    cloth.setColorAt(0, kit::rgb(0.36, 0.45, 0.52));
    cloth.setColorAt(1, kit::rgb(0.18, 0.24, 0.3));
    p.fillPath(sofa, cloth);
    // The painter has to let go of the image before the blur works on its pixels. Blurring here,
    // before the cat is drawn, leaves the cat sharp.
    p.end();
    kit::blurPremultiplied(room, 9);
    return room;
}

// Paints the cat back to front, so the order of the parts matters: later shapes hide the joins of
// earlier ones. Sizes of the head's parts are multiples of r, taken from the height alone, so the
// face keeps its proportions. At 1200 by 900 the head's centre is (912, 342) and r is 153.
void cat(QPainter& p, double w, double h)
{
    const QColor fur = kit::rgb(0.93, 0.58, 0.26), furDark = kit::rgb(0.74, 0.38, 0.14), cream = kit::rgb(0.98, 0.9, 0.78);
    const QPointF head(w * 0.76, h * 0.38);
    const double r = h * 0.17;
    // This holds for every ellipse below: fillPath and strokePath take their own brush or pen and
    // leave the painter's unchanged.
    p.setPen(Qt::NoPen);

    // Body, chest and tail.
    QRadialGradient body(QPointF(w * 0.74, h * 0.72), h * 0.42);
    body.setColorAt(0, fur.lighter(108));
    body.setColorAt(1, furDark);
    p.setBrush(body);
    p.drawEllipse(QPointF(w * 0.75, h * 0.86), w * 0.2, h * 0.4);
    p.setBrush(cream);
    p.drawEllipse(QPointF(w * 0.755, h * 0.66), w * 0.075, h * 0.14);
    QPainterPath tail;
    tail.moveTo(w * 0.9, h * 0.95);
    tail.cubicTo(w * 1.02, h * 0.86, w * 0.98, h * 0.62, w * 0.93, h * 0.56);
    QPen tailPen(furDark, h * 0.06, Qt::SolidLine, Qt::RoundCap);
    p.strokePath(tail, tailPen);

    // Ears.
    for (const double side : {-1.0, 1.0}) {
        // Side mirrors the ear about the head's centre line. The ears come before the head so that
        // its ellipse covers their lower edges.
        QPainterPath ear;
        ear.moveTo(head + QPointF(side * r * 0.95, -r * 0.35));
        ear.lineTo(head + QPointF(side * r * 0.8, -r * 1.35));
        ear.lineTo(head + QPointF(side * r * 0.2, -r * 0.85));
        ear.closeSubpath();
        p.fillPath(ear, fur);
        QPainterPath inner;
        inner.moveTo(head + QPointF(side * r * 0.82, -r * 0.5));
        inner.lineTo(head + QPointF(side * r * 0.75, -r * 1.12));
        inner.lineTo(head + QPointF(side * r * 0.36, -r * 0.82));
        inner.closeSubpath();
        p.fillPath(inner, kit::rgb(0.95, 0.66, 0.62));
    }

    // Head with its stripes, muzzle and cheeks.
    QRadialGradient face(head + QPointF(-r * 0.25, -r * 0.3), r * 1.4);
    face.setColorAt(0, fur.lighter(112));
    face.setColorAt(1, furDark);
    p.setBrush(face);
    p.drawEllipse(head, r * 1.08, r);
    QPen stripe(furDark, r * 0.07, Qt::SolidLine, Qt::RoundCap);
    for (int i = -1; i <= 1; ++i) {
        QPainterPath s;
        // With i at 0 the middle stripe is straight; the outer two bow away from it and draw in
        // again at their lower ends.
        s.moveTo(head + QPointF(i * r * 0.2, -r * 0.95));
        s.quadTo(head + QPointF(i * r * 0.28, -r * 0.7), head + QPointF(i * r * 0.16, -r * 0.5));
        p.strokePath(s, stripe);
    }
    for (const double side : {-1.0, 1.0})
        for (int i = 0; i < 2; ++i) {
            QPainterPath s;
            s.moveTo(head + QPointF(side * r * 1.05, -r * 0.05 + i * r * 0.22));
            s.lineTo(head + QPointF(side * r * 0.7, r * 0.02 + i * r * 0.2));
            p.strokePath(s, stripe);
        }
    p.setBrush(cream);
    p.drawEllipse(head + QPointF(-r * 0.22, r * 0.42), r * 0.3, r * 0.26);
    p.drawEllipse(head + QPointF(r * 0.22, r * 0.42), r * 0.3, r * 0.26);

    // Eyes: green, with slit pupils and a highlight.
    for (const double side : {-1.0, 1.0}) {
        const QPointF e = head + QPointF(side * r * 0.42, -r * 0.08);
        QPainterPath eye;
        // Two curves between the same corners form the almond. A quadratic curve reaches half way
        // to its control point, so the 0.2 r offsets open the eye 0.1 r up and down.
        eye.moveTo(e - QPointF(r * 0.22, 0));
        eye.quadTo(e + QPointF(0, -r * 0.2), e + QPointF(r * 0.22, 0));
        eye.quadTo(e + QPointF(0, r * 0.2), e - QPointF(r * 0.22, 0));
        QRadialGradient iris(e, r * 0.2);
        iris.setColorAt(0, kit::rgb(0.78, 0.86, 0.32));
        iris.setColorAt(1, kit::rgb(0.36, 0.58, 0.22));
        p.fillPath(eye, iris);
        p.setBrush(kit::rgb(0.08, 0.06, 0.05));
        p.drawEllipse(e, r * 0.045, r * 0.15);
        p.setBrush(kit::rgb(1, 1, 1, 0.9));
        // The offset isn't multiplied by side: both highlights sit up and to the right, as from
        // one light.
        p.drawEllipse(e + QPointF(r * 0.06, -r * 0.06), r * 0.035, r * 0.035);
    }

    // Nose, mouth and whiskers.
    QPainterPath nose;
    const QPointF n = head + QPointF(0, r * 0.26);
    nose.moveTo(n + QPointF(-r * 0.1, -r * 0.06));
    nose.lineTo(n + QPointF(r * 0.1, -r * 0.06));
    nose.lineTo(n + QPointF(0, r * 0.06));
    nose.closeSubpath();
    p.fillPath(nose, kit::rgb(0.86, 0.48, 0.5));
    QPen mouth(kit::rgb(0.45, 0.25, 0.16), r * 0.025, Qt::SolidLine, Qt::RoundCap);
    QPainterPath m;
    m.moveTo(n + QPointF(0, r * 0.06));
    m.quadTo(n + QPointF(-r * 0.05, r * 0.2), n + QPointF(-r * 0.16, r * 0.16));
    // A second start at the nose's tip makes the two halves of the mouth separate strokes from one
    // point.
    m.moveTo(n + QPointF(0, r * 0.06));
    m.quadTo(n + QPointF(r * 0.05, r * 0.2), n + QPointF(r * 0.16, r * 0.16));
    p.strokePath(m, mouth);
    QPen whisker(kit::rgb(1, 1, 1, 0.85), r * 0.015, Qt::SolidLine, Qt::RoundCap);
    for (const double side : {-1.0, 1.0})
        for (int i = -1; i <= 1; ++i) {
            QPainterPath wsk;
            // The row number moves the tip more than the root, 0.18 r against 0.05 r, so the three
            // whiskers fan out.
            wsk.moveTo(n + QPointF(side * r * 0.25, r * 0.1 + i * r * 0.05));
            wsk.quadTo(n + QPointF(side * r * 0.7, r * 0.02 + i * r * 0.1), n + QPointF(side * r * 1.2, r * 0.08 + i * r * 0.18));
            p.strokePath(wsk, whisker);
        }
}

QImage drawnPortrait()
{
    const QSize size(1200, 900);
    QImage photo = backdrop(size);
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    cat(p, size.width(), size.height());
    // Painting must be finished before the loop below writes to the scan lines directly.
    p.end();
    // A little grain, the same every run, so it reads as a photo.
    QRandomGenerator grain(28);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // The range 0 to 8 becomes -4 to 4. One value goes to all three channels, so the grain
            // changes brightness rather than hue; the clamp stops 253 + 4 from running past 255.
            const int d = int(grain.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255), std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return photo.convertToFormat(QImage::Format_RGB32);
}

// The shadows' masks are kept by shape: one key per piece and frame.
quint64 shadowKey(const char* piece, QSizeF frame)
{
    // Setting the lowest bit means the key is never zero. The piece's name keeps the arrow's and
    // the label's masks apart at the same frame size.
    return qHash(QStringLiteral("photos.%1.%2x%3").arg(QLatin1String(piece)).arg(frame.width()).arg(frame.height())) | 1;
}

// Composes the portrait in frame units with the origin at the frame's top-left corner. Small
// frames get the bare photo; otherwise shade, arrow and label follow in that order.
void paintPortrait(QPainter& p, QSizeF frame)
{
    const QImage& photo = CatPortrait::image();
    const auto g = CatPortrait::geometry(frame, QSizeF(photo.size()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(g.offset, g.drawn), photo);
    if (!g.label)
        return;
    // Darkens the top-left corner, where the white label sits, and fades to nothing at the frame's
    // centre; beyond that the last, clear colour continues.
    QLinearGradient shade(0, 0, frame.width() / 2, frame.height() / 2);
    shade.setColorAt(0, kit::rgb(0, 0, 0, 0.3));
    shade.setColorAt(1, kit::rgb(0, 0, 0, 0));
    p.fillRect(QRectF(QPointF(0, 0), frame), shade);
    const QPainterPath arrow = pictureArrow(g.arrowFrom, g.arrowTo, g.lineWidth);
    QPen pen(Qt::white, g.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    QPainterPathStroker stroker(pen);
    // The stroke is turned into a filled outline so that the shadow and the white arrow share
    // exactly one shape.
    const QPainterPath outline = stroker.createStroke(arrow);
    kit::drawShapeShadow(p, outline, kit::rgb(0, 0, 0, 0.5), 2.5, QPointF(0, 1), shadowKey("arrow", frame));
    p.fillPath(outline, Qt::white);

    // The label: a hand-writing face is not installed here, so the heavy system face stands in.
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(g.fontSize, kit::Weight::Heavy));
    // Without a usable font the photo and its arrow still stand, just without words.
    if (!rf.valid)
        return;
    const QString text = L(QStringLiteral("My Cat :D"), QStringLiteral("My Cat :D"));
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), *rf.font, text);
    // Turned about the middle of its leading edge, its box's top-left corner at the margins.
    const double box = rf.ascent + rf.descent;
    QTransform placed;
    // Each QTransform call acts before the ones above it, so read upwards: scale the glyphs,
    // centre their box on the origin, tilt by 7 degrees with the right end up, then move to the
    // margins. With ascent 20 and descent 5 the baseline lies 7.5 below the pivot, and the pivot
    // 12.5 below the top.
    placed.translate(g.margin, g.top + box / 2);
    placed.rotate(-7);
    placed.translate(0, rf.ascent - box / 2);
    placed.scale(rf.scale, rf.scale);
    const QPainterPath label = placed.map(glyphs);
    kit::drawShapeShadow(p, label, kit::rgb(0, 0, 0, 0.55), 3, QPointF(0, 1.5), shadowKey("label", frame));
    p.fillPath(label, Qt::white);
}

} // namespace

// The first call draws the portrait, which is slow; later calls return the same image, so the
// reference stays valid while the program runs.
const QImage& CatPortrait::image()
{
    static const QImage photo = drawnPortrait();
    return photo;
}

// Scales the photo to cover the frame and places label and arrow over it. A 200 by 200 frame with
// the 1200 by 900 photo gives a scale of 0.222, a drawn size of about 267 by 200 and an offset of
// about (-67, 0).
CatPortrait::Geometry CatPortrait::geometry(QSizeF frame, QSizeF photo)
{
    Geometry g;
    const double W = frame.width(), H = frame.height();
    // An empty photo would divide by zero below; an empty frame or photo gets the geometry as
    // constructed.
    if (photo.width() <= 0 || photo.height() <= 0 || W <= 0 || H <= 0)
        return g;
    const double l = std::max(W / photo.width(), H / photo.height());
    g.drawn = QSizeF(photo.width() * l, photo.height() * l);
    // Aims the point 84% across the photo at 62% of the frame's width, then limits the shift so
    // that no gap opens at either side. In the 200 wide example the aim is -100, but the right
    // edge stops it at -67.
    const double x = std::min(std::max(W * 0.62 - g.drawn.width() * 0.84, W - g.drawn.width()), 0.0);
    const double y = std::min(std::max(H * 0.5 - g.drawn.height() * 0.5, H - g.drawn.height()), 0.0);
    g.offset = QPointF(x, y);
    g.margin = std::max(W * 0.07, 10.0);
    g.top = std::max(H * 0.09, 10.0);
    g.fontSize = std::clamp(W * 0.085, 15.0, 34.0);
    // Both sides must reach 180, so a 300 by 170 frame shows the photo alone.
    g.label = W >= 180 && H >= 180;
    g.lineWidth = std::max(g.fontSize * 0.11, 2.2);
    g.arrowFrom = QPointF(g.margin + 2.9 * g.fontSize, g.top + 1.35 * g.fontSize);
    // Measured on the drawn photo rather than the frame, so the tip stays on the cat's head
    // however the photo is cropped. Moving the head in the drawing means changing these fractions
    // too.
    g.arrowTo = QPointF(x + g.drawn.width() * 0.74, y + g.drawn.height() * 0.36);
    return g;
}

// Shows the portrait from a cache of composed pixmaps. It belongs on the GUI thread, as QPixmap
// does.
void CatPortrait::paint(QPainter& painter, QSizeF frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    const qreal scale = kit::pictureScale(painter);
    const QSize pixels = (frame * scale).toSize();
    static QHash<QString, QPixmap> kept;
    // The key holds rounded pixels, so frames that differ by less than a pixel can share a
    // picture. The scale is part of it because the same pixel count at another scale means a
    // different layout.
    const QString key = QStringLiteral("%1x%2@%3").arg(pixels.width()).arg(pixels.height()).arg(scale);
    auto it = kept.find(key);
    if (it == kept.end()) {
        // Resizing can bring a new size at every step; once 17 pictures are held, all are dropped
        // before the next is added.
        if (kept.size() > 16)
            kept.clear();
        QPixmap picture(pixels);
        // Set before the painter opens, so paintPortrait can draw in frame units while the pixmap
        // holds device pixels.
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        paintPortrait(p, frame);
        p.end();
        it = kept.insert(key, picture);
    }
    // The source rectangle is in the pixmap's own pixels, the target in frame units.
    painter.drawPixmap(QRectF(QPointF(0, 0), frame), *it, QRectF(QPointF(0, 0), QSizeF(it->size())));
}

// Returns open lines meant for stroking, not filling: a curved shaft and two separate barbs. The
// shaft bends above its higher end: from (60, 40) to (160, 80) the control point is (120, 22).
QPainterPath pictureArrow(QPointF from, QPointF to, double width)
{
    const double fx = from.x(), fy = from.y(), tx = to.x(), ty = to.y();
    const QPointF c((tx + fx) * 0.5 + (ty - fy) * 0.25, std::min(ty, fy) - 0.18 * std::abs(tx - fx));
    // A quadratic curve arrives along the line from its control point, so this angle turns the
    // head with the shaft's end. The barbs open 0.5 radians to each side.
    const double theta = std::atan2(ty - c.y(), tx - c.x());
    const double head = width * 5;
    QPainterPath path;
    path.moveTo(from);
    path.quadTo(c, to);
    path.moveTo(to);
    path.lineTo(tx - head * std::cos(theta - 0.5), ty - head * std::sin(theta - 0.5));
    path.moveTo(to);
    path.lineTo(tx - head * std::cos(theta + 0.5), ty - head * std::sin(theta + 0.5));
    return path;
}

// Indexes 1 and 2 have their own colours, and any other value gets the default. The sun's centre
// is a fraction of the picture's size, and the hills run from the farthest to the nearest.
FilmPicture::Palette FilmPicture::palette(int index)
{
    switch (index) {
    case 1:
        return {kit::rgb(0.99, 0.62, 0.36), kit::rgb(0.98, 0.80, 0.56), kit::rgb(1.00, 0.95, 0.80), {0.68, 0.42},
                {kit::rgb(0.80, 0.42, 0.36), kit::rgb(0.55, 0.26, 0.34), kit::rgb(0.28, 0.14, 0.26)}};
    case 2:
        return {kit::rgb(0.06, 0.09, 0.24), kit::rgb(0.22, 0.24, 0.48), kit::rgb(0.96, 0.96, 0.90), {0.30, 0.26},
                {kit::rgb(0.20, 0.24, 0.44), kit::rgb(0.12, 0.15, 0.32), kit::rgb(0.05, 0.07, 0.18)}};
    default:
        return {kit::rgb(0.42, 0.74, 0.94), kit::rgb(0.80, 0.92, 0.98), kit::rgb(1.00, 0.98, 0.86), {0.76, 0.22},
                {kit::rgb(0.50, 0.76, 0.62), kit::rgb(0.26, 0.58, 0.44), kit::rgb(0.12, 0.38, 0.30)}};
    }
}

// Based on the shorter side, so a wide or tall picture keeps a modest sun: 400 by 300 gives 33.
double FilmPicture::sunRadius(QSizeF size) { return std::min(size.width(), size.height()) * 0.11; }

// Height of hill layer i in picture k at u, from 0 to 1 across, as a y that grows downwards. The
// two waves plus 1.45 stay within 0 to 2.9, so the ridge lies between b - 2a and b. At h = 300 the
// farthest layer runs from 132 to 168 and the next from 177 to 207, so the bands never cross.
double FilmPicture::ridge(int i, int k, double u, double h)
{
    const double b = h * (0.56 + 0.13 * i);
    const double a = h * (0.12 - 0.02 * i) * 0.5;
    const double f = 4.2 + 1.7 * i;
    const double phase = 2.1 * i + 1.3 * k;
    return b - a * (std::sin(f * u + phase) + 0.45 * std::sin((i + 9.5) * u + k) + 1.45) / 1.45;
}

void FilmPicture::paint(QPainter& p, QSizeF size, int k)
{
    const double W = size.width(), H = size.height();
    if (W <= 0 || H <= 0)
        return;
    const Palette pal = palette(k);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, pal.skyTop);
    sky.setColorAt(1, pal.skyBottom);
    p.fillRect(QRectF(0, 0, W, H), sky);
    const QPointF centre(W * pal.sunCentre.x(), H * pal.sunCentre.y());
    const double r = sunRadius(size);
    QRadialGradient glow(centre, 2.2 * r);
    QColor inner = pal.sun, outer = pal.sun;
    inner.setAlphaF(0.45f);
    outer.setAlphaF(0);
    // Full glow reaches 0.6 r, hidden under the disc, and then fades to the same colour at zero
    // alpha at 2.2 r.
    glow.setColorAt(0.6 / 2.2, inner);
    glow.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 2.2 * r, 2.2 * r);
    p.setBrush(pal.sun);
    p.drawEllipse(centre, r, r);
    // Farthest first: each hill is filled down to the bottom edge and the nearer ones cover its
    // lower part. Coming after the sun, they can also hide its lower rim.
    for (int i = 0; i < 3; ++i) {
        const double b = H * (0.56 + 0.13 * i);
        QPainterPath hill;
        hill.moveTo(0, H);
        hill.lineTo(0, b);
        hill.lineTo(0, ridge(i, k, 0, H));
        // The ridge is drawn as 48 straight pieces, whatever the width; at 480 wide each spans 10.
        for (int j = 1; j <= 48; ++j)
            hill.lineTo(W * j / 48.0, ridge(i, k, j / 48.0, H));
        hill.lineTo(W, H);
        hill.closeSubpath();
        p.fillPath(hill, pal.hills[size_t(i)]);
    }
    p.restore();
}

} // namespace qv
