/*
 * Builds the scene model of a weather tile from its spec and size, as pictures plus groups of
 * looping elements that use them. A request for a model goes through a cache key to the shared
 * model cache, and on a miss a short-lived builder picks the effects for the condition and style
 * and appends their groups in call order. One seeded random generator feeds the effects, so the
 * same inputs give the same scene, and adding, removing or reordering a draw changes everything
 * built after it. Pictures are stored as drawing closures that run later, so they carry their own
 * data. Moving effects are recorded as keyframe scripts that jump or wrap around while invisible
 * or outside the tile.
 */
#include "widgets/weather/scene/WeatherScenery.h"

#include "kit/Drawing.h"
#include "scene/SceneModelCache.h"
#include "scene/SceneRandom.h"
#include "scene/SceneScript.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace qv {

namespace {

// Has the same value as WeatherSceneStage::startTime but is a separate constant. openingPhase()
// works back from it, so changing one without the other moves the moment of the loop at which a
// tile opens.
constexpr double kStart = 137; // the scene time every weather tile opens at

QColor sceneColor(double r, double g, double b, double a = 1)
{
    // Alpha alone is clamped to 0...1, as callers often pass a product of several factors; the
    // three channels go through as given.
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::max(0.0, std::min(1.0, a))));
}

QColor wetColor(double a = 1) { return sceneColor(0.82, 0.88, 1.0, a); }
QColor coldColor(double a = 1) { return sceneColor(0.93, 0.96, 1.0, a); }

// A double count to an int, saturated instead of overflowing.
int saturated(double v)
{
    // NaN is the one value that differs from itself. It has to be caught here because converting
    // it to int is undefined.
    if (!(v == v))
        return 0;
    // The bounds of one thousand million fit a 32-bit int, so the conversion is defined for
    // infinities and huge tile sizes too.
    return int(std::max(-1e9, std::min(1e9, v)));
}

// Rounds halves away from zero, so 2.5 becomes 3; counts that should round down go through
// std::trunc and saturated() instead.
int roundedCount(double v) { return saturated(std::round(v)); }

// Uses floor rather than a remainder so that negative input wraps upwards into [0, 1): -2.3 gives
// 0.7.
double fraction(double v)
{
    const double f = v - std::floor(v);
    // For a tiny negative v the subtraction rounds to exactly 1, which would break the half-open
    // range; that is the same loop position as 0.
    return f >= 1 ? 0 : f;
}

// The loop fraction at which a track of length d stands at `k` when the tile opens.
double openingPhase(double k, double d) { return fraction(k - kStart / std::max(d, 0.004)); }

// The order matters: rainSheet() and flakes() use the value as an index into their three-row
// tables.
enum class Depth { far, mid, near };

// Goes into the streak picture names, so two depths must not share a name or the second would
// reuse the first one's picture.
QString depthName(Depth d) { return d == Depth::far ? QStringLiteral("far") : d == Depth::mid ? QStringLiteral("mid") : QStringLiteral("near"); }

// The sway of the falling rain, made once per scene by windLean() and copied into each sheet so
// that the layers tilt together.
struct Lean {
    SceneTrack track;
    double duration = 59;
    double phase = 0;
};

// Leaves the painter without a pen and with this brush set; a caller that strokes afterwards has
// to set its own pen.
void fillEllipse(QPainter& p, const QRectF& r, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(r);
}

// Stops are given as pairs of position and colour, with position 0 at the centre and 1 at the
// radius.
QRadialGradient radial(QPointF c, double radius, std::initializer_list<std::pair<double, QColor>> stops)
{
    // The floor keeps the radius positive when a size derived from the tile shrinks to nothing.
    QRadialGradient g(c, std::max(radius, 1e-6));
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    return g;
}

// Evenly spaced stops.
QRadialGradient radialEven(QPointF c, double radius, std::initializer_list<QColor> colors)
{
    QRadialGradient g(c, std::max(radius, 1e-6));
    // Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by n -
    // 1 = 0.
    const int n = int(colors.size());
    int i = 0;
    for (const QColor& color : colors)
        g.setColorAt(n > 1 ? double(i++) / (n - 1) : 0, color);
    return g;
}

// Paints a water bead in four layers, bottom to top: a soft shadow, a faint body, a shaded rim and
// a small highlight at the upper left. Both the resting beads and the heads of the runners use it.
void drawBeadShape(QPainter& p, QPointF c, double rx, double ry)
{
    const double cx = c.x(), cy = c.y();
    // The shadow reaches down to cy + 1.35 ry, below the body's edge at cy + ry, so a picture
    // holding a bead needs extra room at the bottom.
    fillEllipse(p, QRectF(cx - 0.95 * rx, cy + 0.25 * ry, 1.9 * rx, 1.1 * ry),
                radial(QPointF(cx, cy + 0.8 * ry), 1.05 * rx, {{0, QColor(0, 0, 0, 51)}, {1, QColor(0, 0, 0, 0)}}));
    const QRectF body(cx - rx, cy - ry, 2 * rx, 2 * ry);
    fillEllipse(p, body,
                radial(QPointF(cx - 0.15 * rx, cy - 0.2 * ry), 1.05 * std::max(rx, ry),
                       {{0, sceneColor(1, 1, 1, 0.03)}, {0.62, sceneColor(1, 1, 1, 0.08)}, {1, wetColor(0.24)}}));
    // The rim is stroked along the body's outline, and the clip cuts off the outer half of the
    // stroke. With rx = 4.1 and ry = 4.346 the pen is 1.72 wide and about 0.86 of it shows. The
    // restore removes the clip before the highlight is drawn.
    p.save();
    QPainterPath clip;
    clip.addEllipse(body);
    p.setClipPath(clip, Qt::IntersectClip);
    // Dark at the top, clear in the middle and bright at the bottom, as light looks when refracted
    // through a drop.
    QLinearGradient rim(QPointF(cx, cy - ry), QPointF(cx, cy + ry));
    rim.setColorAt(0, sceneColor(0, 0, 0, 0.34));
    rim.setColorAt(0.5, sceneColor(0, 0, 0, 0));
    rim.setColorAt(1, sceneColor(1, 1, 1, 0.85));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), std::max(0.42 * std::min(rx, ry), 0.7)));
    p.drawEllipse(body);
    p.restore();
    fillEllipse(p, QRectF(cx - 0.52 * rx, cy - 0.56 * ry, 0.44 * rx, 0.32 * ry), sceneColor(1, 1, 1, 0.92));
}

// Builds one model for one spec and size. Create it, call compose() once and take the model out;
// pictures, names and random draws pile up in the members, so an instance is not meant for a
// second scene.
class Maker {
public:
    // The random seed is made of condition, style, day or night, the truncated size, intensity and
    // fog. Wind, thunder, twilight, dusk and level are left out, so changing one of those starts
    // from the same sequence. Widths of 203 and 203.5 share a seed as well, although positions
    // still scale with the exact width.
    Maker(const WeatherSceneSpec& spec, double w, double h)
        : spec(spec)
        , W(w)
        , H(h)
        , random({WxConditions::name(spec.condition), WeatherSceneStyles::rawValue(spec.style),
                  spec.isNight ? QStringLiteral("n") : QStringLiteral("d"), QString::number(saturated(std::trunc(w))),
                  QString::number(saturated(std::trunc(h))), WeatherIntensities::rawValue(spec.intensity),
                  spec.fog ? QStringLiteral("fog") : QString()})
    {
        model.size = QSizeF(w, h);
        // The level changes nothing else in this class: a soft scene has the same elements as a
        // full one and differs in this overall alpha.
        model.alpha = spec.level == WeatherSceneLevel::soft ? 0.6 : 1.0;
    }

    void compose();

    WeatherSceneSpec spec;
    double W;
    double H;
    // Shared by the effects and advanced with each draw. Code that draws conditionally therefore
    // shifts the values of everything that follows it.
    SceneRandom random;
    SceneModel model;
    // Maps a picture name to its index in model.pictures, so repeated elements share one picture.
    QHash<QString, int> names;

private:
    using Draw = std::function<void(QPainter&, QSizeF)>;
    // Takes one draw. On small tiles b can be below a, as in range(8, W - 8) with W = 12; the
    // result then still lies between the two.
    double range(double a, double b) { return a + (b - a) * random.unit(); }
    double unit() { return random.unit(); }
    bool night() const { return spec.isNight; }
    bool calm() const { return spec.style == WeatherSceneStyle::calm; }
    // Scales how many drops, flakes and ripples there are, and divides the mean waits between
    // them, so heavy weather is both denser and busier.
    double intensityFactor() const
    {
        return spec.intensity == WeatherIntensity::light ? 0.55 : spec.intensity == WeatherIntensity::heavy ? 1.6 : 1.0;
    }
    // A milder scale than intensityFactor(), used for things that sit on the glass: beads, runners
    // and stuck flakes.
    double wetFactor() const
    {
        return spec.intensity == WeatherIntensity::light ? 0.82 : spec.intensity == WeatherIntensity::heavy ? 1.24 : 1.0;
    }
    // Scales the fall speed of rain and free flakes; flakes that land on the glass pick their
    // speed without it.
    double speedFactor() const
    {
        return spec.intensity == WeatherIntensity::light ? 0.85 : spec.intensity == WeatherIntensity::heavy ? 1.12 : 1.0;
    }
    // The tile's area relative to a 204 by 204 square (41616), the size the counts are tuned for:
    // 408 by 204 gives 2.
    double areaShare() const { return W * H / 41616; }

    // Returns the index of the named picture and stores it on first use. For a known name the new
    // size and closure are dropped, so whatever changes the look, such as depth, size class or
    // corner, has to be part of the name.
    int picture(const QString& name, QSizeF size, Draw draw)
    {
        if (auto it = names.constFind(name); it != names.constEnd())
            return *it;
        // The closure stays in the model after this Maker is gone. It must capture values or
        // shared pointers, not this or references to locals.
        model.pictures.push_back({size, std::move(draw)});
        const int index = int(model.pictures.size()) - 1;
        names.insert(name, index);
        return index;
    }
    // Hands out an index rather than a reference, because adding a later group may move the
    // earlier ones in memory.
    int newGroup()
    {
        model.groups.emplace_back();
        return int(model.groups.size()) - 1;
    }
    SceneGroup& group(int index) { return model.groups[size_t(index)]; }
    void add(int g, SceneElement e) { group(g).elements.push_back(std::move(e)); }
    // An element with a one-point path. The anchor is the spot of the picture, in fractions of its
    // size, that sits on the point: {0.5, 1} stands it on its bottom edge. Callers add opacity,
    // scale or rotation tracks to the result.
    static SceneElement still(int picture, QPointF at, double duration, double phase, QPointF anchor = {0.5, 0.5})
    {
        SceneElement e;
        e.picture = picture;
        e.duration = duration;
        e.phase = phase;
        e.path.points = {at};
        e.anchor = anchor;
        return e;
    }
    // Moves at an even pace from one point to the other once per loop and then jumps back, so
    // callers place both ends outside the tile.
    static SceneElement line(int picture, QPointF from, QPointF to, double duration, double phase)
    {
        SceneElement e;
        e.picture = picture;
        // Keeps the loop length above zero, since a duration is divided by when a loop position is
        // worked out.
        e.duration = std::max(duration, 0.004);
        e.phase = phase;
        e.path = ScenePath{{0, 1}, {from, to}};
        return e;
    }
    // A still picture that swells to full opacity and back, each half lasting [lo, hi) seconds.
    SceneElement breathing(int pic, QPointF at, double opacity, double scale, double fullScale, double lo, double hi)
    {
        // The last keyframe repeats the first one's opacity and scale, so the loop closes without
        // a jump. With lo = 4 and hi = 5.2 a full breath takes 8 to 10.4 seconds.
        SceneScript s(at, opacity, scale);
        s.record();
        s.time += std::max(range(lo, hi), 0.004);
        s.opacity = 1;
        s.scale = fullScale;
        s.record();
        s.time += std::max(range(lo, hi), 0.004);
        s.opacity = opacity;
        s.scale = scale;
        s.record();
        return s.element(pic, unit(), {0.5, 0.5});
    }
    // Draws its steps from the shared generator, so a call counts in the order of draws like any
    // unit().
    SceneTrack wander(double low, double high, int steps, bool startHigh)
    {
        return SceneTrack::wander(low, high, steps, random, startHigh);
    }
    // Rain, storm and fog.
    void fog();
    void ceiling(int clouds, double strength);
    Lean windLean(double low, double high);
    void rainSheet(Depth depth, double share, double pace, const Lean& lean, std::optional<double> swell);
    void nightWash(double stars);
    void mist(int count, double strength);
    void lightning();
    void ripples();
    // Wet glass.
    void condensation(int g, bool lowerOnly);
    void beads(int g, double share);
    std::pair<int, double> beadPicture(int c);
    void runners(int g, double share);
    void wetRim();
    // Snow.
    void flakes(Depth depth, double share, double pace, std::optional<double> swell);
    double flakeDrift();
    int flakePicture(double radius, double strength, const QString& name);
    int crystalPicture(double radius, double turn, const QString& name);
    void frost(int g);
    void stuckFlakes(int g, double share);
    void drift();
    // Sun, moon, clouds.
    void clouds(int count, double speed, double strength);
    std::pair<int, QSizeF> cloudPicture(double width, const QString& name);
    void sunGlow();
    void sun(bool rays, bool flares);
    void moon(bool halo, bool behindClouds);
    // Sky light and particles.
    void twilightGlow(double strength);
    void sheen();
    void glitter();
    void shootingStar();
    void motes();
};

