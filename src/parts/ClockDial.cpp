/*
 * Paints an analogue clock dial from kept pictures: a face, a date window and a hub that stay
 * upright, and hands that are turned to the time. paint() first collects the upright hand
 * pictures, has them turned in the pool while it lays down the face and date window, then puts the
 * turned hands on top and the hub last. Sizes come from the diameter d through small functions
 * with lower limits, shared by the drawing and by the bounds that decide whether the hands need
 * painting. Pictures are found by text keys, so whatever changes a picture's look has to be part
 * of its key.
 */
#include "parts/ClockDial.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "parts/InsettableShape.h"
#include "parts/Material3D.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "time/LocalCalendar.h"

#include <QCache>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QThread>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace qv::ClockDial {

using TileTheme::mix;
using TileTheme::withOpacity;

namespace {

// Atomic because cachedPicture() may draw on pool threads as well as on the GUI thread.
std::atomic<int> s_faceRenders = 0;
std::atomic<int> s_hubRenders = 0;

QColor white(double a) { return withOpacity(Qt::white, a); }
QColor black(double a) { return withOpacity(Qt::black, a); }

QPainterPath capsule(const QRectF& r)
{
    QPainterPath p;
    const double radius = std::min(r.width(), r.height()) / 2;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// The shared lit edge of raised parts, laid over `r` from top to bottom.
QLinearGradient raisedEdge(const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setStops(Material3D::raisedEdge().stops());
    return g;
}

QFont dialFont(double size)
{
    // The rounded design has no face here; the system font stands in.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setBold(true);
    return f;
}

// Takes the length of the transformed x unit vector, so a rotation does not change the result:
// scale 2 turned by 90 degrees has m11 = 0 and m12 = 2, which still gives 2. A zero or non-finite
// length gives 1.
double deviceScale(const QPainter& p)
{
    const QTransform t = p.deviceTransform();
    const double s = std::hypot(t.m11(), t.m12());
    return std::isfinite(s) && s > 0 ? std::clamp(s, 0.25, 8.0) : 1.0;
}

// The pictures drawn off the GUI thread (a stage painted as one picture in
// the pool), where the pixmap cache finds and keeps nothing: without them
// such a dial would be drawn whole in every frame.
struct ApartPictures {
    // Guards images, since several pool threads may look up and insert at once.
    QMutex mutex;
    // The limit counts bytes because the inserts pass byte sizes as cost. One picture above 8 MiB,
    // about 1448 pixels square, is not kept by QCache and is drawn anew each time.
    QCache<QString, QImage> images{8 << 20}; // bytes
};

ApartPictures& apartPictures()
{
    static ApartPictures pictures;
    return pictures;
}

// Pictures are kept per scale to a thousandth, so each is drawn at the scale
// its key names: what a key finds never depends on the scale that drew it
// first (a spring's last frames scale a dial a hair below 1).
double keptScale(const QPainter& p) { return std::round(kit::pictureScale(p) * 1000) / 1000; }

// A picture drawn once per key and scale, then taken from the pixmap cache.
template<typename Draw>
void cachedPicture(QPainter& p, const QRectF& target, const QString& key, std::atomic<int>& counter, Draw draw)
{
    // The rounded scale is used both for the key and for the drawing, so the two cannot disagree.
    const double scale = keptScale(p);
    const QString full = key + QStringLiteral("|%1").arg(scale, 0, 'f', 3);
    const auto render = [&] {
        // Rounded up so no part is cut off, and at least one pixel so the image is never null. A
        // width of 10.2 at scale 1.5 is 15.3 and becomes 16 pixels, which are later fitted back
        // into the target.
        const QSize px(std::max(1, int(std::ceil(target.width() * scale))),
                       std::max(1, int(std::ceil(target.height() * scale))));
        QImage img(px, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // Set before the painter opens, so draw() works in the target's own units and needs no
        // scaling of its own.
        img.setDevicePixelRatio(scale);
        {
            // The inner scope ends this painter before the image is returned.
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setRenderHint(QPainter::TextAntialiasing);
            draw(ip, QSizeF(target.size()));
        }
        ++counter;
        return img;
    };
    // In short bands: drawn into a tile's shadowed content under a shaped
    // clip, the whole dial would be handed to Qt's painting threads.
    const auto* app = QCoreApplication::instance();
    // QPixmap belongs to the GUI thread, so other threads, and a process without an application
    // object, work with QImage only.
    if (!app || QThread::currentThread() != app->thread()) {
        ApartPictures& apart = apartPictures();
        QImage img;
        {
            QMutexLocker lock(&apart.mutex);
            // The copy shares its pixels and is taken under the lock, so it stays valid if another
            // thread's insert evicts the kept image.
            if (const QImage* kept = apart.images.object(full))
                img = *kept;
        }
        if (img.isNull()) {
            // Drawn outside the lock so that a slow picture does not hold up other threads. Two
            // threads may then both draw the same key; the later insert replaces the earlier one
            // and the counter rises by two.
            img = render();
            QMutexLocker lock(&apart.mutex);
            apart.images.insert(full, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes()));
        }
        kit::paintAreaInBands(p, target, [&] { p.drawImage(target, img, QRectF(QPointF(0, 0), QSizeF(img.size()))); }, 24);
        return;
    }
    // Kept here, not in Qt's pixmap cache: that one sheds its least used
    // pictures every half minute, and the face would be drawn again each time.
    static QCache<QString, QPixmap> kept(std::max(QPixmapCache::cacheLimit(), 1024) * qsizetype(1024));
    // The static cache belongs to one instance of this template, and each caller passes its own
    // lambda type, so face, date window and hub do not push each other out. The limit is read
    // once, at the first call. The off-thread cache is shared by them all, so the key prefixes
    // must differ.
    const QPixmap* found = kept.object(full);
    // Copied before any insert, since the cache owns the object and may delete it; the copy only
    // shares the pixels.
    QPixmap pm = found ? *found : QPixmap();
    if (!found) {
        pm = QPixmap::fromImage(render());
        kept.insert(full, new QPixmap(pm), std::max<qsizetype>(1, qsizetype(pm.width()) * pm.height() * 4));
    }
    kit::paintAreaInBands(p, target, [&] { p.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size()))); }, 24);
}

