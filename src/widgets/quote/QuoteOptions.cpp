/*
 * Declares the quote tile's stored options and the schema that gathers them, each built on first
 * use and returned by reference. The tile and the settings view take keys, defaults and labels
 * from here, so reading and editing use the same definitions.
 */
#include "widgets/quote/QuoteOptions.h"

#include "widgets/quote/QuoteWidget.h"

namespace qv {

// Each value gives its stored text, then a label key and an English label. The text "own" has to
// equal QuoteWidget::rawValue for that collection, as the settings view compares the two.
const WidgetOption& QuoteOptions::collection()
{
    static const WidgetOption option{
        .key = QStringLiteral("collection"),
        .fallback = QStringLiteral("stoic"),
        .values = {{QStringLiteral("stoic"), QStringLiteral("quote.stoic"), QStringLiteral("Stoic")},
                   {QStringLiteral("focus"), QStringLiteral("quote.focus"), QStringLiteral("Focus")},
                   {QStringLiteral("wonder"), QStringLiteral("quote.wonder"), QStringLiteral("Wonder")},
                   {QStringLiteral("own"), QStringLiteral("quote.own"), QStringLiteral("My own")}},
        .labelKey = QStringLiteral("quote.collection"),
        .label = QStringLiteral("Collection"),
    };
    return option;
}

// The value shown as "On click" is stored as "launch", so its label can change without touching
// saved choices.
const WidgetOption& QuoteOptions::cadence()
{
    static const WidgetOption option{
        .key = QStringLiteral("cadence"),
        .fallback = QStringLiteral("daily"),
        .values = {{QStringLiteral("daily"), QStringLiteral("quote.daily"), QStringLiteral("Daily")},
                   {QStringLiteral("hourly"), QStringLiteral("quote.hourly"), QStringLiteral("Hourly")},
                   {QStringLiteral("launch"), QStringLiteral("quote.launch"), QStringLiteral("On click")}},
        .labelKey = QStringLiteral("quote.cadence"),
        .label = QStringLiteral("Changes"),
    };
    return option;
}

// Shares its name with a value of the collection option: that value selects the user's list, while
// this option holds its text.
const WidgetOption& QuoteOptions::own()
{
    static const WidgetOption option{.key = QStringLiteral("own"),
                                     .labelKey = QStringLiteral("quote.own"),
                                     .label = QStringLiteral("My own"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& QuoteOptions::declared()
{
    static const WidgetSchema schema(QuoteWidget::kind, {collection(), cadence(), own()});
    return schema;
}

} // namespace qv