// Picks the effects for the scene. The order of calls sets both the order of the groups in the
// model and which random numbers each effect receives, so moving one line changes the look of the
// effects after it.
void Maker::compose()
{
    using S = WeatherSceneStyle;
    const S style = spec.style;
    const bool n = night();
    // Fog replaces the condition's own scene entirely: with it set, neither rain, snow nor
    // lightning is built.
    if (spec.fog) {
        fog();
        return;
    }
    switch (spec.condition) {
    case WxCondition::clear:
        if (style == S::natural) {
            if (n)
                nightWash(1.3);
            twilightGlow(1);
            if (n) {
                moon(true, false);
                shootingStar();
                clouds(1, 0.7, 0.16);
            } else {
                sun(true, true);
                motes();
                clouds(2, 0.8, 0.42);
            }
        } else if (style == S::glass) {
            if (n)
                nightWash(1);
            twilightGlow(1);
            if (n)
                moon(true, false);
            else
                sun(false, true);
            sheen();
            glitter();
        } else {
            // This branch and its counterparts below serve the styles other than natural and
            // glass, calm among them. The classic style does not get here because make() returns
            // first.
            if (n) {
                nightWash(1);
                moon(true, false);
            } else {
                sun(false, false);
            }
        }
        return;
    case WxCondition::clouds:
        if (style == S::natural) {
            if (n)
                nightWash(0.5);
            twilightGlow(0.85);
            // The second argument leaves out the moon's disc, so just a wide halo glows behind the
            // clouds; the day counterpart is a glow without a sun.
            if (n)
                moon(true, true);
            else
                sunGlow();
            clouds(5, 1, n ? 0.34 : 0.6);
        } else if (style == S::glass) {
            if (n)
                nightWash(0.3);
            mist(5, n ? 0.1 : 0.16);
            // Effects on the glass receive a group from here instead of making their own, so that
            // several of them can share one.
            const int glass = newGroup();
            condensation(glass, true);
        } else {
            if (n)
                nightWash(0.4);
            clouds(2, 0.6, n ? 0.3 : 0.52);
        }
        return;
    case WxCondition::rain:
        if (style == S::natural) {
            // A strength of 0 gives the dark wash without stars.
            if (n)
                nightWash(0);
            twilightGlow(0.6);
            ceiling(3, n ? 0.2 : 0.26);
            // Made once and passed to all five sheets; a lean per sheet would let the layers tilt
            // independently.
            const Lean lean = windLean(0.05, 0.21);
            rainSheet(Depth::far, 0.62, 1, lean, std::nullopt);
            // Sheets with a swell fade in and out over 67, 53 and 83 seconds. These lengths share
            // no factor, so the three fades line up again only after 53 * 67 * 83 = 294733 seconds
            // and the shower does not look periodic.
            rainSheet(Depth::far, 0.5, 1, lean, 67);
            rainSheet(Depth::mid, 0.55, 1, lean, std::nullopt);
            rainSheet(Depth::mid, 0.55, 1, lean, 53);
            // Light rain goes without the big, fast drops nearest to the viewer.
            if (spec.intensity != WeatherIntensity::light)
                rainSheet(Depth::near, 1, 1, lean, 83);
            wetRim();
            ripples();
            // Beads and runners go into one group, separate from the rain sheets, so the sheets'
            // sway does not tilt them.
            const int glass = newGroup();
            beads(glass, 1);
            runners(glass, 1);
            if (spec.thunder)
                lightning();
        } else if (style == S::glass) {
            if (n)
                nightWash(0);
            mist(3, 0.1);
            const int glass = newGroup();
            condensation(glass, false);
            beads(glass, 1.9);
            runners(glass, 1.8);
            wetRim();
            if (spec.thunder)
                lightning();
        } else {
            ceiling(2, 0.2);
            const Lean lean = windLean(0.03, 0.1);
            rainSheet(Depth::far, 0.8, 0.75, lean, std::nullopt);
            rainSheet(Depth::mid, 0.45, 0.75, lean, 71);
        }
        return;
    case WxCondition::snow:
        if (style == S::natural) {
            if (n)
                nightWash(0);
            twilightGlow(0.6);
            ceiling(2, n ? 0.24 : 0.32);
            flakes(Depth::far, 1, 1, std::nullopt);
            flakes(Depth::mid, 0.6, 1, std::nullopt);
            flakes(Depth::mid, 0.5, 1, 61);
            flakes(Depth::near, 1, 1, 83);
            drift();
            const int glass = newGroup();
            stuckFlakes(glass, 1);
        } else if (style == S::glass) {
            if (n)
                nightWash(0);
            mist(2, 0.08);
            flakes(Depth::far, 0.5, 0.9, std::nullopt);
            const int glass = newGroup();
            // Frost comes first in the group and the landed flakes are added after it.
            frost(glass);
            stuckFlakes(glass, 2.4);
            drift();
        } else {
            ceiling(1, 0.26);
            flakes(Depth::far, 0.7, 0.8, std::nullopt);
            flakes(Depth::mid, 0.45, 0.8, std::nullopt);
        }
        return;
    }
}

// ---- Rain, storm and fog -------------------------------------------------

void Maker::fog()
{
    if (night())
        nightWash(0);
    twilightGlow(0.5);
    // Calm fog has no light source at all; the other styles get a halo or glow without a disc.
    if (!calm()) {
        if (night())
            moon(true, true);
        else
            sunGlow();
    }
    // Each bank of mist is fainter at night, where white on a dark sky stands out more.
    mist(calm() ? 4 : 7, night() ? 0.16 : 0.24);
    const int g = newGroup();
    const double w = W, h = 0.55 * H;
    const int pic = picture(QStringLiteral("fogbank"), QSizeF(w, h), [](QPainter& p, QSizeF s) {
        QLinearGradient g(0, 0, 0, s.height());
        g.setColorAt(0, sceneColor(1, 1, 1, 0));
        g.setColorAt(0.5, sceneColor(1, 1, 1, 0.1));
        g.setColorAt(1, sceneColor(1, 1, 1, 0.24));
        p.fillRect(QRectF(QPointF(), s), g);
    });
    // Anchored at its bottom edge, so the stretch track moves the top alone: the bank is 0.55 H
    // high and breathes between 0.41 H and 0.61 H.
    SceneElement e = still(pic, QPointF(W / 2, H), 83, unit(), {0.5, 1});
    e.opacity = night() ? wander(0.4, 0.75, 4, true) : wander(0.55, 1.0, 4, true);
    e.stretch = wander(0.75, 1.1, 4, true);
    add(g, std::move(e));
    if (spec.style == WeatherSceneStyle::glass) {
        const int glass = newGroup();
        condensation(glass, true);
    }
}

void Maker::ceiling(int count, double s)
{
    const int g = newGroup();
    for (int i = 0; i < count; ++i) {
        // Between 0.55 and 0.8 of the tile's width, at least 60. cloudPicture() adds a blur
        // margin, which is why the returned size is used from here on.
        const double width = std::max(W * (0.55 + 0.25 * unit()), 60.0);
        const auto [pic, size] = cloudPicture(width, QStringLiteral("ceiling-%1").arg(i));
        const double y = H * (0.1 + 0.14 * unit());
        // Loop length is distance over a speed of 1.6 to 3 units per second. For W = 204 and a
        // cloud 137.7 wide, the picture is 187.3 wide, and at 2.3 per second one crossing takes
        // about 170 seconds.
        const double loop = (size.width() + W) / (1.6 + 1.4 * unit());
        // Gives each cloud its own slot of the loop with some jitter, so they do not bunch up.
        // With three clouds the phases fall in 0.07-0.27, 0.4-0.6 and 0.73-0.93.
        const double phase = (i + 0.2 + 0.6 * unit()) / count;
        // Half the picture's width plus 1 beyond either side, so the cloud is fully out of view
        // when the loop jumps back.
        SceneElement e = line(pic, QPointF(-1 - size.width() / 2, y), QPointF(W + 1 + size.width() / 2, y), loop, phase);
        e.opacity = wander(0.6 * s, s, 3, true);
        add(g, std::move(e));
    }
}

Lean Maker::windLean(double low, double high)
{
    if (spec.wind) {
        static const double ranges[4][2] = {{0.01, 0.05}, {0.05, 0.14}, {0.12, 0.24}, {0.2, 0.34}};
        // Strength is capped at 3, the last row of the table, and the sign is dealt with below. A
        // known wind replaces the caller's limits; without one the limits passed in stay as they
        // are.
        const int size = std::min(std::abs(*spec.wind), 3);
        low = ranges[size][0];
        high = ranges[size][1];
        if (calm()) {
            low *= 0.6;
            high *= 0.6;
        }
        // Mirrors the range and swaps its ends to keep low below high. A calm scene with wind -2
        // goes from 0.12...0.24 through 0.072...0.144 to -0.144...-0.072.
        if (*spec.wind < 0) {
            const double l = low;
            low = -high;
            high = -l;
        }
    }
    Lean lean;
    // Draws the track before the phase, and the same number of values with or without wind, so the
    // rest of the scene keeps its random numbers when the wind changes.
    lean.track = wander(low, high, 5, false);
    lean.phase = unit();
    lean.duration = 59;
    return lean;
}