// Holds alpha as well as the three colour channels, so colours that differ only in opacity get
// separate pictures.
QString colorKey(const QColor& c) { return QString::number(c.rgba64(), 16); }

void drawMarker(QPainter& p, const QRectF& r, double radius, const QColor& primary)
{
    const QPainterPath path = kit::continuousRoundedRect(r, radius);
    // Body: a lit and a shaded half.
    QLinearGradient body(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    body.setColorAt(0, primary);
    body.setColorAt(0.5, withOpacity(primary, 0.95));
    body.setColorAt(0.5, mix(primary, Qt::black, 0.30));
    body.setColorAt(1, mix(primary, Qt::black, 0.40));
    p.fillPath(path, body);
    // Moved in by half the pen's width, so the 0.5 wide stroke ends on the marker's outline
    // instead of spilling over it.
    const QRectF inner = r.adjusted(0.25, 0.25, -0.25, -0.25);
    p.strokePath(kit::continuousRoundedRect(inner, radius), QPen(QBrush(raisedEdge(r)), 0.5));
}

// Works outwards in: the rim, then the minute ring of a detailed dial, then the hour markers. The
// lengths below derive from r0, the radius at which the ring and markers begin.
void drawFace(QPainter& p, QSizeF size, double, bool detailed, const ClockDialColors& c, bool skipsThree)
{
    const double w = size.width(), h = size.height();
    const double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    const QColor accentTint = mix(c.accent, Qt::white, 0.35);

    QLinearGradient rim(QPointF(cx, cy - R), QPointF(cx, cy + R));
    rim.setColorAt(0, white(0.40));
    rim.setColorAt(1, white(0.12));
    p.setPen(QPen(QBrush(rim), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), R - 0.25, R - 0.25);

    // The margin from the rim is at least 2.5. For a detailed dial with R = 50 it is 3.25, so r0
    // is 46.75 and t about 3.5; a plain one has a margin of 3 and r0 = 47.
    const double r0 = R - std::max(R * (detailed ? 0.065 : 0.06), 2.5);
    const double t = 0.075 * r0;

    if (detailed) {
        // The ring is at least 4 deep: with r0 = 46.75, t is below 4, so inner is 42.75 and the
        // ticks run from there to 45.25.
        const double inner = t < 4 ? r0 - 4 : r0 - t;
        p.setPen(QPen(withOpacity(c.ink, 0.28), 0.5));
        p.drawEllipse(QPointF(cx, cy), r0 - 1.5, r0 - 1.5);
        p.drawEllipse(QPointF(cx, cy), inner, inner);
        p.setPen(QPen(withOpacity(c.ink, 0.58), 0.75));
        for (int k = 0; k < 60; ++k) {
            // Every fifth position belongs to an hour marker or a numeral.
            if (k % 5 == 0)
                continue;
            // The quarter turn taken off puts k = 0 at the top. As y grows downwards, rising k
            // runs clockwise: k = 15 gives angle 0, the right-hand side.
            const double a = 2 * M_PI * k / 60 - M_PI / 2;
            p.drawLine(QPointF(cx + std::cos(a) * (r0 - 1.5), cy + std::sin(a) * (r0 - 1.5)),
                       QPointF(cx + std::cos(a) * inner, cy + std::sin(a) * inner));
        }
    }

    const double e = detailed ? 0.16 * r0 : 0.22 * r0;
    const double cw = detailed ? std::max(0.055 * r0, 1.8) : std::max(t, 1.8);
    // On a detailed dial both cases start the marker 2 units inside the ring's inner circle, at r0
    // - 6 or r0 - t - 2. This has to follow any change to inner above.
    const double f = detailed ? (t < 4 ? 6 : t + 2) : 0.07 * r0;
    const double radius = 0.35 * cw;

    for (int n = 0; n < 12; ++n) {
        // The date window takes the place of the marker at three.
        if (n == 3 && skipsThree)
            continue;
        // The numerals 12, 6 and 9, drawn by drawNumerals(), stand here.
        if (detailed && (n == 0 || n == 6 || n == 9))
            continue;
        QList<QRectF> bars;
        // Twelve on a plain dial is a pair of bars a tenth longer than the others. Their centres
        // lie 1.6 cw apart, which leaves a gap of 0.6 cw between them.
        if (!detailed && n == 0) {
            const double top = -(r0 - f);
            bars << QRectF(-0.8 * cw - cw / 2, top, cw, 1.1 * e) << QRectF(0.8 * cw - cw / 2, top, cw, 1.1 * e);
        } else {
            // Bars are laid out as if at twelve, with negative y pointing up, and the rotation
            // below carries them to their hour.
            bars << QRectF(-cw / 2, -(r0 - f), cw, e);
        }
        for (const QRectF& bar : bars) {
            p.save();
            // The shadow's offset comes before the rotation, so it falls straight down for every
            // marker instead of turning with the hour.
            p.translate(cx, cy + 1);
            p.rotate(n * 30.0);
            p.fillPath(kit::continuousRoundedRect(bar, radius), black(0.18));
            p.restore();
            p.save();
            p.translate(cx, cy);
            p.rotate(n * 30.0);
            drawMarker(p, bar, radius, c.primary);
            // Narrower markers go without the inlay: at cw = 2.4 it is already just 0.96 wide. Its
            // centre lies 0.12 e further out than the marker's.
            if (detailed && cw >= 2.4) {
                const QRectF inlay(-0.2 * cw, bar.center().y() - 0.12 * e - 0.275 * e, 0.4 * cw, 0.55 * e);
                p.fillPath(kit::continuousRoundedRect(inlay, 0.2 * cw), accentTint);
            }
            p.restore();
        }
    }
}

void drawHub(QPainter& p, QSizeF size, const QColor& primary, const QColor& accent)
{
    // Takes off the margin of 1 on each side that paintHub() adds around the hub. At d = 100 the
    // size is 10.5 and c is 8.5, so the disc has radius 4.25 and the jewel 2.38.
    const double c = std::min(size.width(), size.height()) - 2;
    const QPointF o(size.width() / 2, size.height() / 2);
    const double rho = c / 2;
    QLinearGradient disc(o - QPointF(rho, rho), o + QPointF(rho, rho));
    disc.setColorAt(0, primary);
    disc.setColorAt(1, mix(primary, Qt::black, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(o, rho, rho);
    QLinearGradient rim(o - QPointF(0, rho), o + QPointF(0, rho));
    rim.setColorAt(0, white(0.6));
    rim.setColorAt(1, black(0.3));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 0.5));
    p.drawEllipse(o, rho - 0.25, rho - 0.25);
    const double j = 0.28 * c;
    QRadialGradient jewel(o + QPointF(-0.3 * j, -0.35 * j), 1.3 * j);
    jewel.setColorAt(0, mix(accent, Qt::white, 0.45));
    jewel.setColorAt(0.5, accent);
    jewel.setColorAt(1, mix(accent, Qt::black, 0.30));
    p.setPen(Qt::NoPen);
    p.setBrush(jewel);
    p.drawEllipse(o, j, j);
    const double hl = std::max(0.09 * c, 0.75);
    p.setBrush(white(0.9));
    p.drawEllipse(o, hl, hl);
}

// A small shaded ball: the fill, a white highlight and a thin lit rim.
void drawSphere(QPainter& p, const QPointF& centre, double diameter, const QColor& color)
{
    const double r = diameter / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, r, r);
    QRadialGradient hl(centre + QPointF(-0.35 * r, -0.4 * r), r * 1.1);
    hl.setColorAt(0, white(0.75));
    hl.setColorAt(0.45, white(0.15));
    hl.setColorAt(1, white(0));
    p.setBrush(hl);
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(0.35), 0.5));
    p.drawEllipse(centre, r - 0.25, r - 0.25);
}

