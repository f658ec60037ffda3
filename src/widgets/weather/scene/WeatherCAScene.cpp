#include "widgets/weather/scene/WeatherCAScene.h"

#include "kit/Drawing.h"
#include "scene/Layer.h"
#include "scene/SceneMotion.h"
#include "scene/Sprite.h"
#include "widgets/weather/scene/WeatherSceneRenderer.h"
#include "widgets/weather/scene/WeatherScenery.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QColor layerColor(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::max(0.0, std::min(1.0, a))));
}

// The classic look as layers; distances d run down from the top edge.
struct Builder {
    Layer& root;
    double W, H, scale, alpha;

    std::shared_ptr<Layer> picture(QSizeF size, const std::function<void(QPainter&, QSizeF)>& draw, QPointF centre)
    {
        auto layer = Layer::create();
        const QImage image = Sprite::image(size, scale, draw);
        if (!image.isNull())
            layer->contents = image;
        layer->contentsScale = scale;
        layer->setBounds(size);
        layer->model.position = centre;
        root.addSublayer(layer);
        return layer;
    }

    static void repeat(LayerAnimation& a) { SceneMotion::prepareForScene(a); }

    void breathe(Layer& layer, double duration, const std::function<double(double)>& scaleOf,
                 const std::function<double(double)>& opacityOf)
    {
        LayerAnimation s = SceneMotion::sampled(QStringLiteral("transform.scale"), duration, 24, 0, scaleOf);
        repeat(s);
        layer.addAnimation(s, QStringLiteral("breatheScale"));
        LayerAnimation o = SceneMotion::sampled(QStringLiteral("opacity"), duration, 24, 0, opacityOf);
        repeat(o);
        layer.addAnimation(o, QStringLiteral("breatheOpacity"));
    }