void Maker::rainSheet(Depth depth, double share, double pace, const Lean& lean, std::optional<double> swell)
{
    // One row per depth: drops per 204 units of width, least number of drops, speed limits, mean
    // wait between falls, and the width, opacity and length limits of a streak.
    struct Row {
        double perWidth, minimum, slow, fast, wait, width, opacity, shortest, longest;
    };
    static const Row rows[3] = {{46, 5, 250, 350, 0.42, 0.6, 0.42, 6, 11},
                                {23, 5, 390, 540, 0.6, 0.8, 0.58, 11, 19},
                                {6, 2, 620, 860, 1.5, 1.1, 0.48, 22, 36}};
    const Row& row = rows[int(depth)];
    // For W = 204, a share of 0.62 of the far row in heavy rain gives 0.62 * 46 * 1.6 = 45.6, so
    // 46 drops. The row's minimum keeps narrow tiles from looking dry.
    const int n = std::max(saturated(row.minimum), roundedCount(share * row.perWidth * W / 204 * intensityFactor()));
    SceneGroup sheet;
    // The fade belongs to the whole sheet and runs on its own loop, independent of the drops'
    // scripts and of the sway.
    if (swell) {
        sheet.opacity = wander(0, 1, 6, true);
        sheet.opacityDuration = *swell;
        // Chosen so that the fade stands at 0.02 of its loop when the tile opens. For 67 seconds,
        // 0.02 - 137 / 67 = -2.0248, which wraps to a phase of 0.9752.
        sheet.opacityPhase = openingPhase(0.02, *swell);
    } else {
        sheet.opacityDuration = 60;
    }
    sheet.rotation = lean.track;
    sheet.rotationDuration = lean.duration;
    sheet.rotationPhase = lean.phase;
    model.groups.push_back(std::move(sheet));
    const int g = int(model.groups.size()) - 1;

    int streaks[3];
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        // The middles of three equal parts of the length range: 6 to 11 gives 6.83, 8.5 and 10.17.
        lengths[i] = row.shortest + (row.longest - row.shortest) * (i + 0.5) / 3;
        const double w = row.width, c = row.opacity;
        // A second sheet of the same depth finds these names and shares the pictures; width and
        // opacity depend on the depth alone, so the drawings match.
        streaks[i] = picture(QStringLiteral("streak-%1-%2").arg(depthName(depth)).arg(i), QSizeF(w + 2, lengths[i]),
                             [w, c](QPainter& p, QSizeF s) {
                                 QLinearGradient gr(0, 0, 0, s.height());
                                 // Clear at the top and brightest at the lower end, so the streak
                                 // reads as a drop with a tail above it.
                                 gr.setColorAt(0, wetColor(0));
                                 gr.setColorAt(0.6, wetColor(0.55 * c));
                                 gr.setColorAt(1, sceneColor(1, 1, 1, c));
                                 p.setPen(Qt::NoPen);
                                 p.setBrush(gr);
                                 p.drawPath(kit::continuousRoundedRect(QRectF(1, 0, w, s.height()), w / 2));
                             });
    }
    // Drops start and end this far outside the tile, which leaves the corners covered when the
    // sheet tilts. A 204 by 204 tile gets 0.14 * 204 + 12 = 40.6.
    const double m = 0.14 * std::max(W, H) + 12;
    const double meanWait = row.wait / intensityFactor();
    // The cap uses the unscaled wait, so light rain, with its longer mean, is still held to 2.1
    // seconds in the far row.
    const double cap = 5 * row.wait;
    for (int k = 0; k < n; ++k) {
        // Starts outside the tile at zero opacity; each of the five falls below also ends
        // invisible, so neither the moves between falls nor the loop's wrap can be seen.
        SceneScript s(QPointF(-50, -50), 0);
        s.record();
        const int i = int(random.integer(0, 2));
        const double L = lengths[i];
        for (int fall = 0; fall < 5; ++fall) {
            const double x = -m / 2 + (W + 1.5 * m) * unit();
            const double scale = range(0.78, 1.28);
            const double v = range(row.slow, row.fast);
            const double opacity = range(0.55, 1.0);
            // An exponentially distributed wait, which makes drops arrive irregularly. The floor
            // of 1e-9 prevents the logarithm of 0, and the cap cuts off very long gaps.
            const double wait = std::min(-meanWait * std::log(std::max(1 - unit(), 1e-9)), cap);
            const double y0 = -m - L * scale;
            // Values between keyframes are interpolated, so the drop first moves to its start
            // while invisible and gets its opacity in a second short step. Doing both at once
            // would show a streak flying across the tile.
            s.time += 0.004;
            s.position = QPointF(x, y0);
            s.scale = scale;
            s.record();
            s.time += 0.004;
            s.opacity = opacity;
            s.record();
            // Distance over speed. With H = 204, m = 40.6, a length of 8.5 at scale 1 and 300
            // units per second, 293.6 units take about 0.98 seconds.
            s.time += std::max((H + m - y0) / (speedFactor() * pace * v), 0.004);
            s.position = QPointF(x, H + m);
            s.record();
            s.time += 0.004;
            s.opacity = 0;
            s.record();
            if (wait > 0) {
                s.time += wait;
                s.record();
            }
        }
        // Anchored at the lower end, so the position follows the drop's head. The random phase
        // spreads the drops over the loop.
        add(g, s.element(streaks[i], unit(), {0.5, 1}));
    }
}

void Maker::nightWash(double stars)
{
    const int g = newGroup();
    const int wash = picture(QStringLiteral("nightwash"), QSizeF(W, H), [](QPainter& p, QSizeF s) {
        QLinearGradient gr(0, 0, 0, s.height());
        gr.setColorAt(0, sceneColor(0.06, 0.09, 0.24, 0.42));
        gr.setColorAt(1, sceneColor(0.04, 0.06, 0.16, 0.1));
        p.fillRect(QRectF(QPointF(), s), gr);
    });
    add(g, still(wash, QPointF(W / 2, H / 2), 60, 0));
    if (!(stars > 0))
        return;
    // Truncated and held between 5 and 64. On a 204 by 204 tile a strength of 1.3 gives 28 stars
    // and 0.3 gives 6.
    const int count = std::max(5, std::min(64, saturated(std::trunc(stars * W * H / 41616 * 22))));
    for (int i = 0; i < count; ++i) {
        // About one star in eight is drawn with a cross of light; both kinds share one picture
        // each and differ by scale and opacity.
        const bool bright = unit() < 0.12;
        const int pic = bright ? picture(QStringLiteral("star-1"), QSizeF(11, 11),
                                         [](QPainter& p, QSizeF s) {
                                             const QPointF c(s.width() / 2, s.height() / 2);
                                             fillEllipse(p, QRectF(c - QPointF(2.2, 2.2), QSizeF(4.4, 4.4)),
                                                         radial(c, 2.2, {{0, Qt::white}, {1, sceneColor(0.8, 0.88, 1, 0)}}));
                                             for (int v = 0; v < 2; ++v) {
                                                 const QPointF a = v ? c + QPointF(0, -5) : c + QPointF(-5, 0);
                                                 const QPointF b = v ? c + QPointF(0, 5) : c + QPointF(5, 0);
                                                 QLinearGradient gr(a, b);
                                                 gr.setColorAt(0, sceneColor(1, 1, 1, 0));
                                                 gr.setColorAt(0.5, sceneColor(1, 1, 1, 0.75));
                                                 gr.setColorAt(1, sceneColor(1, 1, 1, 0));
                                                 p.setPen(QPen(QBrush(gr), 0.6));
                                                 p.drawLine(a, b);
                                             }
                                         })
                                 : picture(QStringLiteral("star-0"), QSizeF(4, 4), [](QPainter& p, QSizeF s) {
                                       const QPointF c(s.width() / 2, s.height() / 2);
                                       fillEllipse(p, QRectF(QPointF(), s),
                                                   radial(c, s.width() / 2, {{0, sceneColor(1, 1, 1, 0.95)}, {1, sceneColor(1, 1, 1, 0)}}));
                                   });
        const double x = 2 + (W - 4) * unit();
        // The exponent above 1 crowds the stars towards the top, and 0.72 H keeps them out of the
        // lowest part of the sky.
        const double y = 2 + 0.72 * H * std::pow(unit(), 1.25);
        const double D = range(0.25, 0.7);
        const double scale = range(0.6, 1.2);
        // Begins at 0.6 D, and the last keyframe below returns to it, so the twinkle loops without
        // a flicker.
        SceneScript s(QPointF(x, y), 0.6 * D, scale);
        s.record();
        for (int t = 0; t < 6; ++t) {
            s.time += std::max(0.5 + 2.1 * unit(), 0.004);
            // Between 0.35 and 1.25 times D. As D stays below 0.7, the brightest value is under
            // 0.875 and needs no clamp.
            s.opacity = D * (0.35 + 0.9 * unit());
            s.record();
        }
        s.time += std::max(0.5 + unit(), 0.004);
        s.opacity = 0.6 * D;
        s.record();
        add(g, s.element(pic, unit(), {0.5, 0.5}));
    }
}

void Maker::mist(int count, double s)
{
    const int g = newGroup();
    const double r = 0.42 * std::max(W, H);
    const int pic = picture(QStringLiteral("mist"), QSizeF(2 * r, 1.3 * r), [r](QPainter& p, QSizeF) {
        p.save();
        // Squashes a circle 2 r high to 1.3 r, exactly the picture's height, which gives an oval
        // bank from a round gradient.
        p.scale(1, 0.65);
        fillEllipse(p, QRectF(0, 0, 2 * r, 2 * r),
                    radial(QPointF(r, r), r,
                           {{0, sceneColor(1, 1, 1, 1)}, {0.4, sceneColor(1, 1, 1, 0.55)}, {0.75, sceneColor(1, 1, 1, 0.14)},
                            {1, sceneColor(1, 1, 1, 0)}}));
        p.restore();
    });
    for (int i = 0; i < count; ++i) {
        const double y = 0.1 * H + 0.8 * H * unit();
        const bool leftward = unit() < 0.5;
        const double loop = 70 + 60 * unit();
        const double dy = -0.15 * H + 0.3 * H * unit();
        const double phase = unit();
        // Both ends lie a full half-width outside the tile, so the jump back is unseen whichever
        // way the bank travels. The end point is up to 0.15 H higher or lower than the start.
        const QPointF a(-1 - r, y), b(W + r + 1, y + dy);
        SceneElement e = leftward ? line(pic, b, a, loop, phase) : line(pic, a, b, loop, phase);
        e.opacity = wander(0.35 * s, s, 4, true);
        add(g, std::move(e));
    }
}

void Maker::lightning()
{
    const int g = newGroup();
    const double w = W, h = H;
    // The gradient is sized from the tile's captured sides, centred on the top edge left of the
    // middle, so the light seems to come from above.
    const int pic = picture(QStringLiteral("flash"), QSizeF(W, H), [w, h](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(), s),
                   radial(QPointF(0.28 * w, 0), 1.15 * std::max(w, h),
                          {{0, sceneColor(0.86, 0.9, 1.0, 0.55)}, {1, sceneColor(1, 1, 1, 0)}}));
    });
    SceneScript s(QPointF(W / 2, H / 2), 0);
    s.record();
    for (int i = 0; i < 3; ++i) {
        const double pause = 9 + 15 * unit();
        const double peak = range(0.6, 1.0);
        const double after = range(0.35, 0.7);
        // The keyframe recorded after the pause repeats the dark state. Without it the flash would
        // rise slowly over the whole pause of 9 to 24 seconds instead of in 0.05.
        s.time += pause;
        s.record();
        s.time += 0.05;
        s.opacity = peak;
        s.record();
        // Drops to 0.12 and rises once more before dying out, the double flicker of a stroke; one
        // flash lasts 0.52 seconds in all.
        s.time += 0.09;
        s.opacity = 0.12;
        s.record();
        s.time += 0.06;
        s.opacity = after;
        s.record();
        s.time += 0.32;
        s.opacity = 0;
        s.record();
    }
    // A fixed phase instead of a random one: the tile opens halfway through the script whatever
    // its length turned out to be.
    add(g, s.element(pic, openingPhase(0.5, s.time), {0.5, 0.5}));
}

void Maker::ripples()
{
    const int g = newGroup();
    const int pic = picture(QStringLiteral("ripple"), QSizeF(22, 9), [](QPainter& p, QSizeF s) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(wetColor(0.75), 0.8));
        p.drawEllipse(QRectF(QPointF(), s).adjusted(1, 1, -1, -1));
    });
    const double f = intensityFactor();
    // For W = 204 this gives 9 ripples, 14 in heavy rain and 5 in light rain, and no tile has
    // fewer than 3.
    const int count = std::max(3, roundedCount(W / 204 * 9 * f));
    for (int i = 0; i < count; ++i) {
        SceneScript s(QPointF(-30, H - 3.5), 0, 0.15);
        s.record();
        for (int ring = 0; ring < 4; ++ring) {
            const double wait = random.wait(1.1 / f, 6);
            if (wait > 0) {
                s.time += wait;
                s.record();
            }
            const double x = range(4, W - 4);
            // Rings appear 2.5 to 5 units above the bottom edge, where the drops would hit the
            // ground.
            const double y = H - range(2.5, 5);
            s.time += 0.004;
            s.position = QPointF(x, y);
            s.scale = 0.15;
            s.record();
            s.time += 0.004;
            s.opacity = range(0.22, 0.42);
            s.record();
            // The ring grows while it fades to zero, and stays invisible until the next one has
            // been placed.
            s.time += std::max(range(0.45, 0.7), 0.004);
            s.opacity = 0;
            s.scale = range(0.7, 1.15);
            s.record();
        }
        add(g, s.element(pic, unit(), {0.5, 0.5}));
    }
}

// ---- Wet glass -----------------------------------------------------------

