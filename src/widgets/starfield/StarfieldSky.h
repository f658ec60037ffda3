#pragma once

#include "model/WidgetSize.h"
#include "parts/NightSkySpec.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace qv {

// What both drawings of the starfield share: the hash that places every
// cloud, star and shooting star, the tables, the inks and the motion
// formulas. The canvas draws from these; the layer scene is built from them,
// so the two show the same sky at any scene time.
namespace StarfieldSky {

// A number in [0, 1) from a seed and a stream: a pure function of integers.
double unit(std::uint64_t seed, std::uint64_t stream);

inline constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;
// The i-th cloud's or shooting-star slot's seed; star k of layer l's.
inline std::uint64_t slotSeed(std::uint64_t i) { return i * golden; }
inline std::uint64_t starSeed(std::uint64_t l, std::uint64_t k) { return (l * golden) ^ (k * 0xBF58476D1CE4E5B9ULL); }

namespace stream {
inline constexpr std::uint64_t nebulaX = 0xA5237079A0A8CAA1ULL;
inline constexpr std::uint64_t nebulaY = 0x80731057F2BB0B19ULL;
inline constexpr std::uint64_t starX = 0x94D049BB133111EBULL;
inline constexpr std::uint64_t starY = 0x29A09376266223D6ULL;
inline constexpr std::uint64_t starSize = 0xBE70DD31399335C1ULL;
inline constexpr std::uint64_t starTwinkle = 0x534126EC4CC447ACULL;
inline constexpr std::uint64_t shootChance = 0xEB262D49D28D7D57ULL;
inline constexpr std::uint64_t shootStart = 0xF2EF546853DCDF31ULL;
inline constexpr std::uint64_t shootDirection = 0x45F8FCEE1FE9C5F9ULL;
inline constexpr std::uint64_t shootHeight = 0xDFC4836BBB65C2B5ULL;
inline constexpr std::uint64_t shootSlope = 0x7ECDCE806FBA91A9ULL;
} // namespace stream

// One row of the star-layer table.
struct StarLayer {
    double share;
    double speed;     // drift, points a second
    double smallest;  // radius, points
    double largest;
    double opacity;
    double twinkle;   // radians a second
};
const std::array<StarLayer, 3>& layers();

// The per-size values.
struct SizeRow {
    double areaPerStar;
    int clouds;
    double shootingPeriod; // seconds
};
SizeRow sizeRow(WidgetSize size);

// Stars of the whole sky, and of each layer.
int starCount(double width, double height, WidgetSize size, double density);
std::array<int, 3> layerCounts(int total);

// The tile's choices, read from its settings.
struct Settings {
    bool useAccent = false; // "color" "accent" (or uniform colours)
    bool natural = true;    // "sky": anything but "classic"
    double density = 1;     // "density": 0.6 sparse, 1.6 dense, else 1
    bool animateAlways = true; // "animate": only "always" animates
    friend bool operator==(const Settings&, const Settings&) = default;
};

struct Inks {
    QColor stars;
    QColor core;
};
Inks inks(const QColor& accent, bool useAccent, bool whitePlate);
QColor nebulaColor(int cloud, bool useAccent, const Inks& inks);

// The outline of one star: the inscribed ellipse, or a four-pointed star when bright.
QPainterPath starOutline(const QRectF& rect, bool bright);

// Where things are at scene time t on a tile of `size`.
struct Cloud {
    QPointF center;
    double radius = 0;
    double opacity = 0;
};
Cloud cloudAt(int i, double t, QSizeF size);

struct Star {
    QPointF center;
    double radius = 0;
    double alpha = 0;
    bool bright = false;
};
Star starAt(int layer, int k, double t, QSizeF size);

struct Shooting {
    QPointF head;
    QPointF tail;
    double fade = 0;
};
// The shooting star of slot n at its local progress g in 0...1.
Shooting shootingInSlot(std::uint64_t n, double g, QSizeF size);
// The shooting star showing at t, if any.
std::optional<Shooting> shootingAt(double t, QSizeF size, double period);
// Whether slot n has a shooting star, and when in its slot it starts.
bool slotShoots(std::uint64_t n);
double slotStart(std::uint64_t n, double period);

// The night sky the natural look draws.
NightSkySpec naturalSpec(QSizeF size, WidgetSize widgetSize, int stars, bool useAccent, const Inks& inks,
                         bool whitePlate, bool still);

void drawNebula(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, bool useAccent, const Inks& inks);
void drawStars(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, double density, const Inks& inks);
void drawShootingStar(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, const QColor& core);

// The whole canvas frame: clouds, then the natural sky or the classic stars
// and, unless still, a shooting star. Nothing for a tile of a point or less.
struct Frame {
    WidgetSize widgetSize = WidgetSize::wide;
    Settings settings;
    Inks inks;
    bool whitePlate = false;
    bool still = false;
};
void draw(QPainter& p, QSizeF size, double t, const Frame& frame);

} // namespace StarfieldSky

} // namespace qv