// A hand upright with its turning point at the origin.
void drawHandBody(QPainter& p, double w, double L, bool inlay, const QColor& primary, const QColor& accentTint)
{
    // The hand points up from the origin, so turning the painter about the origin turns the hand
    // about its foot.
    const QRectF frame(-w / 2, -L, w, L);
    QLinearGradient body(QPointF(frame.left(), 0), QPointF(frame.right(), 0));
    body.setColorAt(0, primary);
    body.setColorAt(0.5, withOpacity(primary, 0.92));
    body.setColorAt(0.5, mix(primary, Qt::black, 0.32));
    body.setColorAt(1, mix(primary, Qt::black, 0.42));
    p.fillPath(capsule(frame), body);
    p.strokePath(capsule(frame.adjusted(0.25, 0.25, -0.25, -0.25)), QPen(QBrush(raisedEdge(frame)), 0.5));
    // The hour hand is never narrower than 3.5 and always passes this test. The minute hand
    // reaches 3 at d = 120, the size from which paint() asks for its inlay. The inlay spans 0.38 L
    // to 0.90 L from the turning point.
    if (inlay && w >= 3) {
        const QRectF in(-w * 0.21, -L / 2 - 0.14 * L - 0.26 * L, w * 0.42, L * 0.52);
        p.fillPath(capsule(in), accentTint);
        p.strokePath(capsule(in.adjusted(0.25, 0.25, -0.25, -0.25)), QPen(black(0.25), 0.5));
    }
}