void Maker::condensation(int g, bool lowerOnly)
{
    // A 204 by 204 tile has 230 dots, or 115 when just the lower part is covered. The cap of 900
    // limits the painting cost from about 3.9 times that area on, and a tile too small for one dot
    // gets no picture.
    const int count = std::min(900, saturated(std::trunc(areaShare() * 230 / (lowerOnly ? 2 : 1))));
    if (count <= 0)
        return;
    struct Dot {
        double x, y, r, a;
    };
    // The dots are chosen now and shared with the closure, so repainting the picture repeats the
    // same pattern and copying the closure does not copy the list.
    auto dots = std::make_shared<std::vector<Dot>>();
    dots->reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The exponent of 1.7 gathers the dots near the bottom edge and thins them out towards
        // 0.55 H above it.
        const double y = lowerOnly ? H - 0.55 * H * std::pow(unit(), 1.7) : H * unit();
        const double x = W * unit();
        const double r = range(0.35, 1.05);
        const double a = range(0.25, 0.9);
        dots->push_back({x, y, r, a});
    }
    // The two variants need separate names, since picture() would otherwise return whichever was
    // made first.
    const int pic = picture(lowerOnly ? QStringLiteral("condensation-true") : QStringLiteral("condensation-false"),
                            QSizeF(W, H), [dots](QPainter& p, QSizeF) {
                                p.setPen(Qt::NoPen);
                                for (const Dot& d : *dots) {
                                    p.setBrush(wetColor(0.16 * d.a));
                                    p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
                                    p.setBrush(sceneColor(1, 1, 1, 0.26 * d.a));
                                    p.drawEllipse(QRectF(d.x - 0.6 * d.r, d.y + 0.25 * d.r, 1.2 * d.r, 0.6 * d.r));
                                    if (d.r > 0.7) {
                                        p.setBrush(sceneColor(1, 1, 1, 0.6 * d.a));
                                        p.drawEllipse(QRectF(d.x - 0.5 * d.r, d.y - 0.55 * d.r, 0.4 * d.r, 0.4 * d.r));
                                    }
                                }
                            });
    add(g, still(pic, QPointF(W / 2, H / 2), 60, 0));
}

std::pair<int, double> Maker::beadPicture(int c)
{
    // Six size classes, so that many beads share few pictures; the index is clamped to the table.
    static const double radii[6] = {0.95, 1.35, 1.85, 2.5, 3.2, 4.1};
    const double r = radii[std::max(0, std::min(c, 5))];
    // The extra 5 and 7 units, with the bead lifted by 1, make room for its shadow. For r = 4.1
    // the centre is at 6.6 and the shadow ends at 12.5 in a picture 15.2 high.
    const QSizeF size(2 * r + 5, 2 * r + 7);
    const int pic = picture(QStringLiteral("bead-%1").arg(c), size, [r](QPainter& p, QSizeF s) {
        drawBeadShape(p, QPointF(s.width() / 2, s.height() / 2 - 1), r, 1.06 * r);
    });
    return {pic, r};
}

void Maker::beads(int g, double share)
{
    // Held between 5 and 110. A 204 by 204 tile has 26 beads at share 1, and the glass style in
    // heavy rain has 1.9 * 26 * 1.24 = 61.
    const int count = std::max(5, std::min(110, roundedCount(share * areaShare() * 26 * wetFactor())));
    const int impact = picture(QStringLiteral("impact"), QSizeF(16, 16), [](QPainter& p, QSizeF s) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(sceneColor(1, 1, 1, 0.8), 0.9));
        p.drawEllipse(QRectF(QPointF(), s).adjusted(1.5, 1.5, -1.5, -1.5));
    });
    const double k = std::sqrt(areaShare());
    // The number of crowded spots grows with the tile's side rather than its area: 3 at 204 by
    // 204, 6 at 408 by 408. Below 3 it is set to 2, so there is a centre to pick from on the
    // smallest tile.
    int clusters = saturated(std::trunc(3 * k));
    if (clusters < 3)
        clusters = 2;
    clusters = std::min(clusters, 4096);
    std::vector<QPointF> centres;
    for (int i = 0; i < clusters; ++i) {
        const double x = range(8, W - 8);
        const double y = range(8, H - 8);
        centres.emplace_back(x, y);
    }
    const double f = intensityFactor();
    for (int b = 0; b < count; ++b) {
        const double u = unit();
        // Small beads dominate: the classes get 32, 26, 20, 13, 6.5 and 2.5 percent.
        const int c = u < 0.32 ? 0 : u < 0.58 ? 1 : u < 0.78 ? 2 : u < 0.91 ? 3 : u < 0.975 ? 4 : 5;
        const int pic = beadPicture(c).first;
        // The bead and its impact ring are two scripts played with the same phase. They must add
        // up to the same length, or the ring would drift away from its bead with every loop.
        SceneScript bead(QPointF(-20, -20), 0, 0.45);
        SceneScript ring(QPointF(-20, -20), 0, 0.2);
        bead.record();
        ring.record();
        for (int landing = 0; landing < 3; ++landing) {
            double x, y;
            // A little under half of the landings go near a crowded spot; the rest fall anywhere.
            if (unit() < 0.45) {
                const QPointF centre = centres[size_t(random.integer(0, clusters - 1))];
                x = random.around(centre.x(), 16 * k + 10);
                y = random.around(centre.y(), 16 * k + 10);
                // Bounds that may cross on tiny tiles: the lower one wins.
                x = std::max(3.0, std::min(W - 3, x));
                y = std::max(3.0, std::min(H - 5, y));
            } else {
                x = range(4, W - 4);
                y = range(4, H - 6);
            }
            const double w = random.wait(7 / f, 26);
            const double hold = range(14, 46);
            const double fade = range(2.4, 5.0);
            const double opacity = range(0.7, 1.0);
            const double swell = range(1, 1.22);
            // The wait is recorded in both scripts, holding the invisible state until the bead
            // lands.
            if (w > 0) {
                bead.time += w;
                bead.record();
                ring.time += w;
                ring.record();
            }
            bead.time += 0.004;
            bead.position = QPointF(x, y);
            bead.scale = 0.45;
            bead.record();
            bead.time += 0.07;
            bead.opacity = opacity;
            // Overshoots to 1.14 and settles at 1, like a drop flattening on impact. It then
            // swells slowly while it holds.
            bead.scale = 1.14;
            bead.record();
            bead.time += 0.14;
            bead.scale = 1;
            bead.record();
            bead.time += std::max(hold, 0.004);
            bead.scale = swell;
            bead.record();
            bead.time += std::max(fade, 0.004);
            bead.opacity = 0;
            bead.scale = 0.86;
            bead.record();

            ring.time += 0.004;
            ring.position = QPointF(x, y);
            ring.scale = 0.2;
            ring.record();
            ring.time += 0.07;
            ring.opacity = 0.5;
            ring.scale = 0.45;
            ring.record();
            ring.time += 0.14;
            ring.opacity = 0.2;
            ring.scale = 0.8 + 0.12 * c;
            ring.record();
            ring.time += 0.16;
            ring.opacity = 0;
            ring.scale = 1 + 0.12 * c;
            ring.record();
            // The ring has spent 0.16 seconds more than the bead by now, so that is taken off the
            // hold. Hold is at least 14, so the remainder stays positive and the two scripts end
            // together.
            ring.time += std::max(hold - 0.16, 0.004);
            ring.record();
            ring.time += std::max(fade, 0.004);
            ring.record();
        }
        const double phase = unit();
        add(g, bead.element(pic, phase, {0.5, 0.5}));
        // Beads of class 2 and up, radius 1.85 and more, make a visible impact. Smaller ones skip
        // the ring without changing the random draws.
        if (c >= 2)
            add(g, ring.element(impact, phase, {0.5, 0.5}));
    }
}

void Maker::runners(int g, double share)
{
    // Between 2 and 26. For W = 204 that is 3 runners at share 1, and 7 in the glass style in
    // heavy rain.
    const int count = std::max(2, std::min(26, roundedCount(share * W / 204 * 3.2 * wetFactor())));
    // The height of 100 is the unit of the trail's length: the code below sets stretch to length /
    // 100.
    const int trail = picture(QStringLiteral("trail"), QSizeF(3.4, 100), [](QPainter& p, QSizeF) {
        QLinearGradient a(0, 0, 0, 100);
        a.setColorAt(0, wetColor(0));
        a.setColorAt(1, wetColor(0.26));
        p.setPen(Qt::NoPen);
        p.setBrush(a);
        p.drawPath(kit::continuousRoundedRect(QRectF(0.9, 0, 1.6, 100), 0.8));
        QLinearGradient b(0, 0, 0, 100);
        b.setColorAt(0, sceneColor(1, 1, 1, 0));
        b.setColorAt(1, sceneColor(1, 1, 1, 0.22));
        p.fillRect(QRectF(1.5, 0, 0.45, 100), b);
    });
    const double meanWait = 6 / intensityFactor();
    for (int r = 0; r < count; ++r) {
        // Three sizes taken in turn, so at most three runner pictures exist however many runners
        // there are.
        static const double sizes[3] = {2.4, 2.8, 3.2};
        const double h = sizes[r % 3];
        // Holds the tail, 2.6 h above the bead's centre, and the bead with its shadow below. The
        // anchor at the end of this method repeats the same centre and has to change together with
        // it.
        const QSizeF box(2 * h + 5, 3.3 * h + 5);
        const int pic = picture(QStringLiteral("runner-%1").arg(r % 3), box, [h](QPainter& p, QSizeF s) {
            const double a = s.width() / 2, b = s.height() - 1.3 * h - 2.5;
            const QPointF tip(a, b - 2.6 * h);
            QPainterPath tail(tip);
            tail.quadTo(QPointF(a + 0.3 * h, b - 1.3 * h), QPointF(a + 0.82 * h, b - 0.3 * h));
            tail.lineTo(QPointF(a - 0.82 * h, b - 0.3 * h));
            tail.quadTo(QPointF(a - 0.3 * h, b - 1.3 * h), tip);
            QLinearGradient gr(QPointF(a, tip.y()), QPointF(a, b));
            gr.setColorAt(0, wetColor(0.02));
            gr.setColorAt(1, wetColor(0.2));
            p.setPen(Qt::NoPen);
            p.setBrush(gr);
            p.drawPath(tail);
            drawBeadShape(p, QPointF(a, b), h, 1.22 * h);
        });
        SceneScript drop(QPointF(-20, -20), 0, 0.5);
        // The trail begins almost flat but not at zero stretch, which would leave it without any
        // height.
        SceneScript tr(QPointF(-20, -20), 0, 1, 0.001);
        drop.record();
        tr.record();
        // Advances both clocks by the same amount. The drop and its trail share a phase, so a step
        // given to one alone would tear them apart.
        const auto both = [&](double dt) {
            drop.time += dt;
            tr.time += dt;
        };
        for (int run = 0; run < 3; ++run) {
            const double w = random.wait(meanWait, 22);
            if (w > 0) {
                both(w);
                drop.record();
                tr.record();
            }
            double x = range(6, W - 6);
            double y = range(0.06 * H, 0.58 * H);
            const double L0 = range(16, 38);
            const double opacity = range(0.8, 1.0);
            const double hold = range(1.8, 7.5);
            both(0.004);
            drop.position = QPointF(x, y);
            drop.scale = 0.5;
            drop.record();
            tr.position = QPointF(x, y - 1.5 * h);
            tr.stretch = 0.001;
            tr.record();
            both(0.12);
            drop.opacity = opacity;
            drop.scale = 0.84;
            drop.record();
            tr.record();
            both(std::max(hold, 0.004));
            drop.scale = 1;
            drop.record();
            tr.record();
            both(0.004);
            drop.record();
            tr.opacity = 0.7;
            tr.record();
            const double y0 = y;
            double len = 0;
            int steps = 0;
            // Runs until the drop is 10 units below the tile. A step is at least 5 units, so that
            // takes few rounds; the counter bounds the loop for extreme heights.
            do {
                // Progress from 0 at the starting height to 1 at the bottom edge; a remaining
                // height under 1 is not used as divisor. With H = 204, y0 = 60 and y = 132 it is
                // 0.5, which makes steps 1.95 times and speeds 2.2 times their basic values.
                const double p = std::min(H - y0 < 1 ? (y - y0) : (y - y0) / (H - y0), 1.0);
                const double step = (5 + 17 * unit()) * (1 + 1.9 * p);
                const double speed = (26 + 38 * unit()) * (1 + 2.4 * p);
                x += 2.2 * unit() - 1.1;
                const double pauseTest = unit();
                y += step;
                both(std::max(step / speed, 0.004));
                drop.position = QPointF(x, y);
                drop.record();
                tr.position = QPointF(x, y - 1.5 * h);
                // The trail grows with each step up to a limit, L0 at the top and twice that at
                // the bottom edge, so faster drops leave longer trails.
                len = std::min(len + step, L0 * (1 + p));
                tr.stretch = len / 100;
                tr.record();
                // The chance to stop after a step falls from 0.78 at the top to 0.28 at the
                // bottom, so drops stick first and then run.
                if (0.78 - 0.5 * p > pauseTest) {
                    // Exponential, with a mean of 0.62 seconds at the top and 0.07 at the bottom,
                    // capped at 2.4.
                    const double t = std::min(-(0.55 * (1 - p) + 0.07) * std::log(std::max(1 - unit(), 1e-9)), 2.4);
                    both(std::max(t, 0.004));
                    drop.record();
                    // The trail dries while the drop rests: half a second leaves 55 percent of it,
                    // and a second or more leaves 10 percent.
                    len *= std::max(1 - 0.9 * t, 0.1);
                    tr.stretch = std::max(len / 100, 0.001);
                    tr.record();
                }
            } while (y < H + 10 && ++steps < 100000);
            both(0.004);
            drop.opacity = 0;
            tr.opacity = 0;
            drop.record();
            tr.record();
            both(std::max(0.4 + 1.2 * unit(), 0.004));
            drop.record();
            tr.record();
        }
        const double phase = unit();
        // Anchored at its lower end, which follows just above the drop, so a longer stretch
        // reaches upwards. It is added before the drop that goes with it.
        add(g, tr.element(trail, phase, {0.5, 1}));
        // Puts the anchor on the bead's centre within the box. For h = 2.4 that is 1 - 5.62 /
        // 12.92 = 0.565, or 7.3 units down a picture 12.92 high.
        add(g, drop.element(pic, phase, {0.5, 1 - (1.3 * h + 2.5) / (3.3 * h + 5)}));
    }
}

