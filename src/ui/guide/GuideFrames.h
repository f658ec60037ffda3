#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// What each scene of the first-run guide shows at a stage time t: plain
// records computed from t and the reduce-motion flag alone, so live drawing
// and pictures share them and any moment can be drawn on its own.
namespace qv::GuideFrames {

// The seven processor bars of the mock tile, in points.
std::array<double, 7> cpuBars(double t, bool reduceMotion);

// The seconds of one cycle of each step's loop (the welcome's tiles bob
// without one: none), and the stage time its loops play before the stage
// rests: two cycles, or 20 s without one.
std::optional<double> loopCycle(int step);
double loopSpan(int step);

struct WelcomeFrame {
    std::array<double, 6> tileY{};      // bobbing y of each welcome tile
    std::array<double, 6> starOpacity{}; // twinkle of each star
    double iconY = 0;
};
WelcomeFrame welcome(double t, bool reduceMotion);

// The settings-window mock of the add scene.
struct WindowMockFrame {
    int activeRow = 1;      // 0 weather, 1 clock
    QSizeF tileSize;        // the preview tile
    QString chip;           // the selected size chip
    double tileScale = 1;   // pressing the weather preview
};
WindowMockFrame windowMock(double press, double row, double chip);

struct AddFrame {
    double p = 0;
    double row = 0, chip = 0, press = 0;
    double windowOpacity = 1, windowScale = 1;
    double slotOpacity = 0;
    QPointF tile;                // the flying tile's centre
    double tileScale = 1, tileRotation = 0, tileShadow = 0.35, tileOpacity = 0;
    double ringSize = 92, ringOpacity = 0;
    QPointF pointer;
    bool pressed = false;
    double pointerOpacity = 1;
};
AddFrame add(double t, bool reduceMotion);
// The same at a cycle phase p in [0, 1).
AddFrame addAt(double p);

// The cell a tile position snaps to in the arrange scene's 70-point grid.
QPointF snapCell(QPointF position);

struct ArrangeFrame {
    double p = 0;
    QPointF tile;
    double tilt = 0, scale = 1, presence = 0, pointerPresence = 0;
    double lift = 0, settle = 0, pulse = 0;
    QPointF target;
    double targetOpacity = 0;
    double shadowOpacity = 0.15, shadowRadius = 6, shadowY = 4;
    double ringSide = 60, ringOpacity = 0;
    QPointF pointer;
    bool pressed = false;
};
ArrangeFrame arrange(double t, bool reduceMotion);
// The same at a cycle phase p in [0, 1).
ArrangeFrame arrangeAt(double p);

namespace MenuGeo {
// The top of main-menu row r below the panel's top edge.
double itemY(int row);
} // namespace MenuGeo

struct MenuFrame {
    double p = 0;
    double side = 76, liquid = 0, menu = 0;
    QPointF anchor;
    bool glassMenu = false;       // the look submenu, else the size submenu
    std::optional<int> highlight, subHighlight;
    double showsSub = 0;
    int subRow = 1;
    bool pressed = false;
    QPointF pointer;
    double pointerOpacity = 1;
    bool captionLiquid = false;
    double captionOpacity = 0;
    std::array<double, 2> ripple{}; // progress of each click ripple, -1 before it starts
};
MenuFrame menu(double t, bool reduceMotion);
// The same at a cycle phase p in [0, 1).
MenuFrame menuAt(double p);

struct StacksFrame {
    double p = 0;
    double lift = 0, drag = 0, merge = 0, flip = 0, glow = 0, extras = 0;
    QPointF path, drop, pointer;
    bool pressed = false;
    double pointerOpacity = 0;
    double droppedOpacity = 0, droppedContent = 1, droppedScale = 1;
    double stackScale = 1, arrows = 0, badgeScale = 0.8;
    QPointF dragged;
    double draggedScale = 1, draggedRotation = 0, draggedOpacity = 1;
    double shadowOpacity = 0.18, shadowRadius = 6, shadowY = 4;
    double trackpad = 0, fingers = 18, fingerOpacity = 0;
    double clickRing = 0; // eased ring growth, 0..1
};
StacksFrame stacks(double t, bool reduceMotion);
// The same at a cycle phase p in [0, 1).
StacksFrame stacksAt(double p);

// The look tile picked in the looks scene, 0..5.
int looksPicked(double t, bool reduceMotion);
// The pick as drawn: each new pick springs in (0.4 s, damping 0.75) as the
// one before lets go; progress 1 (and previous the picked one) at rest.
struct LooksPick {
    int picked = 4, previous = 4;
    double progress = 1;
};
LooksPick looksPick(double t, bool reduceMotion);

// A pop-in `seconds` after its view came on screen: scale and opacity.
struct PopIn {
    double scale = 1, opacity = 1;
};
PopIn popIn(double seconds, double delay, bool reduceMotion);

} // namespace qv::GuideFrames
