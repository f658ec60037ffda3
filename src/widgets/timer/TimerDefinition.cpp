// What the "timer" kind is: its catalogue metadata and its traits.

#include "widgets/timer/TimerWidget.h"
#include "widgets/timer/TimerOptions.h"

#include "settings/Localization.h"
#include "widgets/timer/TimerBadge.h"
#include "widgets/timer/TimerEngine.h"

namespace qv {

const QString TimerWidget::kind = QStringLiteral("timer");

const WidgetMetadata& TimerWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Timer")),
        .symbol = QStringLiteral("timer"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::small,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits TimerWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::nothing};
    t.maxInstances = 3;
    t.contentKeys = {TimerEngine::endsAtKey, TimerEngine::pausedKey};
    t.showsOnLockScreen = true;
    t.stackCue = StackCue::timer;
    t.runningUntilKey = TimerEngine::endsAtKey;
    t.takesRunCommands = true;
    t.startsWithMinutes = true;
    t.absentNote = WidgetTraits::Text::ownKey(QStringLiteral("Put a Timer widget on your desktop first."));
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 380;
    t.previewSize = WidgetSize::small;
    t.badge = timerBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("readable"), .size = WidgetSize::wide, .figures = {0.8, 1}},
        {.showcase = Showcase::glassHeroBig, .order = 8, .size = WidgetSize::large, .at = {9, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 16, .size = WidgetSize::large, .at = {12, 2}},
        {.showcase = Showcase::glassHero, .order = 16, .size = WidgetSize::large, .at = {12, 2}},
    };
    t.options = TimerOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.timer.click"), QStringLiteral("Start, pause and reset right on the widget.")},
    };
    t.film = D{.size = WidgetSize::small, .beats = {
        B{.at = {0.5, 0.61}, .anchors = {QStringLiteral("play")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("1")}}}, .hold = 2.4},
        B{.at = {0.5, 0.61}, .anchors = {QStringLiteral("play")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("")}, {QStringLiteral("_elapsed"), QStringLiteral("3.4")}}}, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