void Maker::wetRim()
{
    const int g = newGroup();
    // Wider than the tile by 4 units on each side, so its ends cannot show.
    const int pic = picture(QStringLiteral("wetrim"), QSizeF(W + 8, 16), [](QPainter& p, QSizeF s) {
        QLinearGradient gr(0, 0, 0, s.height());
        gr.setColorAt(0, wetColor(0));
        gr.setColorAt(0.55, wetColor(0.1));
        gr.setColorAt(1, wetColor(0.26));
        p.fillRect(QRectF(QPointF(), s), gr);
    });
    // Sits on the bottom edge and changes height alone, from 12 units to 17.6 and back, over 7.2
    // to 9.8 seconds.
    SceneScript s(QPointF(W / 2, H + 1), 1, 1, 0.75);
    s.record();
    s.time += std::max(3.4 + 1.2 * unit(), 0.004);
    s.stretch = 1.1;
    s.record();
    s.time += std::max(3.8 + 1.4 * unit(), 0.004);
    s.stretch = 0.75;
    s.record();
    add(g, s.element(pic, unit(), {0.5, 1}));
}

// ---- Snow ----------------------------------------------------------------

int Maker::flakePicture(double r, double strength, const QString& name)
{
    // Fits the gradient's radius of 1.7 r with 1 unit to spare on each side. The name has to
    // identify both radius and strength, as picture() compares nothing else.
    const double side = 3.4 * r + 2;
    return picture(name, QSizeF(side, side), [r, strength](QPainter& p, QSizeF s) {
        const QPointF c(s.width() / 2, s.height() / 2);
        fillEllipse(p, QRectF(QPointF(), s),
                    radial(c, 1.7 * r, {{0, coldColor(strength)}, {0.42, coldColor(0.82 * strength)}, {1, coldColor(0)}}));
    });
}

