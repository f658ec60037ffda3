/*
 * Paints the weather scene with a QPainter as it looks at a time `t`. Positions are worked out
 * afresh from `t` and from fixed number sequences, so the same time gives the same picture and
 * frames may be skipped or repeated. `draw` checks the size, clips, and passes on to the classic
 * look or to WeatherScenery. ClassicLook holds the geometry shared with the layer back end, and
 * `keptPicture` saves repeated blurs of clouds and drift. SceneChange works apart from the
 * painting: it tells which scene to fade from and how far the fade has come.
 */
#include "widgets/weather/scene/WeatherSceneRenderer.h"

#include "kit/Drawing.h"
#include "widgets/weather/scene/WeatherScenery.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QColor classicColor(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::max(0.0, std::min(1.0, a))));
}

// `x` and `d` place the centre as shares of width and height, `size` scales the cloud, and `speed`
// is in scene units a second.
struct CloudRow {
    double x, d, size, speed;
};
// The layer back end has its own copy of these rows; a change to one alone makes the two draw
// different skies.
constexpr CloudRow kClouds[3] = {{0.30, 0.20, 1.00, 6.0}, {0.66, 0.14, 0.72, 3.8}, {0.48, 0.32, 0.85, 4.8}};

// Lies at 0 or above and below 1 for negative input too: -0.25 gives 0.75, where `fmod` would give
// -0.25.
double frac(double v) { return v - std::floor(v); }

// Blurred pictures that do not change from frame to frame, kept per thread
// (the canvas draws on the main thread), a few at a time.
const QImage& keptPicture(const QString& key, QSize pixels, double scale, const std::function<void(QPainter&)>& draw)
{
    struct Kept {
        QString key;
        QImage image;
    };
    // The returned reference points into this list, and a later call may move or drop its entries,
    // so use the picture before asking for another.
    thread_local std::vector<Kept> kept;
    // On a hit `draw` is not called, so the key must name everything the drawing depends on.
    for (const Kept& k : kept)
        if (k.key == key)
            return k.image;
    // At least one pixel each way, since QPainter cannot paint on an empty image.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // Lets `draw` work in scene units and makes the image come out at its scene size when painted.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the list.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    // Drops the picture added first, whether or not it was used lately.
    if (kept.size() >= 8)
        kept.erase(kept.begin());
    kept.push_back({key, std::move(image)});
    return kept.back().image;
}

double deviceScale(const QPainter& p)
{
    // The square root of the area factor: doubling both sides gives a determinant of 4 and so a
    // scale of 2, and rotation does not alter it. A collapsed or non-finite transform falls back
    // to 1.
    const double s = std::sqrt(std::abs(p.deviceTransform().determinant()));
    return s > 0 && std::isfinite(s) ? s : 1;
}

} // namespace

QPainterPath ClassicLook::cloudShape(double cx, double cy, double w, double h)
{
    QPainterPath shape;
    // The ellipses and the base overlap; with the default odd-even rule the overlaps would become
    // holes.
    shape.setFillRule(Qt::WindingFill);
    shape.addEllipse(QRectF(cx - 0.5 * w, cy - 0.15 * h, 0.5 * w, 0.8 * h));
    shape.addEllipse(QRectF(cx - 0.25 * w, cy - 0.5 * h, 0.55 * w, h));
    shape.addEllipse(QRectF(cx + 0.05 * w, cy - 0.2 * h, 0.45 * w, 0.85 * h));
    shape.addRect(QRectF(cx - 0.45 * w, cy + 0.25 * h, 0.9 * w, 0.3 * h));
    return shape;
}

QPainterPath ClassicLook::crystalPath(QPointF c, double r, double turn)
{
    // Six arms of length 1.55 r, each with two side branches that start at 58 percent of the arm
    // and lean 45 degrees. These are bare lines without area, so they show when stroked and not
    // when filled.
    const double R = 1.55 * r;
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        // `turn` counts half turns: 0.25 rotates the crystal by 45 degrees.
        const double al = M_PI * turn + 2 * M_PI * i / 6;
        const QPointF dir(std::cos(al), std::sin(al));
        path.moveTo(c);
        path.lineTo(c + R * dir);
        const QPointF at = c + 0.58 * R * dir;
        for (double b : {al - M_PI / 4, al + M_PI / 4}) {
            path.moveTo(at);
            path.lineTo(at + 0.32 * R * QPointF(std::cos(b), std::sin(b)));
        }
    }
    return path;
}