// One outline of needle, tail and weight, used for the shadow. Filled as a single translucent
// path, the overlaps do not come out darker, as they would if the three pieces were filled one by
// one.
QPainterPath secondNeedle(double d)
{
    const double v = secondWeightDiameter(d);
    const double tail = 0.12 * d;
    QPainterPath needle = capsule(QRectF(-0.7, -0.41 * d, 1.4, 0.41 * d));
    needle.addPath(capsule(QRectF(-1.2, 0, 2.4, tail)));
    needle.addEllipse(QPointF(0, tail), v / 2, v / 2);
    // The default odd-even rule would leave holes where the tail and the weight overlap.
    needle.setFillRule(Qt::WindingFill);
    return needle;
}

void drawSecondHandBody(QPainter& p, double d, const QColor& accent)
{
    const double tail = 0.12 * d;
    p.fillPath(capsule(QRectF(-0.7, -0.41 * d, 1.4, 0.41 * d)), accent);
    p.fillPath(capsule(QRectF(-1.2, 0, 2.4, tail)), accent);
    drawSphere(p, QPointF(0, tail), secondWeightDiameter(d), accent);
}

// Upright hand pictures at device pixels, kept between ticks: a new time only
// turns them. Made and read on the GUI thread (the pool paints while it waits).
QHash<QString, QImage>& handPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

