#include "widgets/dayprogress/DayProgressScene.h"

#include "kit/Drawing.h"

#include "parts/NightSky.h"
#include "parts/TileTheme.h"
#include "scene/Layer.h"
#include "scene/SceneMotion.h"
#include "scene/Sprite.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

namespace qv {

namespace {

bool hasHourMarks(WidgetSize s)
{
    return s == WidgetSize::tall || s == WidgetSize::large || s == WidgetSize::wideTall || s == WidgetSize::huge
        || s == WidgetSize::panorama || s == WidgetSize::grand || s == WidgetSize::extraLarge;
}

void paintSunGlow(QPainter& p, QPointF at, double radius)
{
    QRadialGradient g(at, radius);
    g.setColorAt(0, kit::rgb(1, 0.86, 0.5, 0.55));
    g.setColorAt(1, kit::rgb(1, 0.86, 0.5, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(at, radius, radius);
}

// The glow fades out before the scene's top edge, which clips it: near the
// apex of a flat arc a full-size glow showed a hard horizontal cut.
double sunGlowRadius(QPointF sun, double R)
{
    return std::min(3.2 * R, std::max(sun.y() / 1.08, 1.4 * R));
}

} // namespace

namespace {

struct ArcPictureKey {
    QSizeF size;
    WidgetSize widgetSize;
    double fraction;
    QVector<QColor> stops;
    QVector<DayProgressModel::Mark> marks;
    QRgb ink;
    double scale;
    bool operator==(const ArcPictureKey&) const = default;
};

struct TrackPictureKey {
    QSizeF size;
    WidgetSize widgetSize;
    QRgb ink;
    double scale;
    bool operator==(const TrackPictureKey&) const = default;
};

// The dotted track of the whole arc, the first thing the arc's picture draws.
void paintTrack(QPainter& p, QSizeF size, WidgetSize widgetSize, const QColor& ink)
{
    const DayProgressScene::Arc a = DayProgressScene::arcGeometry(size, widgetSize);
    const double lw = DayProgressScene::lineWidth(size);
    QPainterPath track;
    track.moveTo(QPointF(a.cx - a.rx, a.cy));
    for (int i = 1; i <= 80; ++i)
        track.lineTo(a.point(i / 80.0));
    QPen dotted(TileTheme::withOpacity(ink, 0.39), 0.78 * lw, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    dotted.setDashPattern({0.3 / 0.78, 2.6 / 0.78});
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawPath(track);
}

// Appends `from`'s elements [first, last] to `to` as they are.
void appendElements(QPainterPath& to, const QPainterPath& from, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const QPainterPath::Element e = from.elementAt(i);
        if (e.isMoveTo()) {
            to.moveTo(e.x, e.y);
        } else if (e.isLineTo()) {
            to.lineTo(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < from.elementCount()) {
            const QPainterPath::Element c2 = from.elementAt(i + 1), end = from.elementAt(i + 2);
            to.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
}

bool sameSpot(const QPainterPath::Element& a, const QPainterPath::Element& b)
{
    return a.x == b.x && a.y == b.y;
}

// The outline Qt strokes `points` with at `width` (round caps and joins),
// made from the last outline of the same width where the two lines share
// their first points: a minute moves only the line's end, and an outline's
// sides at a join depend only on the two segments that meet there. So the
// outline is the old one's up to the join before the shared end, the tail's
// own outline, and the old one's way back. Stroking the whole line again was
// most of the arc's cost.
struct KeptOutline {
    double width = 0;
    QVector<QPointF> points;
    QPainterPath outline;
};

QPainterPath polyline(const QVector<QPointF>& points, qsizetype from)
{
    QPainterPath path(points[from]);
    for (qsizetype i = from + 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

std::atomic<int> s_splicedOutlines{0};

QPainterPath spliced(const KeptOutline& old, const QVector<QPointF>& points, const QPen& pen)
{
    qsizetype shared = 0;
    while (shared < points.size() && shared < old.points.size() && points[shared] == old.points[shared])
        ++shared;
    // The tail starts at the last but one shared point: the joins before it
    // are the old ones, met by the same two segments.
    const qsizetype j = shared - 2;
    if (j < 1 || j + 2 >= points.size())
        return {};
    const QPainterPath tail = QPainterPathStroker(pen).createStroke(polyline(points, j));
    const QPainterPath& o = old.outline;
    // The tail's outline ends with its round start cap, two cubic arcs.
    const int cap = tail.elementCount() - 6;
    if (cap < 2 || !tail.elementAt(0).isMoveTo())
        return {};
    for (int i = 0; i < 6; ++i)
        if (tail.elementAt(cap + i).type != (i % 3 == 0 ? QPainterPath::CurveToElement : QPainterPath::CurveToDataElement))
            return {};
    const QPainterPath::Element start = tail.elementAt(0), back = tail.elementAt(cap - 1);
    if (!back.isLineTo())
        return {};
    // Where the tail's outline leaves the old one going out, and meets it coming back.
    int out = -1, in = -1;
    for (int i = 1; i < o.elementCount() && out < 0; ++i)
        if (o.elementAt(i).isLineTo() && sameSpot(o.elementAt(i), start))
            out = i;
    for (int i = o.elementCount() - 1; i > out && in < 0; --i)
        if (o.elementAt(i).isLineTo() && sameSpot(o.elementAt(i), back))
            in = i;
    if (out < 0 || in < 0)
        return {};
    ++s_splicedOutlines;
    // Most minutes the tail's outline has the old one's elements, moved:
    // the old outline with those moved costs far less than one built anew.
    bool moved = in - out == cap - 1;
    for (int i = 1; moved && i < cap; ++i)
        moved = tail.elementAt(i).type == o.elementAt(out + i).type;
    if (moved) {
        QPainterPath outline = o;
        for (int i = 1; i < cap; ++i) {
            const QPainterPath::Element e = tail.elementAt(i);
            outline.setElementPositionAt(out + i, e.x, e.y);
        }
        return outline;
    }
    QPainterPath outline;
    outline.reserve(out + 1 + cap - 1 + o.elementCount() - in - 1);
    appendElements(outline, o, 0, out);
    appendElements(outline, tail, 1, cap - 1);
    appendElements(outline, o, in + 1, o.elementCount() - 1);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// Strokes the progress line with `pen` (round caps and joins) as Qt does.
// Unscaled, Qt fills the outline QPainterPathStroker makes, level for level,
// so the outline made from the last minute's is filled; scaled, Qt strokes
// with curves of its own fineness and strokes it itself.
void strokeProgress(QPainter& p, const QVector<QPointF>& points, const QPen& pen)
{
    if (p.deviceTransform().type() > QTransform::TxTranslate || points.size() < 2) {
        p.setPen(pen);
        p.drawPath(polyline(points, 0));
        return;
    }
    p.fillPath(DayProgressScene::progressOutline(points, pen), pen.brush());
}

// The arc through `fraction` with its glow, the horizon and the hour marks,
// over the dotted track already drawn.
void paintArc(QPainter& p, QSizeF size, WidgetSize widgetSize, const DayProgressScene::Moment& m, const QColor& ink)
{
    p.setRenderHint(QPainter::Antialiasing);
    const DayProgressScene::Arc a = DayProgressScene::arcGeometry(size, widgetSize);
    const double lw = DayProgressScene::lineWidth(size);
    const double fraction = std::clamp(m.fraction, 0.0, 1.0);
    const QPointF sun = a.point(fraction);
    const QPointF left(a.cx - a.rx, a.cy);

    QVector<QPointF> progress{left};
    for (int i = 1; i <= 80; ++i) {
        if (i / 80.0 <= fraction)
            progress << a.point(i / 80.0);
    }
    progress << sun;

    QLinearGradient ramp(left, sun == left ? left + QPointF(1, 0) : sun);
    const int n = int(m.stops.size());
    for (int i = 0; i < n; ++i)
        ramp.setColorAt(n > 1 ? double(i) / (n - 1) : 0, m.stops[i]);
    if (n == 0)
        ramp.setColorAt(0, ink);
    // A soft glow under the progress: wide faint strokes in place of a blur.
    for (int k = 6; k >= 1; --k) {
        p.setOpacity(0.55 / 6);
        strokeProgress(p, progress, QPen(QBrush(ramp), (1.4 + 0.6 * k) * lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.setOpacity(1);
    strokeProgress(p, progress, QPen(QBrush(ramp), 1.4 * lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.save();
    p.translate(0, -0.32 * lw);
    strokeProgress(p, progress, QPen(QColor(255, 255, 255, 97), 0.42 * lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();

    p.setPen(QPen(TileTheme::withOpacity(ink, 0.18), 1));
    p.drawLine(QPointF(a.cx - a.rx - 3 * lw, a.cy), QPointF(a.cx + a.rx + 3 * lw, a.cy));

    if (hasHourMarks(widgetSize)) {
        QFont font = p.font();
        font.setPointSizeF(8.5);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        const QFontMetricsF fm(font);
        for (const auto& mark : m.marks) {
            const double x = a.cx + a.rx * std::cos((1 - mark.at) * M_PI);
            p.setPen(QPen(TileTheme::withOpacity(ink, 0.3), 1));
            p.drawLine(QPointF(x, a.cy), QPointF(x, a.cy + 4));
            if (!mark.named || widgetSize == WidgetSize::large || !(mark.at == 0.5 || a.rx >= 60))
                continue;
            const QString text = DayProgressModel::hourName(mark.hour);
            const double tw = fm.horizontalAdvance(text);
            const double x0 = mark.at == 0 ? x : mark.at == 1 ? x - tw : x - tw / 2;
            p.setPen(TileTheme::withOpacity(ink, 0.5));
            p.drawText(QPointF(x0, a.cy + 6 + fm.ascent()), text);
        }
    }

}

// A few tiles of different sizes each keep their picture.
QImage arcPicture(QSizeF size, WidgetSize widgetSize, const DayProgressScene::Moment& m, const QColor& ink,
                  double scale)
{
    static std::deque<std::pair<ArcPictureKey, QImage>> kept;
    ArcPictureKey key{size, widgetSize, m.fraction, m.stops, m.marks, ink.rgba(), scale};
    for (const auto& entry : kept)
        if (entry.first == key)
            return entry.second;
    // The track stays all day while the progress grows by the minute: its
    // picture, drawn alone on a blank one, is copied in as the first layer.
    static std::deque<std::pair<TrackPictureKey, QImage>> tracks;
    const TrackPictureKey trackKey{size, widgetSize, ink.rgba(), scale};
    auto track = std::find_if(tracks.begin(), tracks.end(), [&](const auto& e) { return e.first == trackKey; });
    if (track == tracks.end()) {
        const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
        QImage blank(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        blank.setDevicePixelRatio(scale);
        blank.fill(Qt::transparent);
        QPainter tp(&blank);
        tp.setRenderHint(QPainter::Antialiasing);
        paintTrack(tp, size, widgetSize, ink);
        tp.end();
        tracks.emplace_back(trackKey, std::move(blank));
        while (tracks.size() > 4)
            tracks.pop_front();
        track = std::prev(tracks.end());
    }
    QImage img = track->second.copy();
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    paintArc(p, size, widgetSize, m, ink);
    p.end();
    kept.emplace_back(std::move(key), img);
    while (kept.size() > 4)
        kept.pop_front();
    return img;
}

} // namespace

QPainterPath DayProgressScene::progressOutline(const QVector<QPointF>& points, const QPen& pen)
{
    if (points.size() < 2)
        return {};
    // The process's: each minute's picture is painted on any of the pool's threads.
    static std::mutex guard;
    static std::deque<KeptOutline> kept; // the widths of a few tiles' strokes
    std::lock_guard lock(guard);
    auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptOutline& k) { return k.width == pen.widthF(); });
    QPainterPath outline;
    if (found != kept.end())
        outline = spliced(*found, points, pen);
    if (outline.isEmpty())
        outline = QPainterPathStroker(pen).createStroke(polyline(points, 0));
    if (found == kept.end()) {
        kept.push_back({pen.widthF(), {}, {}});
        while (kept.size() > 24)
            kept.pop_front();
        found = std::prev(kept.end());
    }
    found->points = points;
    found->outline = outline;
    return outline;
}

int DayProgressScene::splicedOutlines()
{
    return s_splicedOutlines;
}

QPointF DayProgressScene::Arc::point(double p) const
{
    const double theta = (1 - p) * M_PI;
    return {cx + rx * std::cos(theta), cy - ry * std::sin(theta)};
}

DayProgressScene::Arc DayProgressScene::arcGeometry(QSizeF size, WidgetSize widgetSize)
{
    const double w = size.width(), h = size.height();
    switch (widgetSize) {
    case WidgetSize::small:
        return {0.5 * w, 0.5 * h, 0.36 * w, 0.37 * h};
    case WidgetSize::wide:
    case WidgetSize::banner:
        return {0.5 * w, 0.5 * h, 0.4 * w, 0.37 * h};
    default:
        return {0.5 * w, 0.62 * h, 0.4 * w, 0.35 * h};
    }
}

double DayProgressScene::lineWidth(QSizeF size)
{
    return std::max(std::min(size.width(), size.height()) * 0.018, 1.5);
}

double DayProgressScene::sunRadius(QSizeF size, WidgetSize widgetSize)
{
    const double k = widgetSize == WidgetSize::small ? 0.085 : 0.075;
    return std::max(std::min(size.width(), size.height()) * k, 6.0);
}

bool DayProgressScene::isDarkInk(const QColor& ink)
{
    return ink.isValid() && ink.toRgb().valueF() < 0.5;
}

NightSkySpec DayProgressScene::skySpec(QSizeF size, double night, bool darkInk)
{
    NightSkySpec s;
    s.width = int(std::round(size.width()));
    s.height = int(std::round(size.height()));
    s.stars = std::max(6, int(size.width() * size.height() / 520));
    // Tenths, so that a darkening sky changes the cached model only a few times an evening.
    s.strength = std::round(std::clamp(night, 0.0, 1.0) * 0.6 * 10) / 10;
    s.dark = darkInk;
    s.cloudStrength = 0.5;
    if (night > 0.7)
        s.shootingEvery = 150;
    s.starsAbove = 0.7;
    s.turns = true;
    s.seed = QStringLiteral("dayprogress");
    return s;
}

void DayProgressScene::drawScene(QPainter& p, QSizeF size, WidgetSize widgetSize, const Moment& m, double t,
                                 const QColor& ink, bool live)
{
    if (!(size.width() > 0 && size.height() > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m.night > 0.02 && !live) {
        // Each star is a soft disc: drawn once per sky and scale, then copied
        // frame after frame (drawn anew they were most of a frame).
        thread_local ScenePictureSprites sprites;
        thread_local QString spritesOf;
        const NightSkySpec spec = skySpec(size, m.night, isDarkInk(ink));
        if (const QString key = spec.key(); key != spritesOf) {
            sprites = ScenePictureSprites();
            spritesOf = key;
        }
        NightSky::model(spec).draw(p, t, &sprites);
    }

    const double R = sunRadius(size, widgetSize);
    const QPointF sun = arcGeometry(size, widgetSize).point(std::clamp(m.fraction, 0.0, 1.0));

    // The arc, its marks and the horizon change once a minute: drawn once into a picture, not every frame.
    const double scale = std::abs(p.transform().m11()) * (p.device() ? p.device()->devicePixelRatioF() : 1.0);
    p.drawImage(QRectF(QPointF(0, 0), size), arcPicture(size, widgetSize, m, ink, scale));

    if (m.isDay) {
        if (!live) {
            paintSunGlow(p, sun, sunGlowRadius(sun, R) * (1 + 0.08 * std::sin(1.3 * t)));
            for (int j = 0; j < 10; ++j) {
                const double angle = 0.25 * t + j * M_PI / 5;
                const QPointF dir(std::cos(angle), std::sin(angle));
                p.setPen(QPen(kit::rgb(1, 0.9, 0.6, 0.75), std::max(0.16 * R, 1.0), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(sun + 1.35 * R * dir, sun + R * (1.75 + 0.12 * std::sin(2 * t + j)) * dir);
            }
            QRadialGradient disc(sun - QPointF(0.3 * R, 0.3 * R), 1.4 * R);
            disc.setColorAt(0, kit::rgb(1, 0.97, 0.82));
            disc.setColorAt(1, kit::rgb(1, 0.78, 0.32));
            p.setPen(Qt::NoPen);
            p.setBrush(disc);
            p.drawEllipse(sun, R, R);
        }
    } else {
        QRadialGradient glow(sun, 2.6 * R);
        glow.setColorAt(0, kit::rgb(0.75, 0.82, 1, 0.3));
        glow.setColorAt(1, kit::rgb(0.75, 0.82, 1, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(sun, 2.6 * R, 2.6 * R);
        drawMoon(p, sun, R, m.phase);
    }
    p.restore();
}

void DayProgressScene::drawMoon(QPainter& p, QPointF c, double r, double phase)
{
    const double a = c.x(), b = c.y();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kit::rgb(0.62, 0.68, 0.85, 0.3));
    p.setPen(QPen(QColor(255, 255, 255, 56), 0.8));
    p.drawEllipse(c, r, r);

    const double s = phase < 0.5 ? 1 : -1;
    const double k = std::cos(2 * M_PI * phase);
    QPainterPath lit;
    lit.moveTo(a, b - r);
    for (int i = 1; i <= 40; ++i) {
        const double th = -M_PI / 2 + i * M_PI / 40;
        lit.lineTo(a + r * s * std::cos(th), b + r * std::sin(th));
    }
    for (int i = 0; i <= 40; ++i) {
        const double th = M_PI / 2 - i * M_PI / 40;
        lit.lineTo(a + r * s * k * std::cos(th), b + r * std::sin(th));
    }
    lit.closeSubpath();
    QRadialGradient face(QPointF(a - 0.2 * r, b - 0.25 * r), 1.3 * r);
    face.setColorAt(0, kit::rgb(0.98, 0.97, 0.92));
    face.setColorAt(1, kit::rgb(0.8, 0.82, 0.88));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(lit);

    p.save();
    p.setClipPath(lit, Qt::IntersectClip);
    p.setBrush(kit::rgb(0.6, 0.62, 0.7, 0.35));
    p.drawEllipse(QPointF(a - 0.25 * r, b - 0.15 * r), 0.28 * r, 0.28 * r);
    p.drawEllipse(QPointF(a + 0.22 * r, b + 0.25 * r), 0.2 * r, 0.2 * r);
    QRadialGradient sheen(QPointF(a - 0.31 * r, b - 0.57 * r), 0.36 * r);
    sheen.setColorAt(0, QColor(255, 255, 255, 140));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawEllipse(QRectF(a - 0.62 * r, b - 0.78 * r, 0.62 * r, 0.42 * r));
    p.restore();

    QLinearGradient rim(QPointF(a, b - r), QPointF(a, b + r));
    rim.setColorAt(0, QColor(255, 255, 255, 140));
    rim.setColorAt(1, QColor(255, 255, 255, 13));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 0.7));
    p.drawEllipse(c, r, r);
    p.restore();
}

void DayProgressScene::buildLive(Layer& root, QSizeF size, double scale, WidgetSize widgetSize, double fraction,
                                 double night, bool isDay, const QColor& ink)
{
    if (!(size.width() > 0 && size.height() > 0))
        return;
    // The tree holds what it shows; its sky model is composed for it and not kept.
    if (night > 0.02)
        NightSky::make(skySpec(size, night, isDarkInk(ink))).build(root, scale);
    // By night the canvas draws the moon.
    if (!isDay)
        return;
    const double R = sunRadius(size, widgetSize);
    const QPointF sun = arcGeometry(size, widgetSize).point(std::clamp(fraction, 0.0, 1.0));

    const double G = sunGlowRadius(sun, R);
    auto glow = Layer::create();
    glow->contents = Sprite::image(QSizeF(2 * G, 2 * G), scale,
                                   [G](QPainter& p, QSizeF) { paintSunGlow(p, QPointF(G, G), G); });
    glow->contentsScale = scale;
    glow->setBounds(QSizeF(2 * G, 2 * G));
    glow->model.position = sun;
    LayerAnimation breathe = SceneMotion::sampled(QStringLiteral("transform.scale"), 2 * M_PI / 1.3, 24, 0,
                                                  [](double u) { return 1 + 0.08 * std::sin(2 * M_PI * u); });
    SceneMotion::prepareForScene(breathe);
    glow->addAnimation(breathe, QStringLiteral("breathe"));
    root.addSublayer(glow);

    // Ten rays turning once in 8π s, each swinging its length with a period of π s.
    auto rays = Layer::create();
    rays->setBounds(QSizeF(1, 1));
    rays->model.position = sun;
    LayerAnimation turn = LayerAnimation::basic(QStringLiteral("transform.rotation.z"));
    turn.fromValue = 0.0;
    turn.toValue = 2 * M_PI;
    turn.duration = 8 * M_PI;
    turn.repeatCount = LayerAnimation::infinite;
    turn.removedOnCompletion = false;
    SceneMotion::prepareForScene(turn);
    rays->addAnimation(turn, QStringLiteral("turn"));
    const double width = std::max(0.16 * R, 1.0);
    const double rest = 0.4 * R;
    for (int j = 0; j < 10; ++j) {
        const double phi = j * M_PI / 5;
        auto ray = Layer::create();
        ray->setBounds(QSizeF(rest + width, width));
        ray->anchorPoint = QPointF(width / 2 / (rest + width), 0.5);
        ray->model.position = QPointF(0.5, 0.5) + 1.35 * R * QPointF(std::cos(phi), std::sin(phi));
        ray->model.rotation = phi;
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(0, 0, rest + width, width), width / 2, width / 2);
        ray->path = capsule;
        ray->fillColor = kit::rgb(1, 0.9, 0.6, 0.75);
        std::vector<LayerValue> values;
        std::vector<double> times;
        for (int k = 0; k <= 12; ++k) {
            values.emplace_back((1.75 + 0.12 * std::sin(2 * M_PI * k / 12 + j) - 1.35) / 0.4);
            times.push_back(k / 12.0);
        }
        LayerAnimation ripple = SceneMotion::looping(QStringLiteral("transform.scale.x"), values, times, M_PI, 0);
        SceneMotion::prepareForScene(ripple);
        ray->addAnimation(ripple, QStringLiteral("ripple"));
        rays->addSublayer(ray);
    }
    root.addSublayer(rays);
}

QVariant DayProgressScene::liveKey(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay,
                                   const QColor& ink)
{
    const QString sky = night > 0.02 ? skySpec(size, night, isDarkInk(ink)).key() : QString();
    return QVariantList{sky, isDay, isDay ? QVariant(fraction) : QVariant(), rawValue(widgetSize), size.width(), size.height()};
}

QRectF DayProgressScene::liveMotionRect(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay)
{
    if (!(size.width() > 0 && size.height() > 0))
        return {};
    if (night > 0.02)
        return QRectF(QPointF(), size);
    if (!isDay)
        return {};
    // The glow breathes to 1.08 of its radius; a ray reaches from 1.35 R out
    // by at most 1.3 of its length (0.4 R + its width), half a width aside.
    const double R = sunRadius(size, widgetSize);
    const QPointF sun = arcGeometry(size, widgetSize).point(std::clamp(fraction, 0.0, 1.0));
    const double width = std::max(0.16 * R, 1.0);
    const double reach = std::max(1.08 * sunGlowRadius(sun, R), 1.35 * R + 1.3 * (0.4 * R + width) + width) + 2;
    return QRectF(sun - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
}

double DayProgressScene::liveFrameRate(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay,
                                       double scale)
{
    if (!(size.width() > 0 && size.height() > 0) || night > 0.02 || !isDay)
        return 0;
    const double R = sunRadius(size, widgetSize);
    const QPointF sun = arcGeometry(size, widgetSize).point(std::clamp(fraction, 0.0, 1.0));
    // Points a second: the glow's edge breathes by 0.08 of its radius at 1.3
    // rad/s; a ray's tip (about 2.1 R out) turns at 0.25 rad/s while its
    // length (0.56 R) swings by 0.3 of itself at 2 rad/s.
    const double glow = 0.08 * 1.3 * sunGlowRadius(sun, R);
    const double rays = 0.25 * 2.1 * R + 0.3 * 2 * 0.56 * R;
    return std::max(std::ceil(std::max(glow, rays) * std::max(scale, 1.0)), 1.0);
}

} // namespace qv