// Three passes over one surface line: a softly blurred body, a wide glow along the crest, and a
// thin sharp edge. It paints in scene coordinates.
void ClassicLook::paintDrift(QPainter& p, double W, double H, double a)
{
    const double Dd = driftDepth(H);
    const auto cold = [](double o) { return classicColor(0.93, 0.96, 1.0, o); };
    QPolygonF surface;
    for (double x = -4; x <= W + 4; x += 3)
        surface << QPointF(x, H - Dd * driftProfile(x));
    // The body reaches 4 units past both sides and 8 below the scene, which keeps its blurred ends
    // out of view.
    QPainterPath outline(QPointF(-4, H + 8));
    for (const QPointF& pt : surface)
        outline.lineTo(pt);
    outline.lineTo(QPointF(W + 4, H + 8));
    outline.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing);
    kit::drawBlurred(p, 1.1, [&](QPainter& q) {
        QLinearGradient gr(0, H - Dd, 0, H + 4);
        gr.setColorAt(0, cold(0.42 * a));
        gr.setColorAt(1, cold(0.2 * a));
        q.setPen(Qt::NoPen);
        q.setBrush(gr);
        q.drawPath(outline);
    });
    kit::drawBlurred(p, 2.6, [&](QPainter& q) {
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(cold(0.3 * a), 3));
        q.drawPolyline(surface);
    });
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cold(0.34 * a), 0.9));
    p.drawPolyline(surface);
}

ClassicLook::Star ClassicLook::star(int i, double W, double H)
{
    // Remainders scatter the stars the same way each time, within the upper 62 percent of the
    // height. Star 1 sits at 73/101 of the width and 60/89 of that upper part, with radius 0.7 +
    // 0.6 * 3/7, about 0.96.
    return {QPointF(W * double((73LL * i) % 101) / 101, 0.62 * H * double((149LL * i) % 89) / 89),
            0.7 + 0.6 * double((31LL * i) % 7) / 7};
}

// One star per 2600 square units, so 340 by 160 gives 20, and small tiles still get 6. The cap
// comes before the cast so that a huge area cannot overflow the int.
int ClassicLook::starCount(double W, double H) { return std::max(6, int(std::min(W * H / 2600, 1e6))); }

namespace {

// One cloud blurred once; a blur does not care where the cloud stands, so a
// drifting cloud is this picture moved.
void cloudLayer(QPainter& p, double W, double H, int count, const QColor& tint, bool drifting, double t)
{
    const int n = std::min(count, 3);
    if (n < 1)
        return;
    const double b = std::max(0.035 * H, 3.0);
    const double scale = deviceScale(p);
    // Three blur widths and a little more, so the soft edge fades out inside the picture.
    const double margin = 3 * b + 2;
    for (int i = 0; i < n; ++i) {
        const CloudRow& c = kClouds[i];
        const double w = 0.42 * W * c.size, h = 0.42 * w;
        const QSizeF box(w + 2 * margin, h + 2 * margin);
        // Time and place are left out of the key on purpose of reuse: a drifting cloud finds its
        // picture again in the next frame. The strength is covered because it is part of the tint.
        const QString key = QStringLiteral("cloud|%1|%2|%3|%4|%5").arg(W).arg(H).arg(i).arg(tint.rgba()).arg(scale);
        const QImage& picture = keptPicture(key, (box * scale).toSize(), scale, [&](QPainter& q) {
            kit::drawBlurred(q, b, [&](QPainter& r) {
                r.setPen(Qt::NoPen);
                r.setBrush(tint);
                r.drawPath(ClassicLook::cloudShape(box.width() / 2, box.height() / 2, w, h));
            });
        });
        const double cx = drifting ? ClassicLook::cloudX(i, W, t) : W * c.x;
        const double cy = H * c.d;
        p.drawImage(QPointF(cx - box.width() / 2, cy - box.height() / 2), picture);
    }
}

void nightWash(QPainter& p, double W, double H, double a, double t)
{
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, classicColor(0.06, 0.09, 0.24, 0.42 * a));
    g.setColorAt(1, classicColor(0.04, 0.06, 0.16, 0.1 * a));
    p.fillRect(QRectF(0, 0, W, H), g);
    const int n = ClassicLook::starCount(W, H);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const ClassicLook::Star star = ClassicLook::star(i, W, H);
        // The index shifts the phase from star to star, and the opacity moves between 0.025 and
        // 0.325 of the full strength.
        p.setBrush(classicColor(1, 1, 1, a * 0.5 * (0.35 + 0.3 * std::sin(0.9 * t + i))));
        p.drawEllipse(star.centre, star.radius, star.radius);
    }
}

