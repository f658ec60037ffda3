// What the "stopwatch" kind is: its catalogue metadata and its traits.

#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include "settings/Localization.h"
#include "widgets/stopwatch/StopwatchBadge.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

namespace qv {

// Initialised with the other globals, in no fixed order across files: metadata() and traits() must
// not be called from another file's static initialiser.
const QString StopwatchWidget::kind = QStringLiteral("stopwatch");

const WidgetMetadata& StopwatchWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, so the display name is looked up in the language active then.
    // The cadence is never because nothing is fetched: the time shown follows from the engine's
    // anchor and clock.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Stopwatch")),
        .symbol = QStringLiteral("stopwatch"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::small,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits StopwatchWidget::traits()
{
    // Assembled anew and returned by value on each call, unlike the metadata.
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::typed};
    // The keys that StopwatchEngine::persist() and StopwatchLapBook::forEdit() write, including
    // the one for a book set aside. A new key saved there belongs in this list too.
    t.contentKeys = {StopwatchEngine::swAnchorKey, StopwatchEngine::swAccKey, StopwatchEngine::swLapsKey,
                     StopwatchEngine::swDroppedKey, StopwatchLapBook::key, StopwatchLapBook::unreadableKey};
    t.showsOnLockScreen = true;
    // The engine's constructor registers the handler for these commands, which ends in toggle() or
    // reset().
    t.takesRunCommands = true;
    t.absentNote = WidgetTraits::Text::ownKey(QStringLiteral("Put a Stopwatch widget on your desktop first."));
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 390;
    t.previewSize = WidgetSize::small;
    t.badge = stopwatchBadge();
    t.controlledByDefault = true;
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::glassHero, .order = 25, .size = WidgetSize::wide, .at = {0, 5}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("smarter"), .size = WidgetSize::large},
    };
    t.options = StopwatchOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.timer.click"), QStringLiteral("Start, pause and reset right on the widget.")},
    };
    // The seeds are what the engine reads in demo mode. "_run" set to "1" counts as running
    // because running() only tests for text that is not empty; "_elapsed" set to "3.2" becomes
    // accumulated() and reads 00:03 and .20. The time stands still within a beat, so each new
    // state needs a beat of its own.
    t.film = D{.size = WidgetSize::small, .beats = {
        B{.at = {0.39, 0.58}, .anchors = {QStringLiteral("start")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("1")}}}, .hold = 2.2},
        B{.at = {0.39, 0.58}, .anchors = {QStringLiteral("start")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_run"), QStringLiteral("")}, {QStringLiteral("_elapsed"), QStringLiteral("3.2")}}}, .hold = 0.9},
        B{.at = {0.3, 0.58}, .anchors = {QStringLiteral("reset")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_elapsed"), QStringLiteral("")}}}, .hold = 1},
    }};
    return t;
}

} // namespace qv
