/*
 * Supplies the intro's page texts and buttons, and the values that drive its looping scenes. Each
 * scene function computes its value from the time in seconds and a still flag alone, keeping no
 * state, so frames may be asked for in any order. With still set, the time is ignored and a fixed
 * pose comes back. The padlock and tile values both follow the step counter in switchStep, which
 * keeps them in time with each other.
 */
#include "LockIntroPages.h"

#include "settings/Localization.h"
#include "ui/kit/Tween.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace qv::LockIntroPages {

namespace {

double easeOutCubic(double e) { return 1 - std::pow(1 - e, 3); }

// t mod m for t ≥ 0; a time that is not finite or before the reference counts as 0.
double cycle(double t, double m)
{
    if (!std::isfinite(t) || t < 0)
        return 0;
    return std::fmod(t, m);
}

} // namespace

// Page numbers out of range land on the nearest end, so -1 reads as page 0.
int clamp(int page) { return std::clamp(page, 0, count - 1); }

Text text(int page)
{
    // Whatever clamp lets through above 3 takes the default branch, so every page number yields a
    // text.
    switch (clamp(page)) {
    case 0:
        return {L(QStringLiteral("lsintro.1.title"), QStringLiteral("Your widgets, arranged for the lock screen")),
                L(QStringLiteral("lsintro.1.body"),
                  QStringLiteral("Weather, your battery, the next appointment: arranged the way a locked screen would "
                                 "show them, and shown full screen and in pictures."))};
    case 1:
        return {L(QStringLiteral("lsintro.2.title"), QStringLiteral("The clock and the password field keep their space")),
                L(QStringLiteral("lsintro.2.body"),
                  QStringLiteral("The areas where a lock screen draws its clock and its password field stay free. The "
                                 "widgets take no input at all, so nothing stands in the way of the password field."))};
    case 2:
        return {L(QStringLiteral("lsintro.3.title"), QStringLiteral("You decide what a stranger may read")),
                L(QStringLiteral("lsintro.3.body"),
                  QStringLiteral("A locked screen is the one screen someone else can read. Every widget can be shown "
                                 "or hidden there, and the ones carrying something personal start hidden."))};
    case 3:
        return {L(QStringLiteral("lsintro.4.title"), QStringLiteral("Placed on a grid, on every display")),
                L(QStringLiteral("lsintro.4.body"),
                  QStringLiteral("Drag them anywhere the lock screen does not keep for itself. They snap to a grid, "
                                 "keep their arrangement on each screen you have, and hold still unless you ask them "
                                 "not to."))};
    default:
        return {L(QStringLiteral("lsintro.5.title"), QStringLiteral("See it full screen")),
                L(QStringLiteral("lsintro.5.body"),
                  QStringLiteral("Open the full-screen preview from the Lock Screen pane, and your arrangement is "
                                 "there as a locked screen would show it."))};
    }
}

QList<Button> buttons(int page)
{
    const int p = clamp(page);
    QList<Button> list{Button::notNow};
    if (p >= 1)
        list << Button::back;
    // p counts from 0, so p + 1 == count marks the last page, where Next gives way to Take a look.
    list << (p + 1 == count ? Button::takeALook : Button::next);
    return list;
}

QString label(Button button)
{
    switch (button) {
    case Button::notNow: return L(QStringLiteral("lsintro.later"), QStringLiteral("Not now"));
    case Button::back: return L(QStringLiteral("common.back"), QStringLiteral("Back"));
    case Button::next: return L(QStringLiteral("common.next"), QStringLiteral("Next"));
    case Button::takeALook: return L(QStringLiteral("lsintro.open"), QStringLiteral("Take a look"));
    }
    // Reached only by a value outside the enumerators. Leaving out a default lets the compiler
    // warn when a new button has no label.
    return {};
}

