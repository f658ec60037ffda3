/*
 * Turns a weather scene into a tree of layers whose looping animations play without further calls
 * from here. `build` hands any style but classic to WeatherScenery; for classic it makes a
 * short-lived Builder on the stack, which adds the night wash first and then the sun, moon,
 * clouds, rain or snow of the condition. Layers added later lie in front, so the order of calls is
 * the order of depth. Still shapes are drawn once into images, and what moves is position, scale,
 * opacity or path. Shapes, counts and places come from ClassicLook, which the painter-drawn scene
 * uses too, so a constant changed in one back end usually needs the same change in the other.
 */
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
    // Alpha alone is clamped to 0..1, since callers multiply strengths into it; the colour parts
    // must already lie in range.
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::max(0.0, std::min(1.0, a))));
}

// The classic look as layers; distances d run down from the top edge.
struct Builder {
    // Borrowed from the caller of `build`, as the Builder lives no longer than that call.
    Layer& root;
    // Width and height are in scene units and `scale` is image pixels per unit. `alpha` is the
    // strength of the whole scene, 0.55 at the soft level and 1 otherwise, and is multiplied into
    // the opacities below.
    double W, H, scale, alpha;

    // Draws one image of `size` and hangs it in the root with its middle on `centre`. The layer is
    // returned so that a caller can still move or animate it; callers with a still picture drop
    // the pointer.
    std::shared_ptr<Layer> picture(QSizeF size, const std::function<void(QPainter&, QSizeF)>& draw, QPointF centre)
    {
        auto layer = Layer::create();
        const QImage image = Sprite::image(size, scale, draw);
        // A null image leaves the layer without contents, but the layer is still added, so callers
        // can animate the result without a check.
        if (!image.isNull())
            layer->contents = image;
        layer->contentsScale = scale;
        layer->setBounds(size);
        layer->model.position = centre;
        root.addSublayer(layer);
        return layer;
    }

    // The animations made in this Builder all pass through here before they are added; a new one
    // that skips it would not be prepared for the scene's clock like its neighbours.
    static void repeat(LayerAnimation& a) { SceneMotion::prepareForScene(a); }

    void breathe(Layer& layer, double duration, const std::function<double(double)>& scaleOf,
                 const std::function<double(double)>& opacityOf)
    {
        // Both animations get the same duration, sample count and start, which keeps size and
        // opacity in step. The callbacks treat their argument as an angle, one sine turn per loop,
        // so the end meets the start without a jump.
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
        // Copied so that the lambda holds a number and not the Builder itself.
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
            // The resting value is the middle of the twinkle below: 0.5 * 0.35 = 0.175. The sine
            // moves it between 0.025 and 0.325, times `alpha`.
            star->model.opacity = 0.175 * alpha;
            const double a = alpha;
            // Adding the star's index to the angle shifts its phase, so the stars do not twinkle
            // together. One turn takes 2π / 0.9, about 7 seconds.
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
        // `side`, `blur` and `radius` are in units of R. The picture must hold the disc and three
        // blur widths around it: for the sun 2 * (2.05 + 3 * 0.6) = 7.7, for the moon 2 * (1.82 +
        // 3 * 0.7) = 7.84. Change `side` along with the other two or the glow is cut off square.
        auto glow = picture(QSizeF(side * R, side * R), [=](QPainter& p, QSizeF s) {
            kit::drawBlurred(p, blur * R, [&](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(color);
                q.drawEllipse(QPointF(s.width() / 2, s.height() / 2), radius * R, radius * R);
            });
        }, c);
        const double a = alpha;
        // The disc is drawn at its largest radius and then scaled down, so the image is not
        // stretched beyond its own pixels. For the sun the scale runs from 1.75 / 2.05, about
        // 0.85, up to 1.
        breathe(*glow, duration, [=](double th) { return (low + (radius - low) * (0.5 + 0.5 * std::sin(th))) / radius; },
                [=](double th) { return a * (lowOpacity + opacitySwing * (0.5 + 0.5 * std::sin(th))); });
    }