void drawCrystal(QPainter& p, QPointF c, double r, double turn)
{
    const double L = 1.55 * r;
    QPainterPath path;
    // About 53 degrees, the angle at which the side branches leave an arm. There are two pairs on
    // each arm, at 0.45 and 0.72 of its length.
    const double branch = M_PI / 3.4;
    for (int i = 0; i < 6; ++i) {
        const double th = 2 * M_PI * i / 6 + turn;
        const QPointF dir(std::cos(th), std::sin(th));
        path.moveTo(c);
        path.lineTo(c + L * dir);
        for (const auto& [at, len] : {std::pair{0.45, 0.285}, std::pair{0.72, 0.204}}) {
            const QPointF base = c + at * L * dir;
            for (double a : {th - branch, th + branch}) {
                path.moveTo(base);
                path.lineTo(base + len * L * QPointF(std::cos(a), std::sin(a)));
            }
        }
    }
    QPen pen(coldColor(0.9), 0.2 * r, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(coldColor(0.95));
    p.drawEllipse(c, 0.36 * r, 0.36 * r);
}

int Maker::crystalPicture(double r, double turn, const QString& name)
{
    // Twice the arm length of 1.55 r used by drawCrystal(), plus 3 units for the pen's width and
    // round caps.
    const double side = 3.1 * r + 3;
    return picture(name, QSizeF(side, side), [r, turn](QPainter& p, QSizeF s) {
        drawCrystal(p, QPointF(s.width() / 2, s.height() / 2), r, turn);
    });
}

double Maker::flakeDrift()
{
    double v;
    // Without a wind reading the flakes drift gently to the left. With one, the strength picks the
    // row, and strength 0 can drift either way.
    if (!spec.wind) {
        v = range(-9, -1.5);
    } else {
        static const double ranges[4][2] = {{-3, 3}, {3, 10}, {9, 22}, {18, 40}};
        const int size = std::min(std::abs(*spec.wind), 3);
        v = range(ranges[size][0], ranges[size][1]);
    }
    if (calm())
        v *= 0.6;
    // A positive wind carries flakes to the left: strength 2 gives 9 to 22, negated here. A
    // negative wind keeps the positive value and carries them to the right.
    if (spec.wind && *spec.wind > 0)
        v = -v;
    return v;
}

void Maker::flakes(Depth depth, double share, double pace, std::optional<double> swell)
{
    struct Row {
        int minimum;
        double perWidth, slow, fast, sway;
    };
    // By depth: least number, flakes per 204 units of width, speed limits and the width of the
    // sway. Nearer flakes are fewer, faster and swing wider.
    static const Row rows[3] = {{4, 15, 13, 21, 3.0}, {4, 13, 23, 36, 5.5}, {2, 4.5, 40, 62, 9.0}};
    const Row& row = rows[int(depth)];
    const double countFactor = spec.intensity == WeatherIntensity::light ? 0.55 : spec.intensity == WeatherIntensity::heavy ? 1.6 : 1.0;
    const double speed = speedFactor();
    const double meanPause = 1.4 / countFactor;
    // For W = 204 and share 1 the far row gives 15 flakes, 24 in heavy snow and 8 in light snow.
    const int n = std::max(row.minimum, roundedCount(share * row.perWidth * W / 204 * countFactor));
    const int g = newGroup();
    if (swell) {
        // Goes down to 0.05 rather than 0, so a swelling layer of snow thins out but does not
        // vanish.
        group(g).opacity = wander(0.05, 1, 5, true);
        group(g).opacityDuration = *swell;
        group(g).opacityPhase = openingPhase(0.02, *swell);
    }
    std::vector<int> pics;
    // Runs parallel to pics and marks those whose shape shows a rotation. The round flakes look
    // alike at any angle, so the crystals alone spin.
    std::vector<bool> spins;
    if (depth == Depth::far) {
        pics = {flakePicture(0.75, 0.42, QStringLiteral("flake-far-0")), flakePicture(1.05, 0.5, QStringLiteral("flake-far-1"))};
        spins = {false, false};
    } else if (depth == Depth::mid) {
        pics = {flakePicture(1.35, 0.72, QStringLiteral("flake-mid-0")), flakePicture(1.8, 0.8, QStringLiteral("flake-mid-1")),
                flakePicture(2.3, 0.86, QStringLiteral("flake-mid-2"))};
        spins = {false, false, false};
    } else {
        pics = {flakePicture(4.2, 0.34, QStringLiteral("flake-near-0")), flakePicture(5.4, 0.26, QStringLiteral("flake-near-1")),
                crystalPicture(2.9, 0.2, QStringLiteral("crystal-0")), crystalPicture(3.5, 0.7, QStringLiteral("crystal-1"))};
        spins = {false, false, true, true};
    }
    for (int k = 0; k < n; ++k) {
        const size_t which = size_t(k) % pics.size();
        SceneScript s(QPointF(-30, -30), 0);
        s.record();
        for (int fall = 0; fall < 3; ++fall) {
            const double v = speed * pace * range(row.slow, row.fast);
            const double d = flakeDrift();
            // The sideways distance covered while falling from 10 above the tile to 10 below it.
            const double A = (H + 20) * d / v;
            // Widens the starting range on the side the flakes come from, so the opposite lower
            // corner fills too. With H = 204, v = 17 and d = -5, A is -65.9 and flakes start up to
            // W + 71.9.
            const double x0 = range(-6 - std::max(A, 0.0), W + 6 + std::max(-A, 0.0));
            s.time += 0.004;
            s.position = QPointF(x0, -10);
            s.scale = range(0.8, 1.2);
            const double startRotation = range(0, 6.28);
            s.rotation = startRotation;
            s.record();
            s.time += 0.004;
            s.opacity = range(0.6, 1);
            s.record();
            const double K = row.sway * range(0.6, 1.3);
            const double spin = spins[which] ? range(-0.7, 0.7) : 0;
            const double P1 = range(2.6, 5.2);
            const double P2 = range(5.5, 9);
            const double f1 = range(0, 6.28), f2 = range(0, 6.28), f3 = range(0, 6.28);
            double y = -10, t = 0;
            int steps = 0;
            while (true) {
                // The curved path is sampled every 0.45 seconds, and playback fills in between; a
                // larger step would make the sway look angular.
                t += 0.45;
                s.time += 0.45;
                // The speed varies by 22 percent around its mean and stays positive, so y keeps
                // rising and the loop ends.
                y += v * (1 + 0.22 * std::sin(f3 + 0.8 * t)) * 0.45;
                // Steady drift plus two sines of unrelated periods, the second half as wide, so
                // the swing does not repeat visibly.
                s.position = QPointF(x0 + d * t + K * std::sin(f1 + 2 * M_PI * t / P1) + K / 2 * std::sin(f2 + 2 * M_PI * t / P2),
                                     std::min(y, H + 10));
                s.rotation = startRotation + spin * t;
                s.record();
                if (y >= H + 10 || ++steps > 100000)
                    break;
            }
            s.time += 0.004;
            s.opacity = 0;
            s.record();
            const double p = random.wait(meanPause, 7);
            if (p > 0) {
                s.time += p;
                s.record();
            }
        }
        add(g, s.element(pics[which], unit(), {0.5, 0.5}));
    }
}

void Maker::frost(int g)
{
    // The size of a corner patch, 0.4 of the shorter side between 30 and 96: a 204 by 204 tile
    // gets 81.6.
    const double c = std::max(30.0, std::min(96.0, std::min(W, H) * 0.4));
    // Tiles below 0.6 of the 204 by 204 area get frost in the top left and bottom right corners
    // alone, which leaves the middle free.
    const bool allCorners = areaShare() >= 0.6;
    struct Stroke {
        QPointF a, b;
        double width, opacity;
    };
    for (int corner = 0; corner < 4; ++corner) {
        if (!allCorners && (corner == 1 || corner == 2))
            continue;
        auto strokes = std::make_shared<std::vector<Stroke>>();
        // Adds a stroke and then grows twigs from it on both sides, calling itself for each. It
        // stops after three levels or at a length of 2.5. It has to be a std::function, as a plain
        // lambda cannot name itself.
        std::function<void(QPointF, double, double, int)> grow = [&](QPointF p, double th, double len, int k) {
            if (k > 2 || len <= 2.5)
                return;
            const QPointF e = p + len * QPointF(std::cos(th), std::sin(th));
            // Branches get thinner and fainter by level: widths 0.55, 0.42 and 0.29, opacities
            // 0.42, 0.32 and 0.22.
            strokes->push_back({p, e, std::max(0.55 - 0.13 * k, 0.28), 0.42 - 0.1 * k});
            // Longer branches carry more pairs of twigs, at least 3. A first-level branch of 50
            // gets 14.
            const int q = std::max(3, saturated(std::trunc(len / (k == 0 ? 3.4 : 4.2))));
            for (int i = 1; i <= q; ++i) {
                const double t = double(i) / (q + 1);
                const QPointF at = p + t * (e - p);
                // Drawn into a variable first. With both draws inside the call below, C++ would
                // leave their order open and the pattern could differ between compilers.
                const double la = th - range(0.42, 0.62);
                grow(at, la, (1 - 0.55 * t) * len * range(0.2, 0.34), k + 1);
                const double ra = th + range(0.42, 0.62);
                grow(at, ra, (1 - 0.55 * t) * len * range(0.2, 0.34), k + 1);
            }
        };
        const int m = int(random.integer(5, 7));
        for (int j = 0; j < m; ++j) {
            // Spreads the main branches evenly over the quarter circle with slight jitter. Five of
            // them point at about 9, 27, 45, 63 and 81 degrees.
            const double angle = (j + 0.5) / m * M_PI / 2 + range(-0.07, 0.07);
            const double len = c * range(0.42, 0.95);
            grow(QPointF(0, 0), angle, len, 0);
        }
        // Corners are numbered top left, top right, bottom left, bottom right. The strokes are
        // computed for the top left, and the painter mirrors them for the others.
        const bool flipX = corner == 1 || corner == 3;
        const bool flipY = corner == 2 || corner == 3;
        const int pic = picture(QStringLiteral("frost-%1").arg(corner), QSizeF(c, c),
                                [strokes, c, flipX, flipY](QPainter& p, QSizeF) {
                                    p.save();
                                    p.translate(flipX ? c : 0, flipY ? c : 0);
                                    p.scale(flipX ? -1 : 1, flipY ? -1 : 1);
                                    p.fillRect(QRectF(0, 0, c, c),
                                               radialEven(QPointF(0, 0), 0.98 * c, {coldColor(0.34), coldColor(0.12), coldColor(0)}));
                                    for (const Stroke& s : *strokes) {
                                        p.setPen(QPen(coldColor(s.opacity), s.width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
                                        p.drawLine(s.a, s.b);
                                    }
                                    p.restore();
                                });
        const double duration = range(84, 128);
        // Anchored in the tile's own corner, so the scale track lets the frost creep out of the
        // corner and back without leaving a gap at the edges.
        SceneElement e = still(pic, QPointF(flipX ? W : 0, flipY ? H : 0), duration, unit(),
                               QPointF(flipX ? 1 : 0, flipY ? 1 : 0));
        e.opacity = wander(0.5, 1, 3, true);
        e.scale = wander(0.82, 1, 3, true);
        add(g, std::move(e));
    }
}

void Maker::stuckFlakes(int g, double share)
{
    const double countFactor = wetFactor();
    const double meanPause = 5 / intensityFactor();
    // Between 4 and 70. A 204 by 204 tile has 11 at share 1, and the glass style in heavy snow has
    // 33.
    const int n = std::max(4, std::min(70, roundedCount(share * areaShare() * 11 * countFactor)));
    const int pics[4] = {flakePicture(1.7, 0.86, QStringLiteral("stuck-0")), flakePicture(2.3, 0.9, QStringLiteral("stuck-1")),
                         crystalPicture(2.7, 0.4, QStringLiteral("stuck-crystal-0")),
                         crystalPicture(3.3, 1.0, QStringLiteral("stuck-crystal-1"))};
    for (int k = 0; k < n; ++k) {
        SceneScript s(QPointF(-30, -30), 0);
        s.record();
        for (int cycle = 0; cycle < 3; ++cycle) {
            const double lx = range(5, W - 5);
            const double ly = range(0.06 * H, 0.9 * H);
            const double d = flakeDrift();
            const double o = range(-8, 8);
            const double p = random.wait(meanPause, 20);
            if (p > 0) {
                s.time += p;
                s.record();
            }
            // Works back from the landing point to a start above the tile, taking 33, the middle
            // of the speed range below, as the fall speed. The offset o keeps the paths from
            // looking aimed.
            const double x0 = lx - d * (ly + 10) / 33 + o;
            s.time += 0.004;
            s.position = QPointF(x0, -10);
            s.scale = range(0.85, 1.15);
            const double rot = range(0, 6.28);
            s.rotation = rot;
            s.record();
            s.time += 0.004;
            s.opacity = range(0.75, 1);
            s.record();
            const double v = range(26, 40);
            const double Pa = range(2.6, 5.2), Pb = range(5.5, 9);
            const double fa = range(0, 6.28), fb = range(0, 6.28), fw = range(0, 6.28);
            double y = -10, t = 0;
            int steps = 0;
            while (true) {
                t += 0.45;
                s.time += 0.45;
                y += v * (1 + 0.22 * std::sin(fw + 0.8 * t)) * 0.45;
                // How much of the fall is done, from 0 at the start to 1 at the landing height.
                const double Q = std::max(0.0, std::min(1.0, (y + 10) / (ly + 10)));
                const double b = x0 + d * t + 4 * std::sin(fa + 2 * M_PI * t / Pa) + 2 * std::sin(fb + 2 * M_PI * t / Pb);
                // Blends the free path into the landing point. The square leaves the early fall
                // nearly untouched, a quarter of the correction at half way, and gives exactly lx
                // at the end.
                s.position = QPointF(b + Q * Q * (lx - b), std::min(y, ly));
                s.rotation = rot + 0.2 * t;
                s.record();
                if (y >= ly || ++steps > 100000)
                    break;
            }
            // A short settling step on the landing point, where the flake widens by a tenth as it
            // presses against the glass.
            s.time += 0.16;
            s.position = QPointF(lx, ly);
            s.scale *= 1.1;
            s.record();
            s.time += std::max(range(9, 30), 0.004);
            // Slides down a little while it holds for 9 to 30 seconds, then a bit further as it
            // melts: fading out and shrinking to 0.42.
            s.position.ry() += range(0.6, 4);
            s.record();
            s.time += std::max(range(2.6, 4.4), 0.004);
            s.position.ry() += range(1, 3);
            s.opacity = 0;
            s.scale = 0.42;
            s.record();
        }
        add(g, s.element(pics[k % 4], unit(), {0.5, 0.5}));
    }
}

void Maker::drift()
{
    const int g = newGroup();
    const double a = range(0.6, 2.4);
    const double b = range(0, 3);
    // The depth of the snow is 0.12 H between 8 and 22: 12 for a height of 100, and 22 from about
    // 183 on.
    const double band = std::max(8.0, std::min(22.0, H * 0.12));
    const double w = W;
    const int pic = picture(QStringLiteral("drift"), QSizeF(W, band + 10), [a, b, band, w](QPainter& p, QSizeF) {
        const double h = band + 10;
        QPolygonF surface;
        // Samples the surface every 3 units, running past both sides. The waves lift it between
        // 0.62 and 1 times the band. Their phases a and b were drawn beforehand, so every repaint
        // gives the same outline.
        for (double x = -4; x <= w + 4; x += 3)
            surface << QPointF(x, h - band * (0.62 + 0.24 * (0.5 + 0.5 * std::sin(a + 0.03 * x) * std::cos(b + 0.013 * x))
                                              + 0.14 * (0.5 + 0.5 * std::sin(b + 0.071 * x - 0.4))));
        // The body is closed 8 units below the picture, so the blurred lower edge lies out of
        // sight.
        QPainterPath body(QPointF(-4, h + 8));
        for (const QPointF& pt : surface)
            body.lineTo(pt);
        body.lineTo(QPointF(w + 4, h + 8));
        body.closeSubpath();
        const QRectF reach(-8, 0, w + 16, h + 10);
        kit::drawBlurred(p, 1.1, [&](QPainter& q) {
            QLinearGradient gr(0, h - band, 0, h + 4);
            gr.setColorAt(0, coldColor(0.5));
            gr.setColorAt(1, coldColor(0.24));
            q.setPen(Qt::NoPen);
            q.setBrush(gr);
            q.drawPath(body);
        }, reach);
        kit::drawBlurred(p, 2.6, [&](QPainter& q) {
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(coldColor(0.34), 3));
            q.drawPolyline(surface);
        }, reach);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(coldColor(0.4), 0.9));
        p.drawPolyline(surface);
    });
    SceneElement e = still(pic, QPointF(W / 2, H), 150, unit(), {0.5, 1});
    // The element stands on the tile's bottom edge, so the snow settles and rises at its surface
    // alone.
    e.stretch = wander(0.78, 1, 3, true);
    add(g, std::move(e));
    const int glint = flakePicture(0.8, 0.9, QStringLiteral("glint"));
    const int count = std::max(4, saturated(std::trunc(W / 204 * 8)));
    for (int i = 0; i < count; ++i) {
        const double x = range(4, W - 4);
        // Below the lowest surface height of 0.62 of the band at full stretch, so the glints
        // sparkle in the snow and not above it.
        const double y = H - band * range(0.12, 0.5);
        SceneScript s(QPointF(x, y), 0);
        s.record();
        for (int t = 0; t < 3; ++t) {
            const double pause = random.wait(2.2, 9);
            if (pause > 0) {
                s.time += pause;
                s.record();
            }
            s.time += std::max(range(0.3, 0.7), 0.004);
            s.opacity = range(0.4, 0.8);
            s.record();
            s.time += std::max(range(0.5, 1.1), 0.004);
            s.opacity = 0;
            s.record();
        }
        add(g, s.element(glint, unit(), {0.5, 0.5}));
    }
}

// ---- Sun, moon and clouds ------------------------------------------------

std::pair<int, QSizeF> Maker::cloudPicture(double x, const QString& name)
{
    // The blur grows with the cloud, and the margin of three times the blur gives the soft edge
    // room to fade out. For x = 100 the blur is 6, the margin 18 and the picture 136 by 78.
    const double b = std::max(0.06 * x, 3.0);
    const double m = 3 * b;
    const double f = 0.42 * x;
    const double base = 0.7 * f + m;
    QPainterPath puffs;
    const int n = int(random.integer(6, 9));
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n;
        // Is 0 in the middle and close to 1 at the sides. The puffs therefore get larger and
        // higher towards the middle, which gives the cloud its dome.
        const double edge = std::pow(std::abs(2 * t - 1), 1.7);
        const double s = (1 - edge) * range(0.65, 1.05);
        const double rho = x * range(0.1, 0.16) * (0.55 + 0.65 * s);
        const double cx = m + x * (0.13 + 0.74 * t) + range(-0.03 * x, 0.03 * x);
        const double cy = base - range(0.6, 1) * rho - 0.2 * f * s;
        puffs.addEllipse(QPointF(cx, cy), rho, rho);
    }
    // A row of flat ellipses joins the puffs into a closed underside.
    const int k = int(random.integer(5, 7));
    for (int j = 0; j < k; ++j) {
        const double t = (j + 0.5) / k;
        const double hw = x * range(0.12, 0.18);
        const double cx = m + x * (0.08 + 0.84 * t);
        const double hh = (0.6 + 0.4 * std::sin(M_PI * t)) * f * range(0.1, 0.17);
        const double cy = m + f * range(0.61, 0.77);
        puffs.addEllipse(QPointF(cx, cy), hw, hh);
    }
    // A QPainterPath fills by the odd-even rule unless told otherwise, which would punch holes
    // where two puffs overlap.
    puffs.setFillRule(Qt::WindingFill);
    const QSizeF box(x + 2 * m, f + 2 * m);
    const int pic = picture(name, box, [puffs, b, m](QPainter& p, QSizeF s) {
        kit::drawBlurred(p, b, [&](QPainter& q) {
            QLinearGradient gr(0, m, 0, s.height() - m);
            gr.setColorAt(0, Qt::white);
            gr.setColorAt(1, sceneColor(1, 1, 1, 0.55));
            q.setPen(Qt::NoPen);
            q.setBrush(gr);
            q.drawPath(puffs);
        }, QRectF(QPointF(), s));
    });
    // Takes the size from the stored picture, so it matches the index even if the name was already
    // known and the new drawing was dropped.
    return {pic, model.pictures[size_t(pic)].size};
}