int s_handRenders = 0;

// The key must name whatever draw and box depend on, as neither is compared when a kept picture is
// found. Returning by value lets a caller hold a picture after the table is cleared.
template<typename Draw>
QImage handPicture(const QString& key, double scale, const QRectF& box, Draw draw)
{
    QHash<QString, QImage>& pictures = handPictures();
    const QString full = key + QStringLiteral("|%1").arg(scale, 0, 'f', 3);
    if (const auto it = pictures.constFind(full); it != pictures.constEnd())
        return *it;
    QImage img(std::max(1, int(std::ceil(box.width() * scale))), std::max(1, int(std::ceil(box.height() * scale))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.scale(scale, scale);
        // Moves the box's top left corner, which has negative coordinates, to the image's origin.
        // It follows the scaling, so the shift is in dial units.
        ip.translate(-box.topLeft());
        draw(ip);
    }
    // Set after the painting, because the painter above scales by itself and would otherwise scale
    // twice.
    img.setDevicePixelRatio(scale);
    if (pictures.size() >= 48)
        pictures.clear(); // a handful of dials at a time; older sizes go
    pictures.insert(full, img);
    ++s_handRenders;
    return img;
}

// A picture turned by `angle` degrees about `at`, its box given upright.
struct TurnedPicture {
    // Shares its pixels with the kept picture, so it survives the clearing of the table while
    // later hands are being collected.
    QImage image;
    QRectF box;
    QPointF at;
    double angle = 0;
};

// The window at the origin of a picture of its own size.
void drawDateWindow(QPainter& p, QSizeF size, double d, int day)
{
    const double scale = deviceScale(p);
    const InsettableShape shape = InsettableShape::rounded(3);
    PlateMaterial{shape, QBrush(white(0.22)), true, 1, 1, scale}.paint(p, size);
    // Leaves a border of 1.2 all round: at d = 100 the window is 18 by 14 and the inner plate 15.6
    // by 11.6. The shift also applies to the digits, which are centred in the inner plate.
    p.translate(1.2, 1.2);
    const QSizeF inner = size - QSizeF(2.4, 2.4);
    PlateMaterial{shape, QBrush(white(0.93)), false, 0, 0, scale}.paint(p, inner);
    p.setPen(black(0.82));
    p.setFont(dialFont(dateDigitSize(d)));
    p.drawText(QRectF(QPointF(0, 0), inner), Qt::AlignCenter, QString::number(day));
}

std::atomic<int> s_windowRenders = 0;

void drawNumerals(QPainter& p, const QPointF& centre, double d, const QColor& primary)
{
    const double r = d / 2;
    p.setPen(withOpacity(primary, 0.85));
    p.setFont(dialFont(numeralSize(d)));
    // Wider and taller than the digits need, so centring the text in it puts the numeral's middle
    // on the given point. At d = 100 the box is 23 and the points lie 37 from the centre.
    const double box = 2 * numeralSize(d) + 4;
    auto at = [&](const QPointF& pt, const QString& text) {
        p.drawText(QRectF(centre + pt - QPointF(box / 2, box / 2), QSizeF(box, box)), Qt::AlignCenter, text);
    };
    at(QPointF(0, -0.74 * r), QStringLiteral("12"));
    at(QPointF(0, 0.74 * r), QStringLiteral("6"));
    at(QPointF(-0.74 * r, 0), QStringLiteral("9"));
}

} // namespace

// Degrees clockwise from twelve, each hand moving on smoothly with the smaller units. At 15:30:00,
// t is 0 and u is 0.5, so the hour hand stands at (3 + 0.5) / 12 * 360 = 105 and the minute hand
// at 180. An invalid date gives a default-made value.
ClockHandAngles angles(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QTime time = LocalCalendar::time(date.toMSecsSinceEpoch());
    const double t = (time.second() + time.msec() / 1000.0) / 60.0;
    const double u = (time.minute() + t) / 60.0;
    return {((time.hour() % 12) + u) / 12.0 * 360.0, u * 360.0, t * 360.0};
}