// A blurred glow disc, then the body disc over it.
void glowAndDisc(QPainter& p, QPointF c, double glow, double blur, const QColor& glowColor, double R, const QColor& body)
{
    kit::drawBlurred(p, blur, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(glowColor);
        q.drawEllipse(c, glow, glow);
    }, QRectF(c.x() - glow, c.y() - glow, 2 * glow, 2 * glow));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(c, R, R);
}

void sunDisc(QPainter& p, double W, double H, double a, double t)
{
    const double R = 0.15 * H;
    // Runs from 0 to 1 and back in about 9 seconds, driving radius and opacity together: the glow
    // goes from 1.75 to 2.05 R and from 0.24 to 0.36.
    const double w = 0.5 + 0.5 * std::sin(0.7 * t);
    glowAndDisc(p, QPointF(0.74 * W, 0.3 * H), R * (1.75 + 0.3 * w), 0.6 * R, classicColor(1, 0.85, 0.42, a * (0.24 + 0.12 * w)),
                R, classicColor(1, 0.9, 0.55, 0.82 * a));
}

void moonFace(QPainter& p, double W, double H, double a, double t)
{
    const double R = 0.13 * H;
    const QPointF c(0.74 * W, 0.3 * H);
    const double w = 0.5 + 0.5 * std::sin(0.5 * t);
    glowAndDisc(p, c, R * (1.6 + 0.22 * w), 0.7 * R, classicColor(0.72, 0.8, 1.0, a * (0.14 + 0.07 * w)), R,
                classicColor(0.88, 0.91, 1.0, 0.8 * a));
    // The shadow disc stands up and to the right of the moon and is laid over its face, leaving
    // the lower left bright.
    const QPointF s = c + QPointF(0.55 * R, -0.35 * R);
    kit::drawBlurred(p, 0.35 * R, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(classicColor(0.06, 0.08, 0.18, 0.55 * a));
        q.drawEllipse(s, R, R);
    }, QRectF(s.x() - R, s.y() - R, 2 * R, 2 * R));
}

QPolygonF crown(double x, double g, double r, double s1, double s2)
{
    // Point 20 meets point 0, and the seeds bend the ring by up to 20 percent. The formula must
    // stay the same as in the layer back end's crown for the two splashes to match.
    QPolygonF poly;
    for (int j = 0; j <= 20; ++j) {
        const double tt = 2 * M_PI * j / 20;
        const double o = 1 + 0.13 * std::sin(11 * s1 + 3 * tt) + 0.07 * std::sin(5 * tt - 7 * s2);
        poly << QPointF(x + r * std::cos(tt) * o, g - 0.4 * r * std::sin(tt) * o);
    }
    return poly;
}

