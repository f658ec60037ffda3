#include "widgets/moon/MoonArt.h"

#include "kit/Drawing.h"

#include "parts/NightSky.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "scene/Layer.h"
#include "scene/SceneMotion.h"
#include "scene/Sprite.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QColor moonAlpha(const QColor& c, double a) { return TileTheme::withOpacity(c, std::clamp(a, 0.0, 1.0)); }

struct Mare {
    double dx, dy, size, strength;
};

constexpr Mare kMaria[] = {
    {-0.30, -0.28, 0.34, 0.20}, {0.18, -0.38, 0.26, 0.17}, {0.36, 0.02, 0.30, 0.19},
    {-0.12, 0.10, 0.24, 0.15},  {-0.40, 0.30, 0.20, 0.13}, {0.10, 0.44, 0.22, 0.14},
    {0.50, -0.30, 0.12, 0.10},  {-0.52, -0.02, 0.12, 0.10}, {0.02, -0.10, 0.10, 0.12},
};

void paintMaria(QPainter& p, QPointF c, double r, double s, const QColor& ink, double first, double second)
{
    for (const Mare& m : kMaria) {
        const double f = r * m.size;
        const QRectF box(c.x() + r * m.dx - f / 2, c.y() + r * m.dy - f / 2, f, 0.82 * f);
        const QPointF centre = box.center() + QPointF(-s * 0.12 * f, -0.08 * f);
        // Radii 0.12 F to 0.63 F: the inner stop sits at 0.12 / 0.63 of the way.
        QRadialGradient g(centre, 0.63 * f);
        const double inner = 0.12 / 0.63;
        g.setColorAt(0, moonAlpha(ink, first * m.strength));
        g.setColorAt(inner, moonAlpha(ink, first * m.strength));
        g.setColorAt(inner + (1 - inner) / 2, moonAlpha(ink, second * m.strength));
        g.setColorAt(1, moonAlpha(ink, 0));
        p.setBrush(g);
        p.drawEllipse(box);
    }
}

double roundHalfAway(double v) { return std::round(v); }

} // namespace

NightSkySpec MoonSky::spec(QSizeF size, double strength)
{
    NightSkySpec s;
    s.width = int(roundHalfAway(size.width()));
    s.height = int(roundHalfAway(size.height()));
    const double area = size.width() * size.height() / 520;
    s.stars = std::clamp(std::isfinite(area) ? int(area) : 12, 12, 64);
    // Tenths, halves away from zero: 0.45 gives 0.5 (×6 keeps the product exact).
    s.strength = strength >= 0.25 ? std::round(std::min(strength, 1.0) * 6) / 10 : 0.2;
    s.clouds = false;
    s.cloudStrength = 0.5;
    s.shootingEvery = 130;
    s.starsAbove = 1.0;
    s.turns = true;
    s.seed = QStringLiteral("moon");
    return s;
}

NightSkySpec MoonSky::veilSpec(QSizeF size)
{
    NightSkySpec s;
    s.width = int(roundHalfAway(size.width()));
    s.height = int(roundHalfAway(size.height()));
    s.stars = 0;
    s.strength = 1.0;
    s.clouds = true;
    s.cloudStrength = 0.42;
    s.starsAbove = 1.0;
    s.turns = false;
    s.seed = QStringLiteral("veilmoon");
    return s;
}

SceneModel MoonSky::sky(QSizeF size, double strength)
{
    return NightSky::make(spec(size, strength));
}

SceneModel MoonSky::veil(QSizeF size)
{
    return NightSky::make(veilSpec(size));
}

double MoonSky::layerKey(double strength) { return std::round(strength * 10); }

void MoonSceneFrames::draw(QPainter& p, double t, const NightSkySpec& spec, const QString& key)
{
    if (!m_model || key != m_key) {
        m_model = NightSky::model(spec);
        m_key = key;
        m_sprites = {};
    }
    m_model->draw(p, t, &m_sprites);
}

QColor MoonDisc::moonTint() { return kit::rgb(0.98, 0.95, 0.84); }

