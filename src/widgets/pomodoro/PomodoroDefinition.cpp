// What the "pomodoro" kind is: its catalogue metadata and its traits.

#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/pomodoro/PomodoroOptions.h"

#include "settings/Localization.h"
#include "widgets/pomodoro/PomodoroBadge.h"
#include "widgets/pomodoro/PomodoroEngine.h"

namespace qv {

// metadata() reads this on its first call, so that call has to come after this file's globals are
// set up.
const QString PomodoroWidget::kind = QStringLiteral("pomodoro");

// Built on the first call and shared from then on, so L() runs just once for the name. The default
// size has to stay among the allowed ones.
const WidgetMetadata& PomodoroWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Pomodoro")),
        .symbol = QStringLiteral("timer"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a fresh value on each call, so a caller may change its copy
// without touching another's.
WidgetTraits PomodoroWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::nothing};
    t.maxInstances = 2;
    // Taken from the engine's constants, so a key renamed there carries over here. The end time is
    // listed here and also named as runningUntilKey below.
    t.contentKeys = {PomodoroEngine::phaseKey, PomodoroEngine::doneKey, PomodoroEngine::endsKey,
                     PomodoroEngine::leftKey};
    t.stackCue = StackCue::timer;
    t.runningUntilKey = PomodoroEngine::endsKey;
    t.takesRunCommands = true;
    t.absentNote = WidgetTraits::Text::ownKey(QStringLiteral("Put a Pomodoro widget on your desktop first."));
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 400;
    t.previewSize = WidgetSize::wide;
    t.badge = pomodoroBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 9, .size = WidgetSize::small, .at = {13, 1}},
        {.showcase = Showcase::glassHero, .order = 20, .size = WidgetSize::small, .at = {6, 4}},
        {.showcase = Showcase::whatsNewRest, .order = 2, .figures = {0.21, 0.00}},
    };
    t.options = PomodoroOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.timer.click"), QStringLiteral("Start, pause and reset right on the widget.")},
    };
    // Two clicks on a wide tile: the first sets "_run" to "1" and holds for 2.4, the second blanks
    // "_run", moves "_phase" to "shortBreak", sets "_done" to "1" and holds for 1.4. These keys
    // are plain literals, not tied to the engine's constants, so a renamed key has to be changed
    // here by hand. Both beats carry step 0, matching the single entry in guideSteps.
    t.film = D{.size = WidgetSize::wide, .beats = {
        B{.at = {0.703, 0.655}, .anchors = {QStringLiteral("play")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("1")}}}, .hold = 2.4},
        B{.at = {0.857, 0.655}, .anchors = {QStringLiteral("skip")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("")}, {QStringLiteral("_phase"), QStringLiteral("shortBreak")}, {QStringLiteral("_done"), QStringLiteral("1")}}}, .hold = 1.4},
    }};
    return t;
}

} // namespace qv