// The first match wins, so a pinned time outranks a snapshot and both outrank the moving modes.
// Without a second hand only pinned, snapshot and plain can result. Reduced motion and the pace
// count only for the paced mode.
ClockHandMode handMode(bool pinned, bool snapshot, bool showsSecondHand, bool live, bool renderAnyPace,
                       bool reduceMotion, const AnimationPace& pace)
{
    if (pinned)
        return ClockHandMode::pinned;
    if (snapshot)
        return ClockHandMode::snapshot;
    if (showsSecondHand && (live || renderAnyPace))
        return ClockHandMode::renderServer;
    if (showsSecondHand && !reduceMotion && pace.kind() == AnimationPace::Kind::smooth)
        return ClockHandMode::paced;
    return ClockHandMode::plain;
}

QDateTime handTime(ClockHandMode mode, const QDateTime& now, const QDateTime& pinnedTime)
{
    switch (mode) {
    case ClockHandMode::pinned: {
        if (!pinnedTime.isValid())
            return now;
        const qint64 ms = pinnedTime.toMSecsSinceEpoch();
        // Goes back to the whole second. The remainder is made non-negative first, because % keeps
        // the sign for times before 1970: -1 ms gives 999 and so becomes -1000, while 12345
        // becomes 12000.
        return pinnedTime.addMSecs(-(((ms % 1000) + 1000) % 1000));
    }
    case ClockHandMode::renderServer: {
        if (!now.isValid())
            return now;
        const qint64 ms = now.toMSecsSinceEpoch();
        // The same step back to a multiple of ten seconds since the epoch: 12345 ms becomes 10000,
        // so each call within those ten seconds gives the same time.
        return now.addMSecs(-(((ms % 10000) + 10000) % 10000));
    }
    default:
        return now;
    }
}

// Grows with d between its limits: 3.5 up to about d = 97, 3.6 at d = 100 and 5 from about d =
// 139.
double hourHandWidth(double d) { return std::min(std::max(0.036 * d, 3.5), 5.0); }
double minuteHandWidth(double d) { return std::min(std::max(0.025 * d, 2.5), 3.5); }
double hubDiameter(double d) { return std::max(0.085 * d, 7.0); }
double numeralSize(double d) { return std::max(0.19 * d / 2, 9.0); }
double dateDigitSize(double d) { return std::max(0.15 * d / 2, 9.0); }
QSizeF dateWindowSize(double d) { return {std::max(0.31 * d / 2, 18.0), std::max(0.23 * d / 2, 14.0)}; }
double secondWeightDiameter(double d) { return std::max(0.05 * d, 4.0); }

// Repeats the sums for r0 and cw in drawFace(), so a change there must be made here too. At d =
// 100 it gives about 2.57 for a detailed dial and 3.53 for a plain one.
double markerWidth(double d, bool detailed)
{
    const double R = d / 2;
    const double r0 = R - std::max(R * (detailed ? 0.065 : 0.06), 2.5);
    return detailed ? std::max(0.055 * r0, 1.8) : std::max(0.075 * r0, 1.8);
}