QPainterPath MoonDisc::litPath(QPointF c, double r) const
{
    const double s = litRight() ? 1 : -1;
    const double f = std::cos(2 * M_PI * phase);
    QPainterPath path;
    path.moveTo(c.x(), c.y() - r);
    for (int i = 1; i <= 48; ++i) {
        const double th = i * M_PI / 48;
        path.lineTo(c.x() + s * r * std::sin(th), c.y() - r * std::cos(th));
    }
    path.lineTo(c.x(), c.y() + r);
    for (int i = 1; i <= 48; ++i) {
        const double th = i * M_PI / 48;
        path.lineTo(c.x() + s * r * f * std::sin(th), c.y() + r * std::cos(th));
    }
    path.closeSubpath();
    return path;
}

void MoonDisc::paintHalo(QPainter& p, QPointF c, double r, double rho) const
{
    if (!(glow > 0) || !(rho > 0.9 * r))
        return;
    const double k = 0.35 + 0.65 * (1 - std::cos(2 * M_PI * phase)) / 2;
    // From radius 0.9 r to rho: the stops are placed along that span.
    QRadialGradient g(c, rho);
    const double from = 0.9 * r / rho;
    g.setColorAt(0, moonAlpha(tint, glow * 0.3 * k));
    g.setColorAt(from, moonAlpha(tint, glow * 0.3 * k));
    g.setColorAt(from + (1 - from) * 0.55, moonAlpha(tint, glow * 0.12 * k));
    g.setColorAt(1, moonAlpha(tint, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, rho, rho);
}

void MoonDisc::paint(QPainter& p, const QRectF& rect) const
{
    const double R = std::min(rect.width(), rect.height()) / 2;
    if (!(R > 0))
        return;
    if (!liveHalo) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        paintHalo(p, rect.center(), faceRadius(rect.size()), R * (0.94 + 0.05 * std::sin(0.6 * time)));
        p.restore();
    }
    paintFace(p, rect);
}

void MoonDisc::paintFace(QPainter& p, const QRectF& rect) const
{
    paintUnlitFace(p, rect);
    paintLitFace(p, rect);
}

namespace {

// The painter saved and set to fill smoothly without a pen, for a face in
// `rect`; false, with nothing saved, where `rect` is empty.
bool beginFace(QPainter& p, const QRectF& rect)
{
    if (!(std::min(rect.width(), rect.height()) > 0))
        return false;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    return true;
}

} // namespace

void MoonDisc::paintUnlitFace(QPainter& p, const QRectF& rect) const
{
    if (!beginFace(p, rect))
        return;
    const QPointF c = rect.center();
    const double r = faceRadius(rect.size());
    const double s = litRight() ? 1 : -1;
    QRadialGradient face(c + QPointF(-0.1 * r, -0.12 * r), 1.14 * r);
    face.setColorAt(0, kit::rgb(0.27, 0.31, 0.40));
    face.setColorAt(0.66, kit::rgb(0.19, 0.22, 0.30));
    face.setColorAt(1, kit::rgb(0.09, 0.11, 0.16));
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    paintMaria(p, c, r, s, kit::rgb(0.08, 0.10, 0.15), 0.64, 0.64 * 0.64);
    p.restore();
}

void MoonDisc::paintLitFace(QPainter& p, const QRectF& rect) const
{
    if (!beginFace(p, rect))
        return;
    const QPointF c = rect.center();
    const double r = faceRadius(rect.size());
    const double s = litRight() ? 1 : -1;

    p.save();
    p.setClipPath(litPath(c, r), Qt::IntersectClip);
    QRadialGradient lit(c + QPointF(s * 0.25 * r, -0.2 * r), 1.25 * r);
    lit.setColorAt(0, tint);
    lit.setColorAt(0.5, moonAlpha(tint, 0.88));
    lit.setColorAt(1, kit::rgb(0.84, 0.80, 0.68));
    p.setBrush(lit);
    p.drawEllipse(c, r, r);
    paintMaria(p, c, r, s, kit::rgb(0.55, 0.52, 0.46), 1.0, 0.64);
    p.restore();

    QLinearGradient rim(c + QPointF(-s * r, 0), c + QPointF(s * r, 0));
    rim.setColorAt(0, kit::rgb(1, 1, 1, 0.08));
    rim.setColorAt(1, kit::rgb(1, 1, 1, 0.13 + 0.12 * (1 - std::cos(2 * M_PI * phase)) / 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 0.6));
    p.drawEllipse(c, r, r);
    p.restore();
}