void rain(QPainter& p, double W, double H, double a, double t)
{
    using ClassicLook::stride;
    // The floor on which drops land. Clouds, wet floor, streaks and drops follow from back to
    // front.
    const double g = H - 2.5;
    const auto wet = [](double o) { return classicColor(0.82, 0.88, 1.0, o); };
    cloudLayer(p, W, H, 2, classicColor(1, 1, 1, 0.22 * a), false, t);
    const double b = 8 + 2 * std::sin(1.3 * t);
    kit::drawBlurred(p, 3, [&](QPainter& q) {
        QLinearGradient gr(0, g - b, 0, g + 3);
        gr.setColorAt(0, wet(0));
        gr.setColorAt(1, wet(0.24 * a));
        q.fillRect(QRectF(-4, g - b, W + 8, b + 5), gr);
    }, QRectF(-4, g - b, W + 8, b + 5));
    const int streaks = std::max(18, int(std::min(W / 6, 1e5)));
    // The streaks share one blur pass, as a pass for each would cost far more per frame.
    kit::drawBlurred(p, 0.45, [&](QPainter& q) {
        for (int k = 0; k < streaks; ++k) {
            const double m = stride(k, 3266489), u = stride(k, 1103515);
            const double L = 7 * m + 6;
            // The share of the fall done at time `t`; the whole runs are cut off, so the streak
            // starts over at the top.
            const double qv = frac(5 * u + t * (1.1 + 0.7 * m));
            const double d = (g + L) * qv - L;
            // Nothing is drawn once the lower end has reached the floor.
            if (!(d + L < g))
                continue;
            q.setPen(QPen(wet((0.09 + 0.1 * m) * a), 0.7, Qt::SolidLine, Qt::RoundCap));
            q.drawLine(QPointF(W * u, d), QPointF(W * u - 0.6, d + L));
        }
    }, QRectF(0, 0, W, H));
    const int drops = std::max(14, int(std::min(W / 9, 1e5)));
    for (int k = 0; k < drops; ++k) {
        const double v = stride(k, 3266489), h = stride(k, 2246822);
        const double L = 14 * v + 13;
        const double qv = frac(5 * h + t * (2 + 1.4 * v));
        const double x = W * h;
        // The path runs 50 units past the floor to leave time for the splash. With g = 157.5, L =
        // 20 and a share of 0.8, the top is at 162 and the lower end at 182, so the drop has
        // landed.
        const double d = (g + L + 50) * qv - L;
        if (d + L < g) {
            const double e = a * (0.3 + 0.34 * v);
            p.setPen(QPen(wet(a * (0.05 + 0.08 * v)), 0.7, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x, d), QPointF(x - 0.7, d + 0.55 * L));
            p.setPen(QPen(wet(e), 0.5 * v + 1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x - 0.7, d + 0.55 * L), QPointF(x - 1.3, d + L));
            p.setPen(QPen(classicColor(1, 1, 1, std::min(1.25 * e, 1.0)), std::max(0.45 * (0.5 * v + 1), 0.5),
                          Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x - 0.85, d + 0.66 * L), QPointF(x - 1.25, d + 0.97 * L));
        } else if (v > 0.28) {
            // Progress of the splash over those 50 units: a lower end at 182 gives 24.5 / 50 =
            // 0.49. It is held at 1 for the rest of the loop, where the crown has faded out.
            const double s = std::min((d + L - g) / 50, 1.0);
            const double r = (5 * h + 9) * s + 1.8;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(wet(0.62 * a * std::pow(1 - s, 1.05)), 1.25 - 0.45 * s));
            p.drawPolygon(crown(x, g, r, h, v));
            if (s > 0.22) {
                // The ripple starts 22 percent into the splash and has its own progress from 0 to
                // 1.
                const double F = (s - 0.22) / 0.78;
                const double rho = (3 * v + 5) * F + 1.2;
                p.setPen(QPen(wet(0.28 * a * (1 - F)), 0.85));
                p.drawEllipse(QRectF(x - rho, g - 0.4 * rho, 2 * rho, 0.8 * rho));
            }
            if (s < 0.92) {
                // `E` is the sideways reach and `X` the height of the hop. One droplet flies left
                // and one right, and the larger drops throw a third to the left; the later ones go
                // farther and lower.
                const double E = 3.4 * h + 1.4, X = 6 * v + 4.5;
                const double z = (0.5 * v + 0.9) * (1 - 0.4 * s), sg = std::sin(M_PI * s);
                p.setPen(Qt::NoPen);
                p.setBrush(wet(0.8 * a * std::pow(1 - s, 1.1)));
                p.drawEllipse(QRectF(x - (s * E + 1.2) - z, g - sg * X - z, 2 * z, 2.2 * z));
                p.drawEllipse(QRectF(x + s * (E + 1.7) + 1.2 - z, g - 0.78 * sg * X - z, 2 * z, 2.2 * z));
                if (v > 0.66)
                    p.drawEllipse(QRectF(x - (s * (E + 3.4) + 1.2) - z, g - 0.56 * sg * X - z, 2 * z, 2.2 * z));
            }
        }
    }
}

