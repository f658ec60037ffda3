// What the "textdiff" kind is: its catalogue metadata and its traits.

#include "widgets/textdiff/TextDiffWidget.h"

#include "settings/Localization.h"
#include "widgets/textdiff/TextDiffBadge.h"
#include "widgets/textdiff/TextDiffOptions.h"

namespace qv {

// metadata() and TextDiffOptions::declared() read this string while building their own statics.
// Both do so inside functions, so neither may be called while another file's globals are still
// being initialised.
const QString TextDiffWidget::kind = QStringLiteral("textdiff");

const WidgetMetadata& TextDiffWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and shared afterwards, so the name looked up through L stays as it
    // was at that moment.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Text Compare")),
        .symbol = QStringLiteral("plus.forwardslash.minus"),
        .allowedSizes = {S::grand, S::extraLarge},
        .defaultSize = S::grand,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits TextDiffWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::pastedText, P::Destination::nowhere, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.textdiff"), QStringLiteral("Shows the texts you compare.")};
    t.offLockGallery = true;
    t.takesTyping = true;
    t.typingNote = WidgetTraits::Text{QStringLiteral("widget.action.notForTyping.text"),
                                      QStringLiteral("This widget is typed into, so a click has to reach the text itself.")};
    // Laid out at the larger size instead of scaled, so the wide layout has room.
    t.fixedFrames.insert(WidgetSize::extraLarge, QSizeF(420, 312));
    t.catalogPlace = 450;
    t.badge = textdiffBadge();
    t.showcases = {
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("textdiff226")},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("textdiff226"), .size = WidgetSize::grand},
    };
    // Hands over the schema that also holds the underscore seeds, so the film below can set them
    // like ordinary settings.
    t.options = TextDiffOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats point into this list by position (.step = 0, 1, 2), so reordering or
    // inserting a step means renumbering the beats.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.textdiff.click"), QStringLiteral("Paste a text into each side, or compare the last two things you copied.")},
        {G::type, QStringLiteral("interact.textdiff.type"), QStringLiteral("Click into a side and type or correct the text.")},
        {G::scroll, QStringLiteral("interact.textdiff.scroll"), QStringLiteral("Move through the differences.")},
    };
    // The film opens with "_empty" set to "1", which makes the view show two empty sides. The
    // first beat writes "" to it, which the view reads as not set, so the sample texts appear. The
    // second adds " 2027" to the original's first line through "_typed", and the third moves the
    // first result row from 1 to 4 through "_offset". The anchor "lastTwo" is the name the view
    // gives that button.
    t.film = D{.size = WidgetSize::grand, .settings = {{QStringLiteral("_empty"), QStringLiteral("1")}}, .beats = {
        B{.at = {0.8, 0.08}, .anchors = {QStringLiteral("lastTwo")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_empty"), QStringLiteral("")}}}, .hold = 1.1},
        B{.at = {0.3, 0.245}, .gesture = G::type, .step = 1, .frames = D::typing(QStringLiteral("_typed"), QStringLiteral(" 2027")), .gap = 0.22, .hold = 1},
        B{.at = {0.5, 0.75}, .gesture = G::scroll, .step = 2, .frames = D::seq(QStringLiteral("_offset"), QList<int>{1, 2, 3, 4}), .gap = 0.4, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