    void nightWash()
    {
        auto wash = Layer::create();
        wash->setFrame(QRectF(0, 0, W, H));
        const double a = alpha;
        wash->contents = Sprite::image(QSizeF(W, H), scale, [a](QPainter& p, QSizeF s) {
            QLinearGradient g(0, 0, 0, s.height());
            g.setColorAt(0, layerColor(0.06, 0.09, 0.24, 0.42 * a));
            g.setColorAt(1, layerColor(0.04, 0.06, 0.16, 0.1 * a));
            p.fillRect(QRectF(QPointF(), s), g);
        });
        wash->contentsScale = scale;
        root.addSublayer(wash);
        const int n = ClassicLook::starCount(W, H);
        for (int i = 0; i < n; ++i) {
            const ClassicLook::Star at = ClassicLook::star(i, W, H);
            const double r = at.radius;
            auto star = picture(QSizeF(2 * r, 2 * r), [](QPainter& p, QSizeF s) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(QPointF(), s));
            }, at.centre);
            star->model.opacity = 0.175 * alpha;
            const double a = alpha;
            LayerAnimation tw = SceneMotion::sampled(QStringLiteral("opacity"), 2 * M_PI / 0.9, 24, 0,
                                                     [a, i](double th) { return a * 0.5 * (0.35 + 0.3 * std::sin(th + i)); });
            repeat(tw);
            star->addAnimation(tw, QStringLiteral("twinkle"));
        }
    }

    // A blurred glow disc that breathes in size and opacity over `duration` seconds.
    void breathingGlow(QPointF c, double R, double side, double blur, double radius, const QColor& color, double duration,
                       double low, double lowOpacity, double opacitySwing)
    {
        auto glow = picture(QSizeF(side * R, side * R), [=](QPainter& p, QSizeF s) {
            kit::drawBlurred(p, blur * R, [&](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(color);
                q.drawEllipse(QPointF(s.width() / 2, s.height() / 2), radius * R, radius * R);
            });
        }, c);
        const double a = alpha;
        breathe(*glow, duration, [=](double th) { return (low + (radius - low) * (0.5 + 0.5 * std::sin(th))) / radius; },
                [=](double th) { return a * (lowOpacity + opacitySwing * (0.5 + 0.5 * std::sin(th))); });
    }

    void sunDisc()
    {
        const double R = 0.15 * H;
        const QPointF c(0.74 * W, 0.3 * H);
        breathingGlow(c, R, 7.7, 0.6, 2.05, layerColor(1, 0.85, 0.42), 2 * M_PI / 0.7, 1.75, 0.24, 0.12);
        const double a = alpha;
        picture(QSizeF(2 * R, 2 * R), [a](QPainter& p, QSizeF s) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(layerColor(1, 0.9, 0.55, 0.82 * a));
            p.drawEllipse(QRectF(QPointF(), s));
        }, c);
    }

    void moon()
    {
        const double R = 0.13 * H;
        const QPointF c(0.74 * W, 0.3 * H);
        breathingGlow(c, R, 7.84, 0.7, 1.82, layerColor(0.72, 0.8, 1.0), 4 * M_PI, 1.6, 0.14, 0.07);
        const double a = alpha;
        const QRectF face(c.x() - 2.05 * R, c.y() - 2.4 * R, 4.65 * R, 4.45 * R);
        const QPointF inside = c - face.topLeft();
        picture(face.size(), [R, a, inside](QPainter& p, QSizeF) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(layerColor(0.88, 0.91, 1.0, 0.8 * a));
            p.drawEllipse(inside, R, R);
            kit::drawBlurred(p, 0.35 * R, [&](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(layerColor(0.06, 0.08, 0.18, 0.55 * a));
                q.drawEllipse(inside + QPointF(0.55 * R, -0.35 * R), R, R);
            });
        }, face.center());
    }

    void softClouds(int count, const QColor& tint, bool drift)
    {
        static const double rows[3][4] = {{0.30, 0.20, 1.00, 6.0}, {0.66, 0.14, 0.72, 3.8}, {0.48, 0.32, 0.85, 4.8}};
        const int n = std::min(count, 3);
        const double b = std::max(0.035 * H, 3.0);
        for (int i = 0; i < n; ++i) {
            const double w = 0.42 * W * rows[i][2], h = 0.42 * w;
            const QSizeF size(w + 6 * b, 1.05 * h + 6 * b);
            const QPointF cc(3 * b + w / 2, 3 * b + h / 2);
            auto cloud = picture(size, [w, h, b, cc, tint](QPainter& p, QSizeF) {
                p.setRenderHint(QPainter::Antialiasing);
                kit::drawBlurred(p, b, [&](QPainter& q) {
                    const QPainterPath shape = ClassicLook::cloudShape(cc.x(), cc.y(), w, h);
                    q.setPen(Qt::NoPen);
                    q.setBrush(tint);
                    q.drawPath(shape);
                });
            }, QPointF(W * rows[i][0], H * rows[i][1]));
            // The picture's centre is not the cloud's: shift so the cloud's centre sits on the place.
            cloud->model.position += QPointF(size.width() / 2 - cc.x(), size.height() / 2 - cc.y());
            if (drift) {
                const double offset = size.width() / 2 - cc.x();
                LayerAnimation move = LayerAnimation::basic(QStringLiteral("position.x"));
                move.fromValue = -0.8 * w + offset;
                move.toValue = W + 0.8 * w + offset;
                move.duration = std::max((W + 1.6 * w) / rows[i][3], 0.001);
                move.timeOffset = rows[i][0] * move.duration;
                move.repeatCount = std::numeric_limits<double>::infinity();
                move.removedOnCompletion = false;
                repeat(move);
                cloud->addAnimation(move, QStringLiteral("drift"));
            }
        }
    }
};

} // namespace

bool WeatherCAScene::hasLayers(const WeatherSceneSpec& spec)
{
    return spec.style != WeatherSceneStyle::classic
        || spec.condition == WxCondition::clear || spec.condition == WxCondition::clouds;
}

void WeatherCAScene::build(Layer& root, QSizeF size, double scale) const
{
    if (spec.level == WeatherSceneLevel::off)
        return;
    if (spec.style != WeatherSceneStyle::classic) {
        WeatherScenery::model(spec, size).build(root, scale);
        return;
    }
    Builder b{root, size.width(), size.height(), scale, spec.level == WeatherSceneLevel::soft ? 0.55 : 1.0};
    if (spec.isNight)
        b.nightWash();
    const QColor tint = spec.isNight ? layerColor(0.62, 0.68, 0.86, 0.34 * b.alpha) : layerColor(1, 1, 1, 0.62 * b.alpha);
    switch (spec.condition) {
    case WxCondition::clear:
        if (spec.isNight)
            b.moon();
        else
            b.sunDisc();
        b.softClouds(2, tint, true);
        break;
    case WxCondition::clouds:
        b.softClouds(3, tint, true);
        break;
    case WxCondition::rain:
    case WxCondition::snow:
        break;
    }
}

} // namespace qv
