/*
 * Turns a stage time into the numbers a guide scene is drawn from: positions, scales, opacities
 * and pressed flags. The looping scenes fold the time into a phase and hand it to their At
 * function, where easing windows over that phase stand in for a timeline. Reduce motion passes a
 * fixed phase instead, picked where the scene reads well as a still. Nothing is remembered between
 * calls, so frames can be asked for in any order; what looks like history, such as the snap
 * target's move, is worked out again from the phase.
 */
#include "GuideFrames.h"

#include "GuideMotion.h"
#include "ui/kit/Tween.h"

#include <cmath>
#include <numbers>

namespace qv::GuideFrames {

namespace {
constexpr double kAddCycle = 6.6, kArrangeCycle = 6.0, kMenuCycle = 7.6, kStacksCycle = 7.0;
constexpr double kLookHold = 1.6; // seconds each of the six looks is picked
} // namespace

std::optional<double> loopCycle(int step)
{
    switch (step) {
    case 1: return kAddCycle;
    case 2: return kArrangeCycle;
    case 3: return kMenuCycle;
    case 4: return kStacksCycle;
    case 5: return kLookHold * 6;
    default: return std::nullopt;
    }
}

double loopSpan(int step)
{
    // Two whole cycles, so a stage that rests at the end of its span stops at phase 0: step 1
    // rests at 13.2 s, step 5 at 19.2 s.
    const auto cycle = loopCycle(step);
    return cycle ? 2 * *cycle : 20;
}

using namespace GuideMotion;
constexpr double pi = std::numbers::pi;

std::array<double, 7> cpuBars(double t, bool reduceMotion)
{
    std::array<double, 7> h{};
    // Bars swing between 6 and 26 with their own speed and offset; the still height of 16 is the
    // middle of that swing.
    for (int i = 0; i < 7; ++i)
        h[size_t(i)] = reduceMotion ? 16.0 : (std::sin(t * (1.2 + 0.3 * i) + i) * 0.5 + 0.5) * 20 + 6;
    return h;
}

WelcomeFrame welcome(double t, bool reduceMotion)
{
    static constexpr double baseY[6] = {-48, -52, 58, 56, 62, 60};
    static constexpr double speed[6] = {0.9, 0.75, 0.8, 0.7, 0.85, 0.65};
    static constexpr double phaseOf[6] = {0, 2.1, 4.2, 1.4, 3.0, 5.1};
    static constexpr double starSpeed[6] = {1.7, 2.1, 1.4, 1.9, 2.4, 1.6};
    static constexpr double starPhase[6] = {0.0, 1.3, 2.6, 4.0, 0.8, 3.3};
    WelcomeFrame f;
    for (size_t i = 0; i < 6; ++i) {
        f.tileY[i] = baseY[i] + 4 * std::sin(speed[i] * t + phaseOf[i]);
        // The negative half of the sine is cut to 0, so a star stays at 0.25 for half its period;
        // squaring makes it leave that level softly.
        const double s = std::max(0.0, std::sin(starSpeed[i] * t + starPhase[i]));
        f.starOpacity[i] = reduceMotion ? 0.7 : 0.25 + 0.75 * s * s;
    }
    f.iconY = 4 * std::sin(0.6 * t + 1) - 6;
    return f;
}

WindowMockFrame windowMock(double press, double row, double chip)
{
    WindowMockFrame f;
    f.activeRow = row > 0.5 ? 0 : 1;
    f.chip = chip > 0.5 ? QStringLiteral("2×2") : QStringLiteral("2×1");
    if (f.activeRow == 0) {
        // As chip goes from 0 to 1 the preview goes from 96 by 44 to 60 by 60, while the chip's
        // label flips at the halfway point.
        f.tileSize = QSizeF(96 - 36 * chip, 44 + 16 * chip);
        f.tileScale = 1 - 0.06 * press;
    } else {
        f.tileSize = QSizeF(96, 44);
    }
    return f;
}

// At 0.82 the tile has landed and settled (0.76) and the closing fade (0.94) has not begun.
AddFrame add(double t, bool reduceMotion) { return addAt(reduceMotion ? 0.82 : phase(t, kAddCycle)); }

AddFrame addAt(double p)
{
    AddFrame f;
    f.p = p;
    f.row = ease(p, 0.08, 0.12);
    f.chip = ease(p, 0.22, 0.26);
    f.press = bump(p, 0.30, 0.38);
    // Deepest at p 0.57, the middle of its window, where the settings window is at 0.45 opacity
    // and 0.97 scale.
    const double dim = bump(p, 0.34, 0.80);
    f.windowOpacity = 1 - 0.55 * dim;
    f.windowScale = 1 - 0.03 * dim;
    const double s = ease(p, 0.38, 0.66);
    f.slotOpacity = ease(p, 0.52, 0.60) * (1 - ease(p, 0.66, 0.68));
    const double settle = ease(p, 0.66, 0.76);
    const double g = ease(p, 0.70, 0.88);
    const double leave = ease(p, 0.78, 0.90);
    const double fade = 1 - ease(p, 0.94, 1.00);
    // The flight's s reaches 1 at 0.66, exactly at {176, 30}, so the position does not jump
    // between the branches. The scale does step up, from 1 to 1.06, and settles from there;
    // backOut peaks at about 1.1, which dips it to 0.994 on the way.
    if (p < 0.66) {
        f.tile = bezier({-94, -26}, {41, -96}, {176, 30}, s);
        f.tileScale = 0.72 + 0.28 * s;
        f.tileRotation = -4 * std::sin(pi * s);
        f.tileShadow = 0.35;
    } else {
        f.tile = {176, 30};
        f.tileScale = 1 + 0.06 * (1 - backOut(settle));
        f.tileShadow = 0.15;
    }
    f.tileOpacity = p < 0.38 ? 0 : fade;
    f.ringSize = 92 + 16 * g;
    f.ringOpacity = ease(p, 0.70, 0.72) * (1 - g) * 0.9;
    QPointF c;
    if (p >= 0.38) {
        c = f.tile;
    } else {
        // A leg's ease is 0 before its window and 1 after it, so chained legs start where the last
        // one ended. The third ends at {-94, -26}, the start of the flight, which lets the pointer
        // take over the tile's position at 0.38 unnoticed.
        c = toward({40, 118}, {-226, -30}, ease(p, 0, 0.07));
        c = toward(c, {-78, 22}, ease(p, 0.14, 0.21));
        c = toward(c, {-94, -26}, ease(p, 0.27, 0.33));
    }
    f.pointer = toward(c, {236, 110}, leave);
    f.pressed = f.press > 0.3 || (p >= 0.38 && p < 0.66);
    f.pointerOpacity = fade;
    return f;
}

// Columns are centred half a cell off the origin, rows on it: {100, -40} snaps to {105, -70}. Both
// ends of the arrange drag, {175, 70} and {-35, -70}, are cell centres themselves.
QPointF snapCell(QPointF position)
{
    // std::round takes halves away from zero.
    return {std::round(position.x() / 70 - 0.5) * 70 + 35, std::round(position.y() / 70) * 70};
}

ArrangeFrame arrange(double t, bool reduceMotion) { return arrangeAt(reduceMotion ? 0.72 : phase(t, kArrangeCycle)); }

namespace {

// Where the dragged tile stands at phase p of the arrange cycle.
QPointF arrangeTile(double p)
{
    return p < 0.60 ? bezier({175, 70}, {120, -90}, {-35, -70}, ease(p, 0.16, 0.60)) : QPointF(-35, -70);
}

// The snap target moves to each new cell with a 0.12 s ease-out (0.02 of the
// 6 s cycle): from the cell it left, at the phase it left it.
QPointF easedTarget(double p)
{
    // The 6.0 repeats kArrangeCycle; change them together, or the move no longer lasts 0.12 s.
    constexpr double window = 0.12 / 6.0;
    const QPointF now = snapCell(arrangeTile(p));
    double same = p;
    double before = p;
    bool moved = false;
    // Looks back through one window in twelve steps for the latest sample in another cell. The
    // search stops at phase 0, so it does not reach into the cycle before.
    for (int i = 1; i <= 12; ++i) {
        before = p - window * i / 12;
        if (before < 0)
            break;
        if (snapCell(arrangeTile(before)) != now) {
            moved = true;
            break;
        }
        same = before;
    }
    if (!moved)
        return now;
    // The change lies between `before` and `same`: narrowed down a few times.
    for (int i = 0; i < 8; ++i) {
        // `before` stays in the other cell and `same` in the current one; eight halvings shrink
        // the gap from about 0.0017 to 0.0000065 of a cycle, so the move starts without a visible
        // step.
        const double mid = (before + same) / 2;
        (snapCell(arrangeTile(mid)) == now ? same : before) = mid;
    }
    const QPointF from = snapCell(arrangeTile(before));
    const double u = UI::Curve::easeOut(window).at(p - same);
    return from + (now - from) * u;
}

} // namespace

ArrangeFrame arrangeAt(double p)
{
    ArrangeFrame f;
    f.p = p;
    const double L = ease(p, 0.10, 0.16);
    const double g = ease(p, 0.16, 0.60);
    f.lift = L;
    f.pulse = bump(p, 0.44, 0.74);
    f.tile = arrangeTile(p);
    if (p < 0.60)
        f.tilt = -5 * L * std::sin(pi * g);
    const double Bs = backOut(ease(p, 0.60, 0.70));
    f.settle = Bs;
    // Lifted, the tile is at 1.08. L stays 1 after the lift, so it is 1 - Bs that brings the scale
    // down; at backOut's peak of 1.1 it dips to 1 - 0.12 * 0.1 = 0.988.
    f.scale = 1 + 0.08 * L * (1 - Bs) + 0.04 * ease(p, 0.60, 0.62) * (1 - Bs);
    // The tile is gone from 0.98 on, which hides its return to the starting cell when the phase
    // wraps.
    f.presence = ease(p, 0, 0.06) * (1 - ease(p, 0.90, 0.98));
    f.pointerPresence = ease(p, 0, 0.05) * (1 - ease(p, 0.90, 0.97));
    f.target = easedTarget(p);
    f.targetOpacity = L * (1 - ease(p, 0.60, 0.64));
    f.shadowOpacity = 0.15 + 0.25 * L * (1 - Bs);
    f.shadowRadius = 6 + 8 * L * (1 - Bs);
    f.shadowY = 4 + 6 * L;
    const double R = ease(p, 0.64, 0.82);
    f.ringSide = 60 + 14 * R;
    f.ringOpacity = ease(p, 0.64, 0.66) * (1 - R) * 0.9;
    QPointF c;
    if (p < 0.10) {
        const double w = ease(p, 0, 0.10);
        // Ends at {175, 70}, where the tile waits, so the switch to following the tile at 0.10 is
        // seamless.
        c = {40 + 135 * w, 130 - 60 * w};
    } else {
        c = f.tile;
    }
    f.pointer = toward(c, {35, 20}, ease(p, 0.76, 0.90));
    f.pressed = p >= 0.10 && p < 0.62;
    return f;
}

double MenuGeo::itemY(int row)
{
    static constexpr double gaps[4] = {0, 2, 3, 4};
    // The clamp also keeps the index inside `gaps`. Row 2, for example, is at 5 + 38 + 4.5 + 3 =
    // 50.5.
    const int r = std::clamp(row, 0, 3);
    return 5 + 19 * r + (r >= 1 ? 4.5 : 0) + gaps[r];
}

MenuFrame menu(double t, bool reduceMotion) { return menuAt(reduceMotion ? 0.86 : phase(t, kMenuCycle)); }

MenuFrame menuAt(double p)
{
    MenuFrame f;
    f.p = p;
    f.side = 76 + 58 * backOut(ease(p, 0.32, 0.44));
    f.liquid = ease(p, 0.78, 0.86);
    const double m1 = ease(p, 0.06, 0.10) * (1 - ease(p, 0.30, 0.33));
    const double m2 = ease(p, 0.54, 0.58) * (1 - ease(p, 0.76, 0.79));
    // The two menus' windows do not overlap (the first has closed by 0.33, the second opens at
    // 0.54), so the larger value is the open one, and the anchor can change at 0.45 while neither
    // shows.
    f.menu = std::max(m1, m2);
    const QPointF first(-158, -26), second(-114, 14);
    f.anchor = p < 0.45 ? first : second;
    // Once m2 has faded near 0.79 the first menu's values come back, unseen because f.menu is then
    // at most 0.01.
    if (m2 > 0.01) {
        f.glassMenu = true;
        if (ease(p, 0.62, 0.64) > 0.5)
            f.highlight = 2;
        if (ease(p, 0.70, 0.72) > 0.5)
            f.subHighlight = 2;
        f.showsSub = ease(p, 0.62, 0.64);
        f.subRow = 2;
    } else {
        if (ease(p, 0.14, 0.16) > 0.5)
            f.highlight = 1;
        if (ease(p, 0.24, 0.26) > 0.5)
            f.subHighlight = 2;
        f.showsSub = ease(p, 0.14, 0.16);
        f.subRow = 1;
    }
    f.pressed = bump(p, 0.045, 0.07) > 0.2 || bump(p, 0.235, 0.26) > 0.2 || bump(p, 0.515, 0.54) > 0.2
        || bump(p, 0.705, 0.73) > 0.2;
    struct Move {
        double a, b;
        QPointF target;
    };
    // In time order: a leg starts from wherever the ones before it left the pointer, and gaps
    // between windows are pauses. The first and fifth arrive before the presses at 0.045 and 0.515
    // have faded, so times here and in `pressed` and `starts` belong together.
    const Move moves[] = {
        {0, 0.05, first},
        {0.10, 0.14, first + QPointF(40, 40)},
        {0.16, 0.19, first + QPointF(160, 40)},
        {0.19, 0.23, first + QPointF(192, 76.25)},
        {0.44, 0.52, second},
        {0.58, 0.62, second + QPointF(40, 60)},
        {0.64, 0.66, second + QPointF(160, 60)},
        {0.66, 0.70, second + QPointF(192, 96.25)},
        {0.84, 0.94, {80, 120}},
    };
    QPointF c(60, 120);
    for (const Move& m : moves)
        c = toward(c, m.target, ease(p, m.a, m.b));
    f.pointer = c;
    f.pointerOpacity = 1 - ease(p, 0.95, 1.0);
    f.captionLiquid = f.liquid > 0.5;
    // The caption's words change at p 0.82, when the second showing has only reached about 0.17
    // opacity.
    f.captionOpacity = std::max(bump(p, 0.36, 0.52), bump(p, 0.80, 0.94));
    const double starts[2] = {0.045, 0.515};
    for (size_t i = 0; i < 2; ++i)
        f.ripple[i] = p >= starts[i] ? ease(p, starts[i], starts[i] + 0.06) : -1;
    return f;
}

StacksFrame stacks(double t, bool reduceMotion) { return stacksAt(reduceMotion ? 0.62 : phase(t, kStacksCycle)); }

StacksFrame stacksAt(double p)
{
    StacksFrame f;
    f.p = p;
    auto w = [p](double a, double b) { return ease(p, a, b); };
    f.lift = w(0.08, 0.12);
    f.drag = w(0.12, 0.38);
    f.merge = w(0.40, 0.50);
    const double fade = w(0.90, 0.98);
    f.flip = w(0.56, 0.66) * (1 - w(0.78, 0.86));
    f.glow = std::sin(pi * w(0.26, 0.46));
    f.extras = f.merge * (1 - fade);
    const double D = f.drag;
    f.path = bezier({150, -48}, {60, -110}, {-40, 10}, D);
    // The path has reached {-40, 10} by 0.38 and merge is still 0 at 0.40, so the change of
    // formula does not show; the tile then sinks 7 points into the stack.
    f.drop = p < 0.40 ? f.path : QPointF(-40, 10 + 7 * f.merge);
    if (p < 0.08) {
        // Arrives at {178, -36}, the tile's start plus the {28, 12} grip offset that the drag
        // keeps.
        f.pointer = QPointF(230, 110) + w(0, 0.08) * QPointF(-52, -146);
    } else if (p < 0.40) {
        f.pointer = f.drop + QPointF(28, 12);
    } else if (p < 0.66) {
        const QPointF q = f.drop + QPointF(28, 12);
        // Merge is 1 from 0.50, so the pointer waits at {70, 120} until 0.66, faded out between
        // 0.52 and 0.64. The next branch ends at {-104, 10}, where the last one begins.
        f.pointer = q + (QPointF(70, 120) - q) * f.merge;
    } else if (p < 0.80) {
        f.pointer = QPointF(70, 120) + w(0.66, 0.74) * QPointF(-174, -110);
    } else {
        const double e = w(0.80, 0.90);
        f.pointer = {-104 - 46 * e, 10 + 100 * e};
    }
    f.pressed = (p >= 0.10 && p < 0.40) || (p >= 0.75 && p < 0.79);
    f.pointerOpacity = w(0, 0.04) * (1 - w(0.48, 0.52)) + w(0.64, 0.68) * (1 - w(0.88, 0.93));
    f.droppedOpacity = p < 0.40 ? 0 : 1 - f.merge;
    f.droppedContent = 1 - w(0.40, 0.43);
    f.droppedScale = 1 - 0.08 * f.merge;
    f.stackScale = 1 + 0.03 * std::sin(pi * w(0.40, 0.52));
    f.arrows = f.extras * w(0.64, 0.70);
    f.badgeScale = 0.8 + 0.2 * backOut(w(0.44, 0.54));
    const double L = f.lift;
    f.draggedScale = (1 + 0.05 * L * (1 - 0.6 * D)) * (p < 0.40 ? 1 : 0.9 + 0.1 * w(0.92, 1.0));
    f.draggedRotation = -4 * L * std::sin(pi * D);
    f.shadowOpacity = 0.18 + 0.2 * L;
    f.shadowRadius = 6 + 8 * L;
    f.shadowY = 4 + 5 * L;
    // At 0.40 the dropped tile takes over at the same spot, and this one returns to its origin
    // unseen, fading in again from 0.92.
    f.dragged = p < 0.40 ? f.path : QPointF(150, -48);
    f.draggedOpacity = p < 0.40 ? 1 : w(0.92, 1.0);
    f.trackpad = w(0.50, 0.54) * (1 - w(0.70, 0.74));
    // Shares the window of the first flip, 0.56 to 0.66, so the fingers and the cards move as one.
    f.fingers = 18 - 36 * w(0.56, 0.66);
    f.fingerOpacity = std::sin(pi * w(0.54, 0.70));
    f.clickRing = smooth(clamp01((p - 0.75) / 0.08));
    return f;
}

int looksPicked(double t, bool reduceMotion)
{
    if (reduceMotion || !std::isfinite(t))
        return 4;
    // The wrap to six is done on doubles, so a huge time cannot overflow the int. A time of 10 s
    // gives 6.25, floored to 6, which is look 0 again.
    const double index = std::fmod(std::floor(std::max(0.0, t) / kLookHold), 6.0);
    return int(index);
}

LooksPick looksPick(double t, bool reduceMotion)
{
    LooksPick pick;
    pick.picked = looksPicked(t, reduceMotion);
    pick.previous = pick.picked;
    if (reduceMotion || !std::isfinite(t) || t < kLookHold)
        return pick; // the first pick, and the still one, come without a move
    // Adding 5 steps back by one without going negative: look 0 follows look 5.
    pick.previous = (pick.picked + 5) % 6;
    pick.progress = UI::Curve::spring(0.4, 0.75).at(std::fmod(t, kLookHold));
    return pick;
}

PopIn popIn(double seconds, double delay, bool reduceMotion)
{
    if (reduceMotion)
        return {};
    const double v = UI::springProgress(seconds - delay, 0.55, 0.72);
    // The scale takes the spring's raw value, so an overshoot shows as a slight swell, while the
    // opacity is held within 0 and 1.
    return {0.7 + 0.3 * v, clamp01(v)};
}

} // namespace qv::GuideFrames