namespace {

// Gives the area of the hands, their shadows and the hub, or an empty rectangle for a size that
// paint() refuses. Its lengths must keep to those in paint(), as hands reaching beyond it could be
// left out of a repaint.
QRectF boundsAt(const QRectF& rect, const ClockDialSpec& s, const ClockHandAngles& a)
{
    const double d = s.d;
    if (!std::isfinite(d) || d < 4 || d > 8192)
        return {};
    const QPointF centre = rect.center();
    // Each hand's frame turned about the centre, widened by its shadow's offset.
    auto turned = [&](double angle, const QRectF& frame) {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(angle);
        // Widened after the turn, since the shadows always fall to the lower right by at most 1.3,
        // whatever the hand's angle.
        return t.mapRect(frame).adjusted(-1, -1, 2, 2);
    };
    const double hw = hourHandWidth(d), mw = minuteHandWidth(d);
    QRectF r = turned(a.hour, QRectF(-hw / 2, -0.26 * d, hw, 0.26 * d))
                   .united(turned(a.minute, QRectF(-mw / 2, -0.36 * d, mw, 0.36 * d)));
    if (s.showsSecondHand && s.drawsSecondHand) {
        const double v = std::max(secondWeightDiameter(d), 2.4);
        // Runs from the needle's tip to the far edge of its weight: at d = 100, v is 5 and the
        // frame goes from -41 to 14.5.
        r = r.united(turned(a.second, QRectF(-v / 2, -0.41 * d, v, 0.41 * d + 0.12 * d + v / 2)));
    }
    if (s.drawsHub) {
        const double hub = hubDiameter(d) + 2;
        r = r.united(QRectF(centre - QPointF(hub / 2, hub / 2), QSizeF(hub, hub)));
    }
    return r;
}

} // namespace