double overview(double t, bool still)
{
    if (still)
        return 1;
    // Runs for the first 1.4 seconds of each 6-second cycle, then holds at 1 until the cycle
    // restarts from 0. At t = 0.7 the ratio is 0.5 and the result 1 - 0.5³ = 0.875. Without the
    // min the cubic would climb past 1.
    return easeOutCubic(std::min(cycle(t, 6) / 1.4, 1.0));
}

double keptPulse(double t, bool still)
{
    // Time 0 gives sin 0, so the still pose is the midpoint, 0.5. Negative times are fine here, as
    // the sine stays within range.
    const double time = still || !std::isfinite(t) ? 0 : t;
    return 0.5 + 0.5 * std::sin(2.2 * time);
}

bool privacyHidden(double t, bool still)
{
    if (still || !std::isfinite(t) || t < 0)
        return true;
    // Even 1.8-second slots are hidden and odd ones shown: t = 2 falls in slot 1, so it is shown.
    return std::fmod(std::trunc(t / 1.8), 2) == 0;
}

double grid(double t, bool still)
{
    if (still)
        return 1;
    // Same shape as overview, with a 1.2-second rise in a 4.5-second cycle.
    return easeOutCubic(std::min(cycle(t, 4.5) / 1.2, 1.0));
}

int switchStep(double t, bool still)
{
    // Step 3 is the first closed step, so the still pose shows the padlock closed.
    if (still)
        return 3;
    if (!std::isfinite(t) || t < 0)
        return 0;
    // Five steps of 0.7 seconds make a 3.5-second cycle; t = 2.5 gives trunc(3.57) = 3. sinceTurn
    // relies on these numbers, so change them together.
    return int(std::fmod(std::trunc(t / 0.7), 5));
}

double privacyVeil(double t, bool still)
{
    const double hidden = privacyHidden(t, still) ? 1 : 0;
    if (still || !std::isfinite(t) || t < 1.8)
        return hidden; // the scene's first state comes without a change
    // Time since the current slot began: t = 2 gives 0.2.
    const double since = t - std::trunc(t / 1.8) * 1.8;
    const double u = UI::Curve::easeInOut(0.5).at(since);
    // Reduces to u when hidden and to 1 - u when shown, so the veil always eases away from the
    // previous state.
    return (1 - hidden) + (2 * hidden - 1) * u;
}

namespace {

// Seconds since the padlock last turned (none before its first turn) and
// whether it is closed now.
std::optional<double> sinceTurn(double t, bool closed)
{
    // The padlock closes at step 3, 3 × 0.7 = 2.1 seconds into the cycle, and opens when the cycle
    // wraps at 3.5.
    const double c = cycle(t, 3.5);
    if (closed)
        return c - 2.1;
    return t >= 3.5 ? std::optional<double>(c) : std::nullopt;
}

} // namespace

double padlockClosing(double t, bool still)
{
    // Steps 3 and 4 are closed, 0 to 2 open; switchTiles uses the same threshold.
    const bool closed = switchStep(t, still) >= 3;
    if (still || !std::isfinite(t) || t < 0)
        return closed ? 1 : 0;
    const auto since = sinceTurn(t, closed);
    // Open during the first cycle means it has not turned yet, so there is no opening movement to
    // play.
    if (!since)
        return 0;
    const double u = UI::Curve::spring(0.3, 0.6).at(*since);
    return closed ? u : 1 - u;
}

double switchTiles(double t, bool still)
{
    const bool closed = switchStep(t, still) >= 3;
    const double to = closed ? 1 : 0.25;
    if (still || !std::isfinite(t) || t < 0)
        return to;
    const auto since = sinceTurn(t, closed);
    if (!since)
        return to;
    // The start is the other state's resting value, so tiles go from 0.25 to 1 on closing and back
    // on opening.
    const double from = closed ? 0.25 : 1;
    return from + (to - from) * UI::Curve::easeOut(0.4).at(*since);
}

} // namespace qv::LockIntroPages