void MoonFaceCache::paint(const MoonDisc& disc, QPainter& p, const QRectF& rect)
{
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    // A copy lands on the same pixels only without a turn, a stretch or a fade.
    const bool copies = device.type() <= QTransform::TxScale && scale == device.m22() && scale > 0
        && p.opacity() == 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!copies) {
        disc.paint(p, rect);
        return;
    }
    const QPointF at = device.map(rect.topLeft());
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    const QPointF fraction = at - whole;
    const QSize pixels(int(std::ceil(rect.width() * scale + fraction.x())),
                       int(std::ceil(rect.height() * scale + fraction.y())));
    const bool same = !m_face.isNull() && m_face.size() == pixels && m_face.devicePixelRatio() == scale
        && m_size == rect.size() && m_fraction == fraction && m_phase == disc.phase && m_southern == disc.southern
        && m_tint == disc.tint;
    if (!same) {
        m_face = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_face.fill(Qt::transparent);
        m_face.setDevicePixelRatio(scale);
        QPainter q(&m_face);
        q.setRenderHints(p.renderHints());
        q.translate(fraction / scale);
        // The unlit face and its maria change only with the lit side, not
        // with each minute's phase: kept as the pixels they leave, at this
        // picture's place on the device, and copied back under the lit part.
        const bool unlitKept = !m_unlit.isNull() && m_unlitPixels == pixels && m_unlitScale == scale
            && m_size == rect.size() && m_fraction == fraction && m_unlitRight == disc.litRight();
        const QTransform faceDevice = q.deviceTransform();
        const QRectF face(QPointF(), rect.size());
        // Painted on a thread of the pool, where Qt does not hand the face's
        // tall gradient fills to its pool one by one and wait for each; laid
        // on the clear picture it lands on the same levels.
        kit::paintAsOnePicture(q, faceDevice.inverted().mapRect(QRectF(m_face.rect())), [&](QPainter& pp) {
            auto* picture = dynamic_cast<QImage*>(pp.device());
            // The face's pixels to this picture's: a whole-pixel shift, or nothing is kept.
            const QTransform toPicture = faceDevice.inverted() * pp.deviceTransform();
            const QPoint shift(int(std::lround(toPicture.dx())), int(std::lround(toPicture.dy())));
            const bool shifts = picture && picture->format() == QImage::Format_ARGB32_Premultiplied
                && toPicture.type() <= QTransform::TxTranslate && std::abs(toPicture.dx() - shift.x()) < 1e-6
                && std::abs(toPicture.dy() - shift.y()) < 1e-6;
            if (!shifts) {
                m_unlit = QImage();
                disc.paintFace(pp, face);
                return;
            }
            if (unlitKept) {
                pp.save();
                pp.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) * pp.deviceTransform().inverted()
                                     * pp.worldTransform());
                pp.setCompositionMode(QPainter::CompositionMode_Source);
                pp.drawImage(QPoint(0, 0), m_unlit);
                pp.restore();
            } else {
                disc.paintUnlitFace(pp, face);
                m_unlit = picture->copy(QRect(shift, pixels));
                m_unlit.setDevicePixelRatio(1); // laid pixel for pixel
                m_unlitPixels = pixels;
                m_unlitScale = scale;
                m_unlitRight = disc.litRight();
            }
            disc.paintLitFace(pp, face);
        });
        q.end();
        m_size = rect.size();
        m_fraction = fraction;
        m_phase = disc.phase;
        m_southern = disc.southern;
        m_tint = disc.tint;
    }
    if (!disc.liveHalo) {
        const double R = std::min(rect.width(), rect.height()) / 2;
        if (!(R > 0))
            return;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        disc.paintHalo(p, rect.center(), MoonDisc::faceRadius(rect.size()), R * (0.94 + 0.05 * std::sin(0.6 * disc.time)));
        p.restore();
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(device.inverted().map(whole), m_face);
    p.restore();
}

