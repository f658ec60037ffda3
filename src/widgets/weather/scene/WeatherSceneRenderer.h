#pragma once

#include "widgets/weather/scene/WeatherSceneSpec.h"

#include <QPainterPath>
#include <QSizeF>

#include <optional>

class QPainter;

namespace qv {

// Draws one weather scene at one scene time: the seeded model for the
// natural, glass and calm looks, the classic look evaluated at t.
struct WeatherSceneRenderer {
    WeatherSceneSpec spec;

    // Clipped to (0, 0, width, height); the painter is left as it was.
    void draw(QPainter& painter, QSizeF size, double t) const;
    // The classic look alone (any style), for both back ends' comparisons.
    static void drawClassic(QPainter& painter, const WeatherSceneSpec& spec, QSizeF size, double t);

    friend bool operator==(const WeatherSceneRenderer&, const WeatherSceneRenderer&) = default;
};

// The stage's record of a cross-fade between two scenes over 1.4 s of scene time.
class SceneChange {
public:
    struct Fade {
        std::optional<WeatherSceneRenderer> from;
        double share = 1;
    };
    Fade fade(const WeatherSceneRenderer& to, double t, bool moving);

    std::optional<WeatherSceneRenderer> shown;
    std::optional<WeatherSceneRenderer> previous;
    double began = 0;
};

// The classic look's shared geometry: stride fractions and the snow drift profile.
namespace ClassicLook {
double stride(long long k, long long s, long long m = 10000);
double driftDepth(double H);
double driftProfile(double x);
// Where a drifting classic cloud's centre stands at scene time t.
double cloudX(int cloud, double W, double t);
// A classic cloud of width w and height h about its centre: three puffs and a flat base.
QPainterPath cloudShape(double cx, double cy, double w, double h);
// The six spokes and twelve twigs of a classic crystal of size r about c (spokes 1.55 r long).
QPainterPath crystalPath(QPointF c, double r, double turn);
// The classic snow drift along the bottom edge: blurred body, soft glow and rim, at strength a.
void paintDrift(QPainter& painter, double W, double H, double a);
struct Star {
    QPointF centre;
    double radius;
};
// Star i of the classic night wash, and how many a scene of W x H points has.
Star star(int i, double W, double H);
int starCount(double W, double H);
} // namespace ClassicLook

} // namespace qv
