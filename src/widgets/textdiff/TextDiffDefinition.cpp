// What the "textdiff" kind is: its catalogue metadata and its traits.

#include "widgets/textdiff/TextDiffWidget.h"

#include "settings/Localization.h"
#include "widgets/textdiff/TextDiffBadge.h"
#include "widgets/textdiff/TextDiffOptions.h"

namespace qv {

const QString TextDiffWidget::kind = QStringLiteral("textdiff");

const WidgetMetadata& TextDiffWidget::metadata()
{
    using S = WidgetSize;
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
    t.options = TextDiffOptions::declared();
    return t;
}

} // namespace qv