void classicCrystal(QPainter& p, QPointF c, double r, double turn, const QColor& color)
{
    // The arms are stroked and the middle is filled apart from them. Everything follows `r`, so a
    // melting crystal shrinks as a whole, though its lines stay at least 0.55 wide.
    const QPainterPath path = ClassicLook::crystalPath(c, r, turn);
    p.setPen(QPen(color, std::max(0.26 * r, 0.55), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, 0.42 * r, 0.42 * r);
}

void snow(QPainter& p, double W, double H, double a, double t)
{
    using namespace ClassicLook;
    const auto cold = [](double o) { return classicColor(0.93, 0.96, 1.0, o); };
    const double Dd = driftDepth(H);
    cloudLayer(p, W, H, 1, classicColor(1, 1, 1, 0.35 * a), false, t);
    const int far = std::max(12, int(std::min(W / 13, 1e5)));
    kit::drawBlurred(p, 0.55, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        for (int k = 0; k < far; ++k) {
            const double m = stride(k, 1103515), o = stride(k, 3266489);
            const double qv = frac(m + t * (0.1 + 0.08 * o));
            const double r = 0.7 + 0.8 * o;
            q.setBrush(cold(a * (0.2 + 0.18 * o)));
            q.drawEllipse(QPointF(W * m + 9 * std::sin(0.4 * t + 7 * m), (H + 12) * qv - 6), r, r);
        }
    }, QRectF(0, 0, W, H));
    const int near = std::max(12, int(std::min(W / 15, 1e5)));
    for (int k = 0; k < near; ++k) {
        const double m = stride(k, 2246822), pp = stride(k, 3266489);
        const double qv = frac(m + t * (0.2 + 0.16 * pp));
        const double x = W * m + 6 * std::sin(0.6 * t + 7 * m) + 4 * std::sin(0.23 * t + 3 * m);
        // Taken at the swayed x, so the flake lands on the drift that is beneath it at that
        // moment.
        const double yr = H - Dd * driftProfile(x) + 1.5;
        const double d = (yr + 8) * qv - 8;
        const double G = 1.2 + 1.6 * pp;
        // Stays 0 until the flake is three radii above its landing and then rises to 1. With G = 2
        // and yr = 150, a flake at 147 gives 0.5, so it has 0.725 of its size and 0.65 of its
        // opacity.
        const double A = std::max(0.0, (3 * G - yr + d) / (3 * G));
        if (A >= 1)
            continue;
        const double o = a * (0.55 + 0.35 * pp) * (1 - 0.7 * A);
        const double B = G * (1 - 0.55 * A);
        // Tests the full size and not the shrunk one, so a crystal does not turn into a dot while
        // it melts.
        if (G < 2.2) {
            p.setPen(Qt::NoPen);
            p.setBrush(cold(o));
            p.drawEllipse(QPointF(x, d), B, B);
        } else {
            classicCrystal(p, QPointF(x, d), B, m, cold(o));
        }
    }
    // The drift never moves: it is one kept picture.
    const double scale = deviceScale(p);
    // Covers the drift with room for its blur rather than the whole scene, which keeps the stored
    // image small.
    const QRectF band(-8, H - Dd - 8, W + 16, Dd + 20);
    const QString key = QStringLiteral("drift|%1|%2|%3|%4").arg(W).arg(H).arg(a).arg(scale);
    const QImage& drift = keptPicture(key, (band.size() * scale).toSize(), scale, [&](QPainter& q) {
        // Moves the band's corner to the image's origin, so `paintDrift` can keep to scene
        // coordinates.
        q.translate(-band.topLeft());
        ClassicLook::paintDrift(q, W, H, a);
    });
    p.drawImage(band.topLeft(), drift);
    const int glints = std::max(4, int(std::min(W / 32, 1e5)));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < glints; ++k) {
        const double N = double((7919LL * k) % 1000) / 1000, J = double((104729LL * k) % 1000) / 1000;
        const double x = (W - 8) * N + 4;
        const double r = 0.6 + 0.4 * J;
        p.setBrush(cold(a * 0.34 * (0.5 + 0.5 * std::sin(9 * N + t * (N + 1.2)))));
        p.drawEllipse(QPointF(x, H - Dd * driftProfile(x) + Dd * (0.2 + 0.5 * J)), r, r);
    }
}

} // namespace

