/*
 * Declares the settings a user can change and the underscore seeds a film writes, and joins them
 * into one schema. Each option is a function-local static, built on first use and returned by
 * reference, so the settings view, the tile and the schema read the same definition. declared()
 * takes them in a fixed order and registers them under the widget's kind.
 */
#include "widgets/textdiff/TextDiffOptions.h"

#include "widgets/textdiff/TextDiffWidget.h"

namespace qv {

namespace textdiffoptions {

// An on/off choice stored as words instead of a boolean: "ignore" is on and "compare" is off. The
// settings toggle reads and writes exactly these two words, so they have to change together.
WidgetOption ignoring(const char* key, const char* labelKey, const char* label)
{
    return WidgetOption{QString::fromLatin1(key),
                        QStringLiteral("compare"),
                        {{QStringLiteral("compare"), QStringLiteral("common.off"), QStringLiteral("Off")},
                         {QStringLiteral("ignore"), QStringLiteral("common.on"), QStringLiteral("On")}},
                        std::nullopt,
                        std::nullopt,
                        QString::fromLatin1(labelKey),
                        QString::fromLatin1(label)};
}

// A seed has no list of values and no default here. The tile's view treats a missing or empty text
// seed as not set.
WidgetOption seed(const char* key, const char* label, WidgetOptionType type = WidgetOptionType::text)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = type};
}

} // namespace textdiffoptions

const WidgetOption& TextDiffOptions::show()
{
    // The value "changes" is also compared literally in the settings view, so renaming it here
    // alone would leave the selector stuck on "all".
    static const WidgetOption option{
        QStringLiteral("show"),
        QStringLiteral("all"),
        {{QStringLiteral("all"), QStringLiteral("textdiff.show.all"), QStringLiteral("All lines")},
         {QStringLiteral("changes"), QStringLiteral("textdiff.show.changes"), QStringLiteral("Only changes")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("textdiff.show"),
        QStringLiteral("Show"),
    };
    return option;
}

const WidgetOption& TextDiffOptions::ignoreCase()
{
    static const WidgetOption o = textdiffoptions::ignoring("case", "textdiff.ignoreCase", "Ignore upper and lower case");
    return o;
}

const WidgetOption& TextDiffOptions::ignoreSpaces()
{
    static const WidgetOption o = textdiffoptions::ignoring("trim", "textdiff.ignoreSpaces", "Ignore spaces at line ends");
    return o;
}

const WidgetOption& TextDiffOptions::emptySeed()
{
    static const WidgetOption o = textdiffoptions::seed("_empty", "Both sides empty in a film");
    return o;
}

const WidgetOption& TextDiffOptions::typedSeed()
{
    static const WidgetOption o = textdiffoptions::seed("_typed", "Text a film types");
    return o;
}

const WidgetOption& TextDiffOptions::offsetSeed()
{
    // A whole number, unlike the other seeds, because the view reads it through wholeNumber() as a
    // row index.
    static const WidgetOption o = textdiffoptions::seed("_offset", "First result row in a film", WidgetOptionType::wholeNumber);
    return o;
}

const WidgetOption& TextDiffOptions::pressSeed()
{
    static const WidgetOption o = textdiffoptions::seed("_press", "Control a film presses");
    return o;
}

const WidgetSchema& TextDiffOptions::declared()
{
    // Reads TextDiffWidget::kind at the first call, so that string has to be initialised by then.
    static const WidgetSchema schema(TextDiffWidget::kind, {show(), ignoreCase(), ignoreSpaces(), emptySeed(), typedSeed(),
                                                             offsetSeed(), pressSeed()});
    return schema;
}

} // namespace qv