void paint(QPainter& p, const QRectF& rect, const ClockDialSpec& s)
{
    const double d = s.d;
    // The finite test is needed on its own, as NaN would pass both comparisons. boundsAt() and
    // paintHub() keep the same limits.
    if (!std::isfinite(d) || d < 4 || d > 8192)
        return;
    const QPointF centre = rect.center();
    const QRectF box(centre - QPointF(d / 2, d / 2), QSizeF(d, d));
    const ClockDialColors& c = s.colors;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const ClockHandAngles a = angles(s.handTime);
    // A repaint beside the hands (the rolling digits under the dial) leaves
    // their turned picture out: none of it would show.
    const QRectF handsArea = boundsAt(rect, s, a);
    const bool handsShow = !kit::outsidePainted(p, handsArea);
    const QColor accentTint = mix(c.accent, Qt::white, 0.35);
    const double scale = keptScale(p);
    std::vector<TurnedPicture> parts;
    // Adds two pictures for each hand, shadow first, so a hand covers its own shadow and casts one
    // on the hands added before it.
    auto hand = [&](const QString& name, double angle, double w, double L, bool inlay) {
        if (!handsShow)
            return;
        const QRectF box(-w / 2 - 1, -L - 1, w + 2, L + 2);
        const QString size = QStringLiteral("|%1|%2").arg(w, 0, 'f', 3).arg(L, 0, 'f', 3);
        // The shadow's key has no colour or hand name, so dials of different colours share it. Its
        // offset is put on the turning point and not into the picture, which keeps it falling the
        // same way at any angle.
        parts.push_back({handPicture(QStringLiteral("shade") + size, scale, box,
                                     [&](QPainter& ip) { ip.fillPath(capsule(QRectF(-w / 2, -L, w, L)), black(0.18)); }),
                         box, centre + QPointF(0.6, 1.3), angle});
        parts.push_back({handPicture(name + size + QStringLiteral("|%1|%2|%3").arg(int(inlay)).arg(colorKey(c.primary), colorKey(accentTint)),
                                     scale, box, [&](QPainter& ip) { drawHandBody(ip, w, L, inlay, c.primary, accentTint); }),
                         box, centre, angle});
    };
    hand(QStringLiteral("hour"), a.hour, hourHandWidth(d), 0.26 * d, true);
    hand(QStringLiteral("minute"), a.minute, minuteHandWidth(d), 0.36 * d, d >= 120);
    if (s.showsSecondHand && s.drawsSecondHand && handsShow) {
        const double v = std::max(secondWeightDiameter(d), 2.4);
        // One unit of room on each side for smoothed edges. At d = 100 it runs from -42 to 15.5,
        // around a needle that spans -41 to 14.5.
        const QRectF box(-v / 2 - 1, -0.41 * d - 1, v + 2, 0.53 * d + v / 2 + 2);
        const QString size = QStringLiteral("|%1").arg(d, 0, 'f', 3);
        parts.push_back({handPicture(QStringLiteral("needleShade") + size, scale, box,
                                     [&](QPainter& ip) { ip.fillPath(secondNeedle(d), black(0.16)); }),
                         box, centre + QPointF(0.5, 1.1), a.second});
        parts.push_back({handPicture(QStringLiteral("needle") + size + colorKey(c.accent), scale, box,
                                     [&](QPainter& ip) { drawSecondHandBody(ip, d, c.accent); }),
                         box, centre, a.second});
    }
    // Turning pictures needs no GUI-thread state, so it may run in the pool,
    // while this thread lays down the face below.
    std::optional<kit::PictureInPool> turned;
    // The pictures were all made above on this thread, since their table has no lock. The callback
    // reads parts by reference, so parts must not change from here on.
    if (handsShow)
        turned.emplace(p, handsArea, [&](QPainter& hp) {
            hp.setRenderHint(QPainter::SmoothPixmapTransform);
            for (const TurnedPicture& part : parts) {
                hp.save();
                hp.translate(part.at);
                hp.rotate(part.angle);
                hp.drawImage(part.box, part.image);
                hp.restore();
            }
        });

    // Must name everything drawFace() and drawNumerals() use; cachedPicture() adds the scale. The
    // diameter counts to a hundredth, so 100.001 and 100.002 share one face.
    const QString faceKey = QStringLiteral("qv.dial.face|%1|%2|%3|%4|%5|%6")
                                .arg(d, 0, 'f', 2)
                                .arg(int(s.detailed))
                                .arg(colorKey(c.ink), colorKey(c.primary), colorKey(c.accent))
                                .arg(int(s.showsDateWindow));
    cachedPicture(p, box, faceKey, s_faceRenders, [&](QPainter& ip, QSizeF size) {
        drawFace(ip, size, d, s.detailed, c, s.showsDateWindow);
        if (s.detailed)
            drawNumerals(ip, QPointF(size.width() / 2, size.height() / 2), d, c.primary);
    });
    if (s.showsDateWindow) {
        const QSizeF size = dateWindowSize(d);
        // Centred 0.42 of the radius to the right: at d = 100 that is 21, so a window 18 wide
        // covers 12 to 30 from the centre.
        const QRectF frame(centre.x() + 0.42 * d / 2 - size.width() / 2, centre.y() - size.height() / 2,
                           size.width(), size.height());
        // The day follows now and not handTime, so a pinned dial still shows the current date. An
        // invalid now shows 1.
        const int day = s.now.isValid() ? LocalCalendar::date(s.now.toMSecsSinceEpoch()).day() : 1;
        cachedPicture(p, frame, QStringLiteral("qv.dial.date|%1|%2").arg(d, 0, 'f', 2).arg(day), s_windowRenders,
                      [&](QPainter& ip, QSizeF sz) { drawDateWindow(ip, sz, d, day); });
    }

    // Laid after the face and the date window so the hands cross over both, and before the hub,
    // which covers their turning points.
    if (turned)
        turned->lay();

    if (s.drawsHub)
        paintHub(p, centre, d, c);
    p.restore();
}

// Uses the same calculation as paint(), so the area given here agrees with the one painted.
QRectF handsBounds(const QRectF& rect, const ClockDialSpec& s)
{
    return boundsAt(rect, s, angles(s.handTime));
}

void paintHub(QPainter& p, const QPointF& centre, double d, const ClockDialColors& c)
{
    if (!std::isfinite(d) || d < 4 || d > 8192)
        return;
    const double hub = hubDiameter(d);
    // One unit larger on each side than the hub, which drawHub() takes off again.
    const QRectF hubBox(centre - QPointF(hub / 2 + 1, hub / 2 + 1), QSizeF(hub + 2, hub + 2));
    const QString hubKey = QStringLiteral("qv.dial.hub|%1|%2|%3").arg(d, 0, 'f', 2).arg(colorKey(c.primary), colorKey(c.accent));
    cachedPicture(p, hubBox, hubKey, s_hubRenders,
                  [&](QPainter& ip, QSizeF size) { drawHub(ip, size, c.primary, c.accent); });
}

// Counts pictures drawn, not dials painted: a repaint that finds the face kept leaves the number
// as it is.
int faceRenders() { return s_faceRenders; }
int hubRenders() { return s_hubRenders; }

} // namespace qv::ClockDial