void Maker::clouds(int count, double speed, double strength)
{
    const int g = newGroup();
    const double base = night() ? strength * 0.82 : strength;
    for (int i = 0; i < count; ++i) {
        // Every second cloud is a distant one: narrower, slower and at 0.62 of the opacity.
        const bool far = i % 2 == 1;
        const double width = std::max(W * (far ? range(0.3, 0.42) : range(0.44, 0.62)), 46.0);
        const auto [pic, size] = cloudPicture(width, QStringLiteral("cloud-%1").arg(i));
        double y = H * (far ? range(0.14, 0.5) : range(0.18, 0.4));
        // With one or two clouds there is no layered sky to fill, so they sit higher.
        if (count < 3)
            y *= 0.8;
        const double v = speed * (far ? range(2.2, 3.4) : range(4.2, 6.6));
        // For W = 204 and a near cloud 108 wide, the picture is 147 wide, and at 5.4 units per
        // second one crossing takes 65 seconds.
        const double duration = (size.width() + W) / v;
        // One slot of the loop per cloud, jittered inside it, so the clouds start spread over the
        // sky.
        const double phase = (i + range(0.1, 0.9)) / count;
        const double S = base * (far ? 0.62 : 1);
        SceneElement e = line(pic, QPointF(-1 - size.width() / 2, y), QPointF(W + 1 + size.width() / 2, y), duration, phase);
        e.opacity = wander(0.58 * S, S, 4, true);
        add(g, std::move(e));
    }
}

void Maker::sunGlow()
{
    const int g = newGroup();
    const double rho = 0.42 * H;
    const int pic = picture(QStringLiteral("sunglow"), QSizeF(2 * rho, 2 * rho), [rho](QPainter& p, QSizeF s) {
        fillEllipse(p, QRectF(QPointF(), s),
                    radialEven(QPointF(rho, rho), rho,
                               {sceneColor(1, 0.94, 0.76, 0.5), sceneColor(1, 0.94, 0.76, 0.16), sceneColor(1, 0.94, 0.76, 0)}));
    });
    // Stands at the same point as the sun and the moon, so the light source keeps its place from
    // scene to scene.
    SceneElement e = still(pic, QPointF(0.74 * W, 0.3 * H), 71, unit());
    e.opacity = wander(0.35, 1, 5, true);
    add(g, std::move(e));
}

void Maker::sun(bool rays, bool flares)
{
    const int g = newGroup();
    const double R = 0.15 * H;
    const QPointF at(0.74 * W, 0.3 * H);
    if (rays) {
        for (int set = 0; set < 2; ++set) {
            const double L = 0.95 * std::max(W, H);
            struct Ray {
                double angle, half, strength;
            };
            auto list = std::make_shared<std::vector<Ray>>();
            // Adds rays until the fan has gone once round. The gaps of 0.62 to 1.25 radians give
            // between 5 and 11 rays at irregular angles.
            double a = range(0, 0.6);
            do {
                const double half = range(0.07, 0.19);
                const double strength = range(0.4, 1);
                list->push_back({a, half, strength});
                a += range(0.62, 1.25);
            } while (a < 2 * M_PI);
            const int pic = picture(QStringLiteral("rays-%1").arg(set), QSizeF(2 * L, 2 * L), [list, L, R](QPainter& p, QSizeF) {
                const QPointF c(L, L);
                // The blur softens the hard sides of the triangles; its floor of 4 keeps them soft
                // on low tiles.
                kit::drawBlurred(p, std::max(0.34 * R, 4.0), [&](QPainter& q) {
                    q.setPen(Qt::NoPen);
                    for (const Ray& r : *list) {
                        QRadialGradient gr(c, 0.85 * L, c, 0.9 * R);
                        // Stops over 0.9 R ... 0.85 L, the focal circle marking the inner end.
                        gr.setColorAt(0, sceneColor(1, 0.86, 0.46, 0.13 * r.strength));
                        gr.setColorAt(0.5, sceneColor(1, 0.86, 0.46, 0.035 * r.strength));
                        gr.setColorAt(1, sceneColor(1, 0.86, 0.46, 0));
                        QPolygonF tri;
                        tri << c << c + L * QPointF(std::cos(r.angle - r.half), std::sin(r.angle - r.half))
                            << c + L * QPointF(std::cos(r.angle + r.half), std::sin(r.angle + r.half));
                        q.setBrush(gr);
                        q.drawPolygon(tri);
                    }
                }, QRectF(0, 0, 2 * L, 2 * L));
            });
            SceneElement e = still(pic, at, set == 0 ? 310 : 420, unit());
            e.opacity = wander(0.45, 1, 6, true);
            // One full turn per loop, so the end meets the start. The two fans turn in opposite
            // directions at different rates, 310 and 420 seconds, which makes the rays shimmer
            // where they cross.
            e.rotation = SceneTrack{{0, 1}, {0, set == 0 ? 2 * M_PI : -2 * M_PI}};
            add(g, std::move(e));
        }
    }
    const int corona = picture(QStringLiteral("corona"), QSizeF(5 * R, 5 * R), [R](QPainter& p, QSizeF s) {
        fillEllipse(p, QRectF(QPointF(), s),
                    radial(QPointF(2.5 * R, 2.5 * R), 2.5 * R,
                           {{0, sceneColor(1, 0.86, 0.46, 0.55)}, {0.36, sceneColor(1, 0.86, 0.46, 0.3)},
                            {0.7, sceneColor(1, 0.86, 0.46, 0.08)}, {1, sceneColor(1, 0.86, 0.46, 0)}}));
    });
    add(g, breathing(corona, at, 0.78, 0.9, 1.06, 4, 5.2));
    const int disc = picture(QStringLiteral("sun"), QSizeF(2.6 * R, 2.6 * R), [R](QPainter& p, QSizeF s) {
        fillEllipse(p, QRectF(QPointF(), s),
                    radial(QPointF(1.3 * R, 1.3 * R), 1.3 * R,
                           {{0, sceneColor(1, 0.99, 0.92, 0.98)}, {0.42, sceneColor(1, 0.95, 0.72, 0.94)},
                            {0.66, sceneColor(1, 0.88, 0.5, 0.55)}, {1, sceneColor(1, 0.84, 0.42, 0)}}));
    });
    add(g, still(disc, at, 60, 0));
    if (flares) {
        // The vector from the sun to the tile's centre. Ghosts sit on that line at multiples of
        // it, 1 being the centre. On a 204 by 204 tile it is (-48.96, 40.8), so the one at 0.55
        // lies at about (124, 84) and the one at 1.75 at about (65, 133).
        const QPointF d(W / 2 - 0.74 * W, H / 2 - 0.3 * H);
        struct Ghost {
            double position, radius, r, g, b, opacity;
        };
        static const Ghost ghosts[3] = {{0.55, 0.34, 1, 0.78, 0.5, 0.2}, {1.25, 0.62, 0.62, 0.86, 1, 0.13}, {1.75, 0.26, 0.86, 0.72, 1, 0.18}};
        for (int i = 0; i < 3; ++i) {
            const Ghost gh = ghosts[i];
            const double radius = gh.radius * R;
            const int pic = picture(QStringLiteral("ghost-%1").arg(i), QSizeF(2 * radius, 2 * radius), [gh, radius](QPainter& p, QSizeF s) {
                fillEllipse(p, QRectF(QPointF(), s),
                            radialEven(QPointF(radius, radius), radius,
                                       {sceneColor(gh.r, gh.g, gh.b, 0.35 * gh.opacity), sceneColor(gh.r, gh.g, gh.b, gh.opacity),
                                        sceneColor(gh.r, gh.g, gh.b, 0)}));
            });
            SceneScript s(at + gh.position * d, 0.6);
            s.record();
            s.time += std::max(range(7, 11), 0.004);
            // Slides along the same line by a twentieth of the vector and back, so the loop closes
            // where it began.
            s.position += 0.05 * d;
            s.opacity = 1;
            s.record();
            s.time += std::max(range(7, 11), 0.004);
            s.position -= 0.05 * d;
            s.opacity = 0.6;
            s.record();
            add(g, s.element(pic, unit(), {0.5, 0.5}));
        }
    }
}

void Maker::moon(bool halo, bool behindClouds)
{
    const int g = newGroup();
    const double r = 0.13 * H;
    const QPointF at(0.74 * W, 0.3 * H);
    if (halo) {
        // The halo is wider when clouds hide the disc, as it is then the only sign of the moon.
        const double T = (behindClouds ? 3.4 : 2.7) * r;
        const int pic = picture(QStringLiteral("moonhalo"), QSizeF(2 * T, 2 * T), [T](QPainter& p, QSizeF s) {
            fillEllipse(p, QRectF(QPointF(), s),
                        radial(QPointF(T, T), T,
                               {{0, sceneColor(0.72, 0.8, 1, 0.34)}, {0.45, sceneColor(0.72, 0.8, 1, 0.14)},
                                {1, sceneColor(0.72, 0.8, 1, 0)}}));
        });
        add(g, breathing(pic, at, 0.7, 0.92, 1.05, 5.5, 7));
    }
    if (!behindClouds) {
        const int pic = picture(QStringLiteral("moon"), QSizeF(3 * r, 3 * r), [r](QPainter& p, QSizeF) {
            const QPointF c(1.5 * r, 1.5 * r);
            fillEllipse(p, QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)),
                        radialEven(c - QPointF(0.3 * r, 0.3 * r), 1.5 * r,
                                   {sceneColor(0.95, 0.96, 1, 0.92), sceneColor(0.84, 0.88, 1, 0.84)}));
            p.save();
            QPainterPath clip;
            clip.addEllipse(c, r, r);
            // Keeps the spots and the shadow inside the disc, since the shadow is a circle of the
            // same size set off to one side.
            p.setClipPath(clip, Qt::IntersectClip);
            p.setPen(Qt::NoPen);
            p.setBrush(sceneColor(0.55, 0.6, 0.75, 0.22));
            p.drawEllipse(c + QPointF(-0.28 * r, -0.12 * r), 0.3 * r, 0.3 * r);
            p.drawEllipse(c + QPointF(0.2 * r, 0.3 * r), 0.22 * r, 0.22 * r);
            p.drawEllipse(c + QPointF(0.05 * r, -0.42 * r), 0.16 * r, 0.16 * r);
            // A blurred dark circle moved to the upper right leaves the lower left lit, with a
            // soft edge between light and shade.
            kit::drawBlurred(p, 0.3 * r, [&](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(sceneColor(0.05, 0.07, 0.17, 0.62));
                q.drawEllipse(c + QPointF(0.58 * r, -0.34 * r), r, r);
            }, QRectF(0, 0, 3 * r, 3 * r));
            p.restore();
        });
        add(g, still(pic, at, 60, 0));
    }
}

// ---- Sky light and particles ---------------------------------------------

void Maker::twilightGlow(double strength)
{
    // Returns without a group and without drawing random numbers, so the effects after it get
    // different values with and without twilight.
    if (spec.twilight < 1)
        return;
    const int g = newGroup();
    // The peak alpha at the bottom edge: twilight 1 gives 0.16 and 2 or more gives 0.3, times the
    // caller's strength. The upper part of the glow uses 0.45 of it.
    const double a = strength * (spec.twilight >= 2 ? 0.3 : 0.16);
    const QColor upper = spec.dusk ? sceneColor(0.86, 0.36, 0.56) : sceneColor(0.98, 0.62, 0.7);
    const QColor lower = spec.dusk ? sceneColor(1, 0.5, 0.24) : sceneColor(1, 0.7, 0.46);
    const int pic = picture(QStringLiteral("twilight"), QSizeF(W, 0.78 * H), [a, upper, lower](QPainter& p, QSizeF s) {
        QLinearGradient gr(0, 0, 0, s.height());
        QColor u0 = upper, u1 = upper, l = lower;
        u0.setAlphaF(0);
        u1.setAlphaF(float(0.45 * a));
        l.setAlphaF(float(a));
        gr.setColorAt(0, u0);
        gr.setColorAt(0.45, u1);
        gr.setColorAt(1, l);
        p.fillRect(QRectF(QPointF(), s), gr);
    });
    SceneElement e = still(pic, QPointF(W / 2, H), 67, unit(), {0.5, 1});
    e.opacity = wander(0.78, 1, 4, true);
    add(g, std::move(e));
}

