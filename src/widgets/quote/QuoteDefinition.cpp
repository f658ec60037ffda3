// What the "quote" kind is: its catalogue metadata, traits and views.

#include "widgets/quote/QuoteWidget.h"

#include "settings/Localization.h"
#include "widgets/quote/QuoteBadge.h"
#include "widgets/quote/QuoteOptions.h"
#include "widgets/quote/QuoteSettingsView.h"
#include "widgets/quote/QuoteView.h"

namespace qv {

// Built on the first call and shared by reference afterwards; kind has to be initialised by then,
// as the name key is made from it.
const WidgetMetadata& QuoteWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Quote")),
        .symbol = QStringLiteral("quote.opening"),
        .allowedSizes = {S::wide, S::large, S::banner},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Builds a fresh value on each call, unlike the metadata and the definition, which are kept in
// statics.
WidgetTraits QuoteWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::nothing, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 3;
    t.catalogPlace = 260;
    t.badge = quoteBadge();
    // The user's own lines belong to one copy.
    t.contentKeys = {QuoteOptions::own().key};
    t.showcases = {
        {.showcase = Showcase::glassHero, .order = 23, .size = WidgetSize::large, .at = {10, 4}},
    };
    // The same schema that holds the options the tile and its settings read, so keys and defaults
    // have one source.
    t.options = QuoteOptions::declared();
    return t;
}

// The factories capture nothing and make a new view on each call. Neither passes a parent, so the
// caller takes over the view's lifetime.
const WidgetDefinition& QuoteWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new QuoteView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new QuoteSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