void MoonDisc::buildHalo(Layer& root, QSizeF size, double scale) const
{
    const double W = size.width(), H = size.height();
    const double R = std::min(W, H) / 2;
    if (!(R > 0))
        return;
    const QPointF c(W / 2, H / 2);
    const double r = faceRadius(size);
    // As the face: one picture painted in the pool, on a clear sprite.
    const QImage picture = Sprite::image(size, scale, [&](QPainter& p, QSizeF) {
        kit::paintAsOnePicture(p, p.deviceTransform().inverted().mapRect(QRectF(QPointF(), QSizeF(p.device()->width(), p.device()->height()))),
                               [&](QPainter& pp) {
                                   pp.setPen(Qt::NoPen);
                                   paintHalo(pp, c, r, 0.94 * R);
                               });
    });
    if (picture.isNull())
        return;
    auto halo = Layer::create();
    halo->contents = picture;
    halo->contentsScale = scale;
    halo->setBounds(size);
    halo->model.position = c;
    LayerAnimation breathe = SceneMotion::sampled(QStringLiteral("transform.scale"), breath, 24, 0,
                                                  [](double u) { return (0.94 + 0.05 * std::sin(2 * M_PI * u)) / 0.94; });
    SceneMotion::prepareForScene(breathe);
    halo->addAnimation(std::move(breathe), QStringLiteral("breathe"));

    // The halo stands over the tile's own painting: the disc is cut out of
    // it, so it shows only around the Moon, as it does behind the canvas disc.
    auto around = Layer::create();
    around->setFrame(QRectF(QPointF(), size));
    auto cut = Layer::create();
    cut->setFrame(QRectF(QPointF(), size));
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(QPointF(), size));
    outside.addEllipse(c, r, r);
    cut->path = outside;
    cut->fillColor = Qt::black;
    around->mask = cut;
    around->addSublayer(halo);
    root.addSublayer(around);
}

void MoonCycleStrip::paint(QPainter& p, const QRectF& rect) const
{
    const double W = rect.width(), H = rect.height();
    const double d = std::max(0.0, std::min({9.0, W, H}));
    const double L = std::max(W - d, 0.0);
    const double y0 = rect.top() + std::max(0.4 * H, d / 2);
    const double x0 = rect.left();
    const double at = std::clamp(std::isfinite(phase) ? phase : 0.0, 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The track, sunk in.
    p.setBrush(moonAlpha(ink, 0.22));
    p.drawRoundedRect(QRectF(x0 + d / 2, y0 - 1.5, L, 3), 1.5, 1.5);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(x0 + d / 2 + 1.5, y0 - 1.25), QPointF(x0 + d / 2 + L - 1.5, y0 - 1.25));
    p.setPen(Qt::NoPen);
    if (at > 0) {
        QLinearGradient g(QPointF(x0 + d / 2, 0), QPointF(x0 + d / 2 + at * L, 0));
        g.setColorAt(0, moonAlpha(tint, 0.4));
        g.setColorAt(1, tint);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(x0 + d / 2, y0 - 1, at * L, 4), 2, 2);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x0 + d / 2, y0 - 2, at * L, 4), 2, 2);
    }
    const double m = std::min(d, 5.0);
    for (int i = 0; i <= 4; ++i) {
        const QColor fill = i / 4.0 <= at ? tint : moonAlpha(ink, 0.35);
        Sphere3D::paint(p, QRectF(x0 + d / 2 + L * i / 4.0 - m / 2, y0 - m / 2, m, m), fill);
    }
    const QRectF marker(x0 + at * L, y0 - d / 2, d, d);
    if (!solidWhiteTile) {
        QRadialGradient glowRing(marker.center(), d / 2 + 3);
        glowRing.setColorAt(d / 2 / (d / 2 + 3), moonAlpha(tint, 0.7));
        glowRing.setColorAt(1, moonAlpha(tint, 0));
        p.setBrush(glowRing);
        p.drawEllipse(marker.center(), d / 2 + 3, d / 2 + 3);
    }
    Sphere3D::paint(p, marker, solidWhiteTile ? tint : QColor(Qt::white));
    p.restore();
}

} // namespace qv