void Maker::sheen()
{
    const int g = newGroup();
    const double s = night() ? 0.09 : 0.16;
    const double w = std::max(0.22 * W, 26.0);
    // The band's height of 1.2 (W + H) exceeds the tile's diagonal, so it still reaches across
    // when it is tilted.
    const int pic = picture(QStringLiteral("sheen"), QSizeF(w, 1.2 * (W + H)), [s, w](QPainter& p, QSizeF size) {
        QLinearGradient gr(0, 0, w, 0);
        gr.setColorAt(0, sceneColor(1, 1, 1, 0));
        gr.setColorAt(0.3, sceneColor(1, 1, 1, 0.5 * s));
        gr.setColorAt(0.5, sceneColor(1, 1, 1, s));
        gr.setColorAt(0.62, sceneColor(1, 1, 1, 0.5 * s));
        gr.setColorAt(1, sceneColor(1, 1, 1, 0));
        p.fillRect(QRectF(QPointF(), size), gr);
    });
    SceneScript sc(QPointF(-w, H / 2), 0, 1, 1, 0.38);
    sc.record();
    for (int i = 0; i < 3; ++i) {
        const double pause = range(9, 22);
        if (pause > 0) {
            sc.time += pause;
            sc.record();
        }
        // Returns to the left side while invisible, so the way back from the previous sweep is not
        // seen.
        sc.time += 0.004;
        sc.position = QPointF(-w - 0.2 * H, H / 2);
        sc.record();
        // The time of one sweep: a quarter to enter and brighten, half to cross the middle at full
        // opacity, a quarter to leave and fade.
        const double E = range(2.4, 4.2);
        sc.time += std::max(0.25 * E, 0.004);
        sc.position = QPointF(0.2 * W, H / 2);
        sc.opacity = 1;
        sc.record();
        sc.time += std::max(0.5 * E, 0.004);
        sc.position = QPointF(0.8 * W, H / 2);
        sc.record();
        sc.time += std::max(0.25 * E, 0.004);
        sc.position = QPointF(W + w + 0.2 * H, H / 2);
        sc.opacity = 0;
        sc.record();
    }
    add(g, sc.element(pic, openingPhase(0.45, std::max(sc.time, 0.004)), {0.5, 0.5}));
}

void Maker::glitter()
{
    const int g = newGroup();
    const QColor star = night() ? sceneColor(0.86, 0.91, 1) : sceneColor(1, 0.97, 0.86);
    const int pic = picture(QStringLiteral("glitter"), QSizeF(15, 15), [star](QPainter& p, QSizeF) {
        const QPointF c(7.5, 7.5);
        QColor a = star, z = star;
        a.setAlphaF(0.95f);
        z.setAlphaF(0);
        const QRadialGradient gr = radial(c, 7, {{0, a}, {1, z}});
        p.setPen(Qt::NoPen);
        p.setBrush(gr);
        // Two thin diamonds, one lying and one standing, cross at the centre and form a
        // four-pointed star.
        p.drawPolygon(QPolygonF({c + QPointF(-7, 0), c + QPointF(0, 0.9), c + QPointF(7, 0), c + QPointF(0, -0.9)}));
        p.drawPolygon(QPolygonF({c + QPointF(0, -7), c + QPointF(0.9, 0), c + QPointF(0, 7), c + QPointF(-0.9, 0)}));
        p.setBrush(sceneColor(1, 1, 1, 0.95));
        p.drawEllipse(c, 1.6, 1.6);
    });
    // Grows with the side of the tile rather than its area, so large tiles are not overcrowded: 7
    // at 204 by 204 and 9 at 408 by 204.
    const int count = std::max(3, saturated(std::trunc(7 * std::sqrt(areaShare()))));
    for (int i = 0; i < count; ++i) {
        SceneScript s(QPointF(-20, -20), 0, 0.2);
        s.record();
        for (int f = 0; f < 4; ++f) {
            const double pause = random.wait(4.5, 16);
            if (pause > 0) {
                s.time += pause;
                s.record();
            }
            s.time += 0.004;
            // Chosen while the spark is invisible, so it turns up in a new place for each of its
            // four flashes.
            const double x = range(6, W - 6);
            const double y = range(6, H - 6);
            s.position = QPointF(x, y);
            s.scale = 0.2;
            s.rotation = range(-0.3, 0.3);
            s.record();
            const double k = range(0.5, 1.1);
            const double rise = range(0.25, 0.45);
            const double peak = range(0.6, 1);
            s.time += std::max(rise, 0.004);
            s.opacity = peak;
            s.scale = k;
            s.record();
            const double fall = range(0.4, 0.8);
            s.time += std::max(fall, 0.004);
            s.opacity = 0;
            s.scale = 0.4 * k;
            s.record();
        }
        add(g, s.element(pic, unit(), {0.5, 0.5}));
    }
}

void Maker::shootingStar()
{
    const int g = newGroup();
    const int pic = picture(QStringLiteral("meteor"), QSizeF(34, 3), [](QPainter& p, QSizeF) {
        QLinearGradient gr(0, 0, 34, 0);
        gr.setColorAt(0, sceneColor(1, 1, 1, 0));
        gr.setColorAt(0.5, sceneColor(1, 1, 1, 0.35));
        gr.setColorAt(1, sceneColor(1, 1, 1, 0.95));
        p.setPen(Qt::NoPen);
        p.setBrush(gr);
        p.drawPath(kit::continuousRoundedRect(QRectF(0, 0.9, 34, 1.2), 0.6));
    });
    // Scales the flight length with the square root of the width: 1 for W = 204, 1.41 for 408, and
    // not below 0.7.
    const double l = std::max(std::sqrt(W / 204), 0.7);
    SceneScript s(QPointF(-40, -40), 0);
    s.record();
    for (int i = 0; i < 3; ++i) {
        const double pause = range(16, 44);
        if (pause > 0) {
            s.time += pause;
            s.record();
        }
        s.time += 0.004;
        const double x = range(0.05 * W, 0.6 * W);
        const double y = range(2, 0.3 * H);
        const double beta = range(0.25, 0.75);
        const QPointF start(x, y);
        s.position = start;
        // The same angle turns the picture and sets the direction of flight, which keeps the tail
        // in line with the path.
        s.rotation = beta;
        s.record();
        const double D = l * range(70, 130);
        const QPointF dir(std::cos(beta), std::sin(beta));
        // The flight lasts 0.53 seconds: it brightens over the first 18 percent of the way, holds
        // until 78 percent and fades over the rest.
        s.time += 0.09;
        s.position = start + 0.18 * D * dir;
        s.opacity = 1;
        s.record();
        s.time += 0.3;
        s.position = start + 0.78 * D * dir;
        s.opacity = 0.8;
        s.record();
        s.time += 0.14;
        s.position = start + D * dir;
        s.opacity = 0;
        s.record();
    }
    // Anchored at the right end, where the streak is brightest, so the position follows the head
    // and the tail trails behind it.
    add(g, s.element(pic, openingPhase(0.4, std::max(s.time, 0.004)), {1, 0.5}));
}

void Maker::motes()
{
    const int g = newGroup();
    const int pic = picture(QStringLiteral("mote"), QSizeF(5, 5), [](QPainter& p, QSizeF s) {
        fillEllipse(p, QRectF(QPointF(), s),
                    radial(QPointF(2.5, 2.5), 2.5, {{0, sceneColor(1, 0.96, 0.82, 0.9)}, {1, sceneColor(1, 0.92, 0.7, 0)}}));
    });
    // 11 on a 204 by 204 tile and at least 5, growing with the side rather than the area.
    const int count = std::max(5, saturated(std::trunc(11 * std::sqrt(areaShare()))));
    for (int i = 0; i < count; ++i) {
        SceneScript s(QPointF(-10, -10), 0);
        s.record();
        for (int a = 0; a < 3; ++a) {
            const double pause = random.wait(3, 12);
            if (pause > 0) {
                s.time += pause;
                s.record();
            }
            s.time += 0.004;
            const double x = range(0, W);
            const double y = range(0.25 * H, H);
            s.position = QPointF(x, y);
            s.scale = range(0.5, 1.2);
            s.record();
            const double vx = range(2, 9);
            // Negative means upwards, so the motes rise slowly while drifting to the right.
            const double vy = range(-9, -2);
            const double step = range(5, 10) / 6;
            for (int k = 0; k < 6; ++k) {
                const double jx = range(-2, 2);
                const double jy = range(-1.5, 1.5);
                double opacity = 0;
                // The first and the last of the six steps end at zero opacity, so a mote fades in
                // and out along its path. In between it is bright or dim with equal chance, as if
                // turning in the light.
                if (k >= 1 && k <= 4) {
                    const double u = unit();
                    const double v = unit();
                    opacity = u < 0.5 ? 0.5 + 0.45 * v : 0.08 + 0.22 * v;
                }
                s.time += std::max(step, 0.004);
                s.position += QPointF(vx * step + jx, vy * step + jy);
                s.opacity = opacity;
                s.record();
            }
        }
        add(g, s.element(pic, unit(), {0.5, 0.5}));
    }
}

} // namespace

// Rounds to half units, so 203.3 becomes 203.5. Sizes that differ by less during a layout change
// then share one model.
double WeatherScenery::roundedSide(double side) { return std::round(2 * side) / 2; }

QString WeatherScenery::cacheKey(const WeatherSceneSpec& spec, QSizeF size)
{
    const double w = roundedSide(size.width()), h = roundedSide(size.height());
    // An empty key tells model() that this size cannot be cached.
    if (!std::isfinite(w) || !std::isfinite(h))
        return {};
    // Seventeen digits reproduce a double exactly, and the added ".0" gives whole numbers one
    // fixed form: 204 becomes 204.0, while 101.5 stays as it is.
    const auto number = [](double v) {
        QString s = QString::number(v, 'g', 17);
        if (!s.contains(u'.') && !s.contains(u'e'))
            s += QStringLiteral(".0");
        return s;
    };
    // Specs with the same key() and rounded size share one cached model. A new spec field that
    // changes the drawing therefore has to show up in key().
    return QStringLiteral("weather|") + spec.key() + u'|' + number(w) + u'x' + number(h);
}

SceneModel WeatherScenery::make(const WeatherSceneSpec& spec, QSizeF size)
{
    // Rounds exactly as cacheKey() does, so a cached model has the size its key names.
    const double w = roundedSide(size.width()), h = roundedSide(size.height());
    SceneModel empty;
    const bool finite = std::isfinite(w) && std::isfinite(h);
    empty.size = finite ? QSizeF(w, h) : QSizeF();
    // Without a scene to show, the result has a size but no pictures or groups. Sides of 4 or less
    // are refused as well, which keeps the inset ranges and divisions in Maker away from such
    // sizes.
    if (!finite || spec.level == WeatherSceneLevel::off || spec.style == WeatherSceneStyle::classic || w <= 4 || h <= 4)
        return empty;
    Maker maker(spec, w, h);
    maker.compose();
    // The explicit move matters: a member of a local object is not moved on return by itself, and
    // a copy would duplicate all pictures and keyframes.
    return std::move(maker.model);
}

SceneModel WeatherScenery::model(const WeatherSceneSpec& spec, QSizeF size)
{
    const QString key = cacheKey(spec, size);
    // A size that is not finite bypasses the cache, and make() answers it with an empty model.
    if (key.isEmpty())
        return make(spec, size);
    // The closure captures spec and size by reference, so it is valid just for the length of this
    // call.
    return SceneModelCache::model(key, [&] { return make(spec, size); });
}

} // namespace qv
