#pragma once

#include <QList>
#include <QString>

namespace qv {

// The lock-screen intro without its views: the five pages' texts, the
// buttons each page shows, and the phase of each page's scene at a time.
// Scenes are pure functions of t (seconds since 1 January 2001); still mode
// (reduce motion, or a picture) gives each scene its fixed still value.
namespace LockIntroPages {

inline constexpr int count = 5;

// Any index into 0…4.
int clamp(int page);

struct Text {
    QString title;
    QString body;
};
Text text(int page);

enum class Button { notNow, back, next, takeALook };
// Left to right; the last one is the main button, bound to Return.
QList<Button> buttons(int page);
QString label(Button button);

// Scene 0: the tiles slide in and fade in over 1.4 s of every 6 s (1 at rest).
double overview(double t, bool still);
// Scene 1: the rings breathe between 0 and 1 (0.5 in still mode).
double keptPulse(double t, bool still);
// Scene 2: the note is hidden for 1.8 s and shown for 1.8 s in turn.
bool privacyHidden(double t, bool still);
// Scene 3: the battery tile drops into place over 1.2 s of every 4.5 s.
double grid(double t, bool still);
// Scene 2, as drawn: how hidden the note looks, 1 hidden (blurred 9 points, at
// opacity 0.55) to 0 shown, easing in and out over 0.5 s after each turn.
double privacyVeil(double t, bool still);
// Scene 4: five steps of 0.7 s; from step 3 on the padlock is closed.
int switchStep(double t, bool still);
// Scene 4, as drawn: how closed the padlock looks, 0 open to 1 closed, by a
// spring of response 0.3 s and damping 0.6 after each turn (it overshoots).
double padlockClosing(double t, bool still);
// Scene 4, as drawn: the tiles' opacity, 0.25 while open and 1 while closed,
// easing out over 0.4 s after each turn.
double switchTiles(double t, bool still);

} // namespace LockIntroPages
} // namespace qv