double ClassicLook::stride(long long k, long long s, long long m)
{
    // A repeatable scatter from 0 up to but not including 1 for k of 0 or more; k = 0 gives 0.
    // Different factors `s` give one particle several unrelated looking values.
    return double((k * s) % m) / double(m);
}

// 11 percent of the height, held between 7 and 20 units: a height of 160 gives 17.6.
double ClassicLook::driftDepth(double H) { return std::min(std::max(0.11 * H, 7.0), 20.0); }

double ClassicLook::driftProfile(double x)
{
    // The weights add up to 1 and the waves stay within 0 and 1, so the surface keeps between 66
    // and 100 percent of the drift's depth.
    return 0.66 + 0.22 * (0.5 + 0.5 * std::sin(0.03 * x + 1.2) * std::cos(0.013 * x + 0.5))
        + 0.12 * (0.5 + 0.5 * std::sin(0.071 * x - 0.4));
}

double ClassicLook::cloudX(int cloud, double W, double t)
{
    const CloudRow& c = kClouds[std::max(0, std::min(cloud, 2))];
    const double w = 0.42 * W * c.size;
    const double span = W + 1.6 * w;
    // Also catches a width that is not a number, before `fmod` would divide by a useless span.
    if (!(span > 0))
        return W * c.x;
    // The inner `fmod` may be negative for a negative time, so the span is added and the remainder
    // taken again: -10 in a span of 167.2 becomes 157.2. The centre thus wraps between 0.8 cloud
    // widths left and right of the scene.
    return std::fmod(std::fmod(c.x * span + t * c.speed, span) + span, span) - 0.8 * w;
}

void WeatherSceneRenderer::drawClassic(QPainter& p, const WeatherSceneSpec& spec, QSizeF size, double t)
{
    const double W = size.width(), H = size.height();
    const double a = spec.level == WeatherSceneLevel::soft ? 0.55 : 1.0;
    if (spec.isNight)
        nightWash(p, W, H, a, t);
    const QColor tint = spec.isNight ? classicColor(0.62, 0.68, 0.86, 0.34 * a) : classicColor(1, 1, 1, 0.62 * a);
    switch (spec.condition) {
    case WxCondition::clear:
        if (spec.isNight)
            moonFace(p, W, H, a, t);
        else
            sunDisc(p, W, H, a, t);
        cloudLayer(p, W, H, 2, tint, true, t);
        break;
    case WxCondition::clouds:
        cloudLayer(p, W, H, 3, tint, true, t);
        break;
    case WxCondition::rain:
        rain(p, W, H, a, t);
        break;
    case WxCondition::snow:
        snow(p, W, H, a, t);
        break;
    }
}

void WeatherSceneRenderer::draw(QPainter& p, QSizeF size, double t) const
{
    const double W = size.width(), H = size.height();
    // Written as a negated comparison so that a size that is not a number is turned away too. It
    // returns before `save`, so save and restore stay paired.
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H) || spec.level == WeatherSceneLevel::off)
        return;
    p.save();
    // Intersecting keeps the caller's own clip in force.
    p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    if (spec.style == WeatherSceneStyle::classic)
        drawClassic(p, spec, size, t);
    else
        WeatherScenery::model(spec, size).draw(p, t);
    p.restore();
}

SceneChange::Fade SceneChange::fade(const WeatherSceneRenderer& to, double t, bool moving)
{
    // A first scene has nothing to fade from and appears at once. A change in the middle of a fade
    // starts a new one from the scene shown last. Without motion the change is a plain cut.
    if (shown && !(*shown == to) && moving) {
        previous = shown;
        began = t;
    }
    shown = to;
    if (previous && moving) {
        // The fade lasts 1.4 units of `t`, and the smooth step eases both ends: a quarter of the
        // way in, the new scene has a weight of 0.156. A clock that has gone back makes `x`
        // negative and ends the fade.
        const double x = (t - began) / 1.4;
        if (x >= 0 && x < 1)
            return {previous, x * x * (3 - 2 * x)};
    }
    // Forgetting the old scene keeps a finished or interrupted fade from starting up again on a
    // later call.
    previous.reset();
    return {std::nullopt, 1};
}

} // namespace qv
