// What the "stickynote" kind is: its catalogue metadata and its traits.

#include "widgets/stickynote/StickyNoteWidget.h"

#include "model/StickyNotes.h"
#include "settings/Localization.h"
#include "widgets/stickynote/StickyNoteBadge.h"
#include "widgets/stickynote/StickyNoteOptions.h"

namespace qv {

const QString StickyNoteWidget::kind = QStringLiteral("stickynote");

// Built on the first call and kept, so the display name is the one L() returned then. It reads
// kind, a namespace-level object, and so must not be called before that has been initialised.
const WidgetMetadata& StickyNoteWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Sticky Note")),
        .symbol = QStringLiteral("note.text"),
        .allowedSizes = {S::small, S::wide, S::large, S::tall, S::wideTall, S::huge},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on each call, so a caller may change its copy without
// affecting others.
WidgetTraits StickyNoteWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::typed, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 5;
    // Names the settings that hold the user's notes: the fixed keys here, plus one key per
    // possible page from the loop below. A new setting that stores note content belongs in this
    // set too.
    t.contentKeys = {QStringLiteral("text"), QStringLiteral("noteCount"), QStringLiteral("activeNote")};
    for (int i = 0; i < StickyNotes::maxNotes; ++i)
        t.contentKeys.insert(StickyNotes::key(i));
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.note"), QStringLiteral("Shows what you wrote on it.")};
    t.noteLooks = true;
    t.takesTyping = true;
    t.catalogPlace = 250;
    t.badge = stickynoteBadge();
    // The look entries use the raw values that the settings view offers: paper, frosted and clear.
    // The three scene entries tagged "looks" run in order 0, 1, 2, with the second figure counting
    // along with them. Only the frosted one also sets a colour.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("wishes224"), .size = WidgetSize::large, .figures = {0.8, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("looks"), .size = WidgetSize::large, .settings = {{QStringLiteral("look"), QStringLiteral("paper")}}, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("looks"), .size = WidgetSize::large, .settings = {{QStringLiteral("look"), QStringLiteral("frosted")}, {QStringLiteral("color"), QStringLiteral("blue")}}, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("looks"), .size = WidgetSize::large, .settings = {{QStringLiteral("look"), QStringLiteral("clear")}}, .figures = {1, 2}},
        {.showcase = Showcase::glassHero, .order = 10, .size = WidgetSize::large, .at = {0, 2}},
        {.showcase = Showcase::lockSamples, .order = 4, .size = WidgetSize::large},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("private")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("looks")},
    };
    t.options = StickyNoteOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::type, QStringLiteral("interact.sticky.type"), QStringLiteral("Click the note and write on it.")},
    };
    // The first beat clicks the note and sets "_typing"; the second types at the same point
    // through "_text". Both keys have to match the seeds declared in StickyNoteOptions. Both beats
    // use step 0, the index of the single guide step above.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.45, 0.4}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_typing"), QStringLiteral("1")}}}, .hold = 0.3},
        B{.at = {0.45, 0.4}, .gesture = G::type, .step = 0, .frames = D::typing(QStringLiteral("_text"), L(QStringLiteral("reminders.mock.4"), QStringLiteral("Water the plants")), L(QStringLiteral("sticky.sample"), QStringLiteral("Buy oat milk • Call mom • Ship the build 🚀")) + QStringLiteral(" • ")), .gap = 0.09, .hold = 1.3},
    }};
    return t;
}

} // namespace qv
