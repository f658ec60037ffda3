// What the "clipboard" kind is: its catalogue metadata and its traits.

#include "widgets/clipboard/ClipboardWidget.h"

#include "settings/Localization.h"
#include "widgets/clipboard/ClipboardBadge.h"
#include "widgets/clipboard/ClipboardOptions.h"

namespace qv {

// Filled during static initialisation. metadata() and ClipboardOptions::declared() copy it into
// function-local statics, so their first call must come after that.
const QString ClipboardWidget::kind = QStringLiteral("clipboard");

// The table is built on the first call and the same object is returned from then on, so the name
// passed through L is evaluated once.
const WidgetMetadata& ClipboardWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Clipboard")),
        .symbol = QStringLiteral("doc.on.clipboard"),
        .allowedSizes = {S::wide, S::tall, S::large},
        .defaultSize = S::tall,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on each call, so what a caller changes stays in its
// own copy.
WidgetTraits ClipboardWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::clipboard, P::Destination::nowhere, P::Permission::none};
    // Passwords end up on the clipboard: off the lock screen unless the user shows it.
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.clipboard"),
                                          QStringLiteral("Shows what you last copied, and that is where passwords end up.")};
    t.recordsClipboard = true;
    t.catalogPlace = 440;
    t.badge = clipboardBadge();
    t.showcases = {
        {.showcase = Showcase::glassHero, .order = 30, .size = WidgetSize::wide, .at = {8, 5}},
        {.showcase = Showcase::sidebarFavourites, .order = 6},
    };
    // The schema holds just the two seeds that the film's frames below set; the keys there must
    // match the ones it declares.
    t.options = ClipboardOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.clipboard.click"), QStringLiteral("A click copies an entry again.")},
    };
    // One beat clicks "entry-2", the id ClipboardView gives its third row, as rows count from 0.
    // The first frame sets "_copied" to 2 and marks that sample; the second sets "_top" to 2 and
    // has it at the front, without the mark.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.638}, .anchors = {QStringLiteral("entry-2")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_copied"), QStringLiteral("2")}}, W{{QStringLiteral("_top"), QStringLiteral("2")}}}, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