    void sunDisc()
    {
        // Sizes follow the height and places follow both sides: with H = 160 the disc has radius
        // 24 and its centre 48 below the top. The glow goes in before the disc so that the disc
        // lies over it.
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
        // The box is not centred on the moon: the shadow disc sits 0.55 R right and 0.35 R up,
        // with a blur of 0.35 R. To the right that needs 0.55 + 1 + 3 * 0.35 = 2.6 R and above 2.4
        // R, hence the uneven sides.
        const QRectF face(c.x() - 2.05 * R, c.y() - 2.4 * R, 4.65 * R, 4.45 * R);
        // The moon's centre in the picture's own coordinates; the layer itself is placed by the
        // middle of the box.
        const QPointF inside = c - face.topLeft();
        picture(face.size(), [R, a, inside](QPainter& p, QSizeF) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(layerColor(0.88, 0.91, 1.0, 0.8 * a));
            p.drawEllipse(inside, R, R);
            // The dark side is a translucent disc painted over the face, not a piece cut out of
            // it, so it also tints a little of the sky beside the moon.
            kit::drawBlurred(p, 0.35 * R, [&](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(layerColor(0.06, 0.08, 0.18, 0.55 * a));
                q.drawEllipse(inside + QPointF(0.55 * R, -0.35 * R), R, R);
            });
        }, face.center());
    }

    // A looping key-frame animation on the root's clock.
    static LayerAnimation loop(const QString& keyPath, std::vector<LayerValue> values, std::vector<double> times,
                               double duration, double phase)
    {
        // Values and times pair up one to one, with times as fractions of the loop from 0 to 1.
        // The floor on the duration keeps a zero-length loop out.
        LayerAnimation a = SceneMotion::looping(keyPath, std::move(values), std::move(times), std::max(duration, 0.001), phase);
        repeat(a);
        return a;
    }
    // A straight linear run of one coordinate, over and over.
    static LayerAnimation run(const QString& keyPath, double from, double to, double duration, double phase)
    {
        LayerAnimation a = LayerAnimation::basic(keyPath);
        a.fromValue = from;
        a.toValue = to;
        a.duration = std::max(duration, 0.001);
        // The phase is a fraction of the loop: 0.25 of a 0.5 second run starts it 0.125 seconds
        // in, so drops are spread along their fall from the first frame.
        a.timeOffset = phase * a.duration;
        a.repeatCount = LayerAnimation::infinite;
        a.removedOnCompletion = false;
        // The fall has to be linear: `visibility` and `splash` work out the moment of landing as a
        // share of the distance, which equals the share of time at constant speed alone.
        a.timingFunction = TimingFunction::linear();
        repeat(a);
        return a;
    }
    // Shown until `until` of the loop, hidden for the rest.
    static LayerAnimation visibility(double until, double duration, double phase)
    {
        // Keys are interpolated, so the switch is made steep by two keys 0.0005 apart: with
        // `until` 0.9 the layer is still full at 0.8995 and gone at 0.9. The lower bound keeps the
        // second time from falling below 0.
        return loop(QStringLiteral("opacity"), {1.0, 1.0, 0.0, 0.0}, {0, std::max(until - 0.0005, 0.0), until, 1},
                    duration, phase);
    }
    std::shared_ptr<Layer> shape(const QRectF& frame, Layer& parent)
    {
        // The caller fills in path and colours. Path points count from the frame's corner, so a
        // frame over the whole scene lets the path use scene coordinates, while a small frame
        // needs a path starting at 0, 0.
        auto layer = Layer::create();
        layer->setFrame(frame);
        parent.addSublayer(layer);
        return layer;
    }
    static std::vector<QPointF> crownOutline(double x, double g, double r, double s1, double s2)
    {
        // The ring is squashed to 0.4 of its width to lie on the ground, and the two seeds bend
        // its edge by up to 20 percent. Point 20 falls on point 0, which closes it. The fixed
        // count of 21 and the same seeds at both radii let the path animation match point to
        // point, so the crown grows without changing its outline.
        std::vector<QPointF> points;
        for (int j = 0; j <= 20; ++j) {
            const double t = 2 * M_PI * j / 20;
            const double o = 1 + 0.13 * std::sin(11 * s1 + 3 * t) + 0.07 * std::sin(5 * t - 7 * s2);
            points.emplace_back(x + r * std::cos(t) * o, g - 0.4 * r * std::sin(t) * o);
        }
        return points;
    }
    static std::vector<QPointF> ellipseOutline(double x, double g, double rho)
    {
        // Again a fixed number of points, so that the small and the large ripple can be blended
        // point by point.
        std::vector<QPointF> points;
        for (int j = 0; j < 24; ++j) {
            const double t = 2 * M_PI * j / 24;
            points.emplace_back(x + rho * std::cos(t), g + 0.4 * rho * std::sin(t));
        }
        return points;
    }

    void floorBand(double g, const QColor& wet)
    {
        const double a = alpha, w = W;
        // Picture rows 9 to 24 hold the band, with 9 units, three blur widths, free on each side.
        // The colour reaches full strength at row 22.
        auto band = picture(QSizeF(W + 26, 33), [a, w, wet](QPainter& p, QSizeF) {
            kit::drawBlurred(p, 3, [&](QPainter& q) {
                QLinearGradient gr(0, 9, 0, 22);
                QColor c0 = wet, c1 = wet;
                c0.setAlphaF(0);
                c1.setAlphaF(float(0.24 * a));
                gr.setColorAt(0, c0);
                gr.setColorAt(1, c1);
                q.fillRect(QRectF(9, 9, w + 8, 15), gr);
            });
        }, QPointF(W / 2, g + 3));
        // Two thirds of 33 is row 22, which now sits at g + 3. Scaling in y pivots on that line,
        // so the foot of the band stays put while its top rises and falls.
        band->anchorPoint = QPointF(0.5, 2.0 / 3.0);
        // The gradient is 13 units high when drawn, and the scale takes it from 9 to 13 units.
        LayerAnimation breathe = SceneMotion::sampled(QStringLiteral("transform.scale.y"), 2 * M_PI / 1.3, 24, 0,
                                                      [](double th) { return (11 + 2 * std::sin(th)) / 13; });
        repeat(breathe);
        band->addAnimation(breathe, QStringLiteral("breathe"));
    }

    // Adds a crown, a ripple and two or three droplets for one drop landing at `x` on the floor
    // `g`. `f` is the share of the loop at which the drop lands, and `D` and `p` must be the
    // fall's own duration and phase, or the splash drifts away from its drop. The seeds `s1` and
    // `s2` vary the sizes.
    void splash(double x, double g, double s1, double s2, double f, double D, double p, const QColor& wet)
    {
        auto crown = shape(QRectF(0, 0, W, H), root);
        crown->strokeColor = wet;
        // Hidden at rest; what is seen comes from the opacity animation, which holds 0 until the
        // landing.
        crown->model.opacity = 0;
        std::vector<double> times{0, std::max(f - 0.0005, 0.0), f};
        std::vector<LayerValue> widths{0.0, 0.0, 1.25}, fades{0.0, 0.0, 0.62 * alpha};
        // Ten straight pieces stand in for the curved fade between the landing and the loop's end,
        // while the line thins evenly from 1.25 to 0.8.
        for (int i = 1; i <= 10; ++i) {
            times.push_back(f + (1 - f) * i / 10);
            widths.emplace_back(1.25 - 0.45 * i / 10);
            fades.emplace_back(0.62 * alpha * std::pow(1 - i / 10.0, 1.05));
        }
        crown->addAnimation(loop(QStringLiteral("path"),
                                 {crownOutline(x, g, 1.8, s1, s2), crownOutline(x, g, 1.8, s1, s2),
                                  crownOutline(x, g, 5 * s1 + 10.8, s1, s2)},
                                 {0, f, 1}, D, p),
                            QStringLiteral("grow"));
        crown->addAnimation(loop(QStringLiteral("lineWidth"), widths, times, D, p), QStringLiteral("width"));
        crown->addAnimation(loop(QStringLiteral("opacity"), fades, times, D, p), QStringLiteral("fade"));

        auto ripple = shape(QRectF(0, 0, W, H), root);
        ripple->strokeColor = wet;
        ripple->lineWidth = 0.85;
        ripple->model.opacity = 0;
        // The ripple waits for 22 percent of the time left after landing: with f = 0.7 it begins
        // at 0.7 + 0.22 * 0.3 = 0.766.
        const double N = f + 0.22 * (1 - f);
        ripple->addAnimation(loop(QStringLiteral("path"),
                                  {ellipseOutline(x, g, 1.2), ellipseOutline(x, g, 1.2), ellipseOutline(x, g, 3 * s2 + 6.2)},
                                  {0, N, 1}, D, p),
                             QStringLiteral("grow"));
        std::vector<double> rt{0, N - 0.0005, N};
        std::vector<LayerValue> rf{0.0, 0.0, 0.28 * alpha};
        for (int l = 1; l <= 8; ++l) {
            rt.push_back(N + (1 - N) * l / 8);
            rf.emplace_back(0.28 * alpha * (1 - l / 8.0));
        }
        ripple->addAnimation(loop(QStringLiteral("opacity"), rf, rt, D, p), QStringLiteral("fade"));

        const int droplets = s2 > 0.66 ? 3 : 2;
        const double q = 0.5 * s2 + 0.9;
        for (int i = 0; i < droplets; ++i) {
            // Droplets go left, right, then left again, each 1.7 farther and with a lower hop. For
            // s1 = 0.5 and s2 = 0.8 the reaches are 3.1, 4.8 and 6.5, and the hops about 9.3, 7.3
            // and 5.2.
            const double dir = i % 2 == 0 ? -1 : 1;
            const double reach = 3.4 * s1 + 1.4 + 1.7 * i;
            const double hop = (6 * s2 + 4.5) * (1 - 0.22 * i);
            auto drop = shape(QRectF(x - q, g - 1.1 * q, 2 * q, 2.2 * q), root);
            drop->path.addEllipse(QRectF(0, 0, 2 * q, 2.2 * q));
            drop->fillColor = wet;
            drop->model.opacity = 0;
            // Sideways travel grows evenly with `a` while the sine lifts the droplet and brings it
            // down, highest at a = 0.5.
            const auto at = [&](double a) { return QPointF(x + dir * (reach * a + 1.2), g - hop * std::sin(M_PI * a)); };
            std::vector<LayerValue> arc{QPointF(x + 1.2 * dir, g), QPointF(x + 1.2 * dir, g)};
            std::vector<double> arcTimes{0, f};
            std::vector<LayerValue> fade{0.0, 0.0, 0.8 * alpha};
            std::vector<double> fadeTimes{0, std::max(f - 0.0005, 0.0), f};
            for (int l = 1; l <= 9; ++l) {
                // The flight is cut at 92 percent, shortly before the droplet is back on the
                // floor.
                const double a = 0.92 * l / 9;
                arc.emplace_back(at(a));
                arcTimes.push_back(f + (1 - f) * a);
                fade.emplace_back(0.8 * alpha * std::pow(1 - a, 1.1));
                fadeTimes.push_back(std::min(f + (1 - f) * a, 1.0));
            }
            // The last place is held to the end of the loop, and the two zeros below hide the
            // droplet there; without them the remaining faint opacity would linger until the next
            // drop.
            arc.emplace_back(at(0.92));
            arcTimes.push_back(1);
            fade.emplace_back(0.0);
            fade.emplace_back(0.0);
            fadeTimes.push_back(std::min(f + 0.92 * (1 - f) + 0.0001, 1.0));
            fadeTimes.push_back(1);
            drop->addAnimation(loop(QStringLiteral("position"), arc, arcTimes, D, p), QStringLiteral("arc"));
            drop->addAnimation(loop(QStringLiteral("opacity"), fade, fadeTimes, D, p), QStringLiteral("fade"));
            drop->addAnimation(loop(QStringLiteral("transform.scale"), {1.0, 1.0, 0.63, 0.63},
                                    {0, f, f + 0.92 * (1 - f), 1}, D, p),
                               QStringLiteral("shrink"));
        }
    }

    void rain()
    {
        using ClassicLook::stride;
        // Painted from back to front: still clouds, wet floor, thin far streaks, then the nearer
        // drops with their splashes.
        softClouds(2, layerColor(1, 1, 1, 0.22 * alpha), false);
        const double g = H - 2.5;
        const QColor wet = layerColor(0.82, 0.88, 1.0);
        floorBand(g, wet);
        const double a = alpha;
        // Streaks and drops are sorted into six lengths each and share one image per length, drawn
        // on first use. That bounds the drawing to twelve images however wide the tile is.
        std::vector<QImage> streaks(6), drops(6);
        // Capped before the cast, so a huge width cannot overflow the int. A width of 340 gives 56
        // streaks, and narrow tiles still get 18.
        const int nStreaks = std::max(18, int(std::min(W / 6, 1e5)));
        for (int k = 0; k < nStreaks; ++k) {
            const double B = stride(k, 3266489), F = stride(k, 1103515);
            // The picture uses the middle of its bucket, while place and speed use the exact
            // value. B = 0.5 falls in bucket 3 and is drawn 10.1 long, though its own length is
            // 9.5. The `min` guards the last bucket.
            const int bucket = std::min(int(6 * B), 5);
            const double E = (bucket + 0.5) / 6, Ls = 7 * E + 6;
            if (streaks[size_t(bucket)].isNull())
                streaks[size_t(bucket)] = Sprite::image(QSizeF(5.7, Ls + 4.7), scale, [=](QPainter& p, QSizeF) {
                    kit::drawBlurred(p, 0.45, [&](QPainter& q) {
                        q.setRenderHint(QPainter::Antialiasing);
                        q.setPen(QPen(layerColor(0.82, 0.88, 1.0, a * (0.09 + 0.1 * E)), 0.7, Qt::SolidLine, Qt::RoundCap));
                        q.drawLine(QPointF(2.95, 2.35), QPointF(2.35, 2.35 + Ls));
                    });
                });
            // Longer streaks fall faster, at `R` runs a second. Five times the horizontal seed,
            // less its whole part, serves as phase, so neighbours do not fall in a row.
            const double L = 7 * B + 6, R = 1.1 + 0.7 * B, phase = std::fmod(5 * F, 1.0);
            auto layer = Layer::create();
            layer->contents = streaks[size_t(bucket)];
            layer->contentsScale = scale;
            layer->setBounds(QSizeF(5.7, Ls + 4.7));
            // The anchor is the streak's upper end, so `position.y` means the top of the line and
            // -L puts the streak just above the edge.
            layer->anchorPoint = QPointF(2.95 / 5.7, 2.35 / (Ls + 4.7));
            layer->model.position = QPointF(W * F, -L);
            layer->addAnimation(run(QStringLiteral("position.y"), -L, g, 1 / R, phase), QStringLiteral("fall"));
            // The lower end touches the floor after g of the g + L units travelled. With g = 157.5
            // and L = 9.5 the streak is hidden from 0.943 of the loop on.
            layer->addAnimation(visibility(g / (g + L), 1 / R, phase), QStringLiteral("visible"));
            root.addSublayer(layer);
        }
        const int nDrops = std::max(14, int(std::min(W / 9, 1e5)));
        for (int k = 0; k < nDrops; ++k) {
            const double V = stride(k, 3266489), I = stride(k, 2246822);
            const int bucket = std::min(int(6 * V), 5);
            const double E = (bucket + 0.5) / 6, Ld = 14 * E + 13;
            if (drops[size_t(bucket)].isNull())
                drops[size_t(bucket)] = Sprite::image(QSizeF(6, Ld + 4), scale, [=](QPainter& p, QSizeF) {
                    // Three strokes make one drop: a faint thin tail, a brighter and thicker lower
                    // part, and a white glint over that.
                    p.setRenderHint(QPainter::Antialiasing);
                    const double h = a * (0.3 + 0.34 * E);
                    p.setPen(QPen(layerColor(0.82, 0.88, 1.0, a * (0.05 + 0.08 * E)), 0.7, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(3.3, 2), QPointF(2.6, 2 + 0.55 * Ld));
                    p.setPen(QPen(layerColor(0.82, 0.88, 1.0, h), 0.5 * E + 1, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(2.6, 2 + 0.55 * Ld), QPointF(2.0, 2 + Ld));
                    p.setPen(QPen(layerColor(1, 1, 1, std::min(1.25 * h, 1.0)), std::max(0.45 * (0.5 * E + 1), 0.5),
                                  Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(2.45, 2 + 0.66 * Ld), QPointF(2.05, 2 + 0.97 * Ld));
                });
            const double L = 14 * V + 13, D = 1 / (1.4 * V + 2), phase = std::fmod(5 * I, 1.0);
            // The run goes on 50 units below the floor with the drop hidden, and this spare time
            // is when the splash plays. With g = 157.5 and L = 20 the drop lands at 157.5 / 227.5
            // = 0.69 of the loop.
            const double vis = g / (g + L + 50);
            auto layer = Layer::create();
            layer->contents = drops[size_t(bucket)];
            layer->contentsScale = scale;
            layer->setBounds(QSizeF(6, Ld + 4));
            layer->anchorPoint = QPointF(3.3 / 6, 2 / (Ld + 4));
            layer->model.position = QPointF(W * I, -L);
            layer->addAnimation(run(QStringLiteral("position.y"), -L, g + 50, D, phase), QStringLiteral("fall"));
            layer->addAnimation(visibility(vis, D, phase), QStringLiteral("visible"));
            root.addSublayer(layer);
            // The shorter, slower drops land without a splash, which also saves four or five
            // layers for each of them.
            if (V > 0.28)
                splash(W * I, g, I, V, vis, D, phase, wet);
        }
    }

    std::shared_ptr<Layer> swayLayer(Layer& parent, const QString& key, int samples, double amplitude, double offset,
                                     double duration)
    {
        // A layer over the whole scene that swings sideways and carries its children along, so a
        // flake needs to animate just its own fall. `offset` is in radians, and the last sample
        // equals the first so the loop closes.
        auto sway = Layer::create();
        sway->setFrame(QRectF(0, 0, W, H));
        std::vector<LayerValue> xs;
        std::vector<double> times;
        for (int j = 0; j <= samples; ++j) {
            xs.emplace_back(W / 2 + amplitude * std::sin(offset + 2 * M_PI * j / samples));
            times.push_back(double(j) / samples);
        }
        sway->addAnimation(loop(QStringLiteral("position.x"), xs, times, duration, 0), key);
        parent.addSublayer(sway);
        return sway;
    }

    void snow()
    {
        using namespace ClassicLook;
        // Painted from back to front: cloud, far flakes, near flakes, drift, glints. The drift
        // must come after the flakes so that they sink into it.
        softClouds(1, layerColor(1, 1, 1, 0.35 * alpha), false);
        const double a = alpha;
        const QColor cold = layerColor(0.93, 0.96, 1.0);
        std::vector<QImage> far(4);
        const int nFar = std::max(12, int(std::min(W / 13, 1e5)));
        for (int k = 0; k < nFar; ++k) {
            const double c = stride(k, 3266489), e = stride(k, 1103515);
            const int bucket = std::min(int(4 * c), 3);
            // The side leaves three blur widths of 0.55 around the flake.
            const double E = (bucket + 0.5) / 4, r = 0.7 + 0.8 * E, side = 2 * r + 3.3;
            if (far[size_t(bucket)].isNull())
                far[size_t(bucket)] = Sprite::image(QSizeF(side, side), scale, [=](QPainter& p, QSizeF) {
                    kit::drawBlurred(p, 0.55, [&](QPainter& q) {
                        q.setRenderHint(QPainter::Antialiasing);
                        q.setPen(Qt::NoPen);
                        q.setBrush(layerColor(0.93, 0.96, 1.0, a * (0.2 + 0.18 * E)));
                        q.drawEllipse(QPointF(side / 2, side / 2), r, r);
                    });
                });
            auto sway = swayLayer(root, QStringLiteral("sway"), 16, 9, 7 * e, 2 * M_PI / 0.4);
            auto flake = Layer::create();
            flake->contents = far[size_t(bucket)];
            flake->contentsScale = scale;
            flake->setBounds(QSizeF(side, side));
            flake->model.position = QPointF(W * e, -6);
            flake->addAnimation(run(QStringLiteral("position.y"), -6, H + 6, 1 / (0.1 + 0.08 * c), e), QStringLiteral("fall"));
            sway->addSublayer(flake);
        }
        const double Dd = driftDepth(H);
        const int nNear = std::max(12, int(std::min(W / 15, 1e5)));
        for (int k = 0; k < nNear; ++k) {
            // `t` sets place, phase, sway and turn; `ad` sets size, speed and opacity, so larger
            // flakes fall faster and look nearer.
            const double t = stride(k, 2246822), ad = stride(k, 3266489);
            const double x = W * t, v = 0.2 + 0.16 * ad, L = 1 / v, G = 1.2 + 1.6 * ad, o = alpha * (0.55 + 0.35 * ad);
            // The flake ends 1.5 below the snow surface at its unswayed x, because the swinging
            // happens in the parent layers.
            const double yr = H - Dd * driftProfile(x) + 1.5;
            auto A = swayLayer(root, QStringLiteral("swayA"), 16, 6, 7 * t, 2 * M_PI / 0.6);
            // The second sway hangs inside the first, so the two swings add up to a less regular
            // path.
            auto B = swayLayer(*A, QStringLiteral("swayB"), 24, 4, 3 * t, 2 * M_PI / 0.23);
            std::shared_ptr<Layer> flake;
            // Flakes with `ad` of 0.625 or more are large enough to show as crystals; the others
            // are plain dots.
            if (G >= 2.2) {
                const double R = 1.55 * G;
                flake = shape(QRectF(x - R, -8 - R, 2 * R, 2 * R), *B);
                flake->path = crystalPath(R, G, t);
                flake->strokeColor = cold;
                flake->fillColor = cold;
                flake->lineWidth = std::max(0.26 * G, 0.55);
            } else {
                flake = shape(QRectF(x - G, -8 - G, 2 * G, 2 * G), *B);
                flake->path.addEllipse(QRectF(0, 0, 2 * G, 2 * G));
                flake->fillColor = cold;
            }
            flake->model.opacity = o;
            // The share of the fall at which the flake is three radii above its end. With yr = 150
            // and G = 2 that is 152 / 158 = 0.962; from there it shrinks to 0.45 and fades to 0.3
            // of its opacity.
            const double P = (yr + 8 - 3 * G) / (yr + 8);
            flake->addAnimation(run(QStringLiteral("position.y"), -8, yr, L, t), QStringLiteral("fall"));
            flake->addAnimation(loop(QStringLiteral("transform.scale"), {1.0, 1.0, 0.45}, {0, P, 1}, L, t), QStringLiteral("shrink"));
            flake->addAnimation(loop(QStringLiteral("opacity"), {o, o, 0.3 * o}, {0, P, 1}, L, t), QStringLiteral("fade"));
        }
        picture(QSizeF(W, H), [a](QPainter& p, QSizeF s) { paintDrift(p, s.width(), s.height(), a); }, QPointF(W / 2, H / 2));
        const int glints = std::max(4, int(std::min(W / 32, 1e5)));
        for (int k = 0; k < glints; ++k) {
            // Remainders of large multiples scatter the glints the same way on each build: k = 1
            // gives 0.919 and 0.729. The long long factor keeps the product from overflowing.
            const double N = double((7919LL * k) % 1000) / 1000, w = double((104729LL * k) % 1000) / 1000;
            const double x = (W - 8) * N + 4, r = 0.6 + 0.4 * w;
            // Between 20 and 70 percent of the drift's depth below its surface.
            const double d = H - Dd * driftProfile(x) + Dd * (0.2 + 0.5 * w);
            auto glint = shape(QRectF(x - r, d - r, 2 * r, 2 * r), root);
            glint->path.addEllipse(QRectF(0, 0, 2 * r, 2 * r));
            glint->fillColor = cold;
            std::vector<LayerValue> values;
            std::vector<double> times;
            for (int j = 0; j <= 16; ++j) {
                values.emplace_back(alpha * 0.34 * (0.5 + 0.5 * std::sin(9 * N + 2 * M_PI * j / 16)));
                times.push_back(j / 16.0);
            }
            glint->addAnimation(loop(QStringLiteral("opacity"), values, times, 2 * M_PI / (N + 1.2), 0), QStringLiteral("glint"));
        }
    }

    static QPainterPath crystalPath(double R, double r, double turn)
    {
        // Joins the arms and the round middle in one path, because the flake's layer strokes and
        // fills a single path. The centre R, R suits a frame of side 2 R.
        QPainterPath path = ClassicLook::crystalPath(QPointF(R, R), r, turn);
        path.addEllipse(QRectF(R - 0.42 * r, R - 0.42 * r, 0.84 * r, 0.84 * r));
        return path;
    }

    void softClouds(int count, const QColor& tint, bool drift)
    {
        // Columns: centre across as a share of the width, centre down as a share of the height,
        // size, and drift speed in units a second. The painter's table of clouds holds the same
        // numbers, so change both together.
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
                // The run starts and ends 0.8 cloud widths outside the tile. The cloud reaches 0.5
                // widths from its centre, so the jump back happens out of sight.
                move.fromValue = -0.8 * w + offset;
                move.toValue = W + 0.8 * w + offset;
                move.duration = std::max((W + 1.6 * w) / rows[i][3], 0.001);
                // The first column is here a share of the whole run, not of the width. With W =
                // 340 the first cloud is 142.8 wide and its run 568.5 long, so it starts at 0.3 *
                // 568.5 - 114.2 = 56.3, not at 102 as when still.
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

bool WeatherCAScene::hasLayers(const WeatherSceneSpec&) { return true; }

// Adds to `root` without clearing it, so a second call on the same root would stack a second scene
// over the first.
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
    // Used for clear and cloudy skies; rain and snow bring their own cloud tint.
    const QColor tint = spec.isNight ? layerColor(0.62, 0.68, 0.86, 0.34 * b.alpha) : layerColor(1, 1, 1, 0.62 * b.alpha);
    switch (spec.condition) {
    case WxCondition::clear:
        if (spec.isNight)
            b.moon();
        else
            b.sunDisc();
        // After the sun or moon, so the clouds drift in front of it.
        b.softClouds(2, tint, true);
        break;
    case WxCondition::clouds:
        b.softClouds(3, tint, true);
        break;
    case WxCondition::rain:
        b.rain();
        break;
    case WxCondition::snow:
        b.snow();
        break;
    }
}

} // namespace qv
