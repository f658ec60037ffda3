/*
 * Declares the companion's options, each built on first use and then shared as a constant.
 * declared gathers them into the schema that the widget's traits hand on, so a new option needs a
 * place in that list as well as its own function. Keys and values are the texts that settings are
 * stored under, so renaming one leaves entries already stored unmatched.
 */
#include "widgets/companion/CompanionOptions.h"

#include "widgets/companion/CompanionWidget.h"

namespace qv {

namespace {

// Makes an on/off option stored as "1" or "0"; `fallback` has to be one of these. The arguments
// are read as Latin-1, so characters beyond it would come out wrong.
WidgetOption companionSwitch(const char* key, const char* fallback, const char* labelKey, const char* label)
{
    return WidgetOption{
        .key = QString::fromLatin1(key),
        .fallback = QString::fromLatin1(fallback),
        .values = {{QStringLiteral("1"), QStringLiteral("common.on"), QStringLiteral("On")},
                   {QStringLiteral("0"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        .labelKey = QString::fromLatin1(labelKey),
        .label = QString::fromLatin1(label),
    };
}

} // namespace

const WidgetOption& CompanionOptions::species()
{
    // The lambda fills in the values before the option becomes constant. They come from
    // allSpecies, so a species added there appears here too, with a text key made from its raw
    // value: "cat" gives "companion.cat".
    static const WidgetOption option = [] {
        WidgetOption o{.key = QStringLiteral("species"),
                       .fallback = QStringLiteral("cat"),
                       .labelKey = QStringLiteral("companion.species"),
                       .label = QStringLiteral("Animal")};
        for (CompanionWidget::Species s : CompanionWidget::allSpecies())
            o.values.append({CompanionWidget::rawValue(s), QStringLiteral("companion.") + CompanionWidget::rawValue(s),
                             CompanionWidget::title(s)});
        return o;
    }();
    return option;
}

const WidgetOption& CompanionOptions::accessory()
{
    // The fallback is itself a listed value, so a missing entry means the same as choosing None.
    static const WidgetOption option{
        .key = QStringLiteral("acc"),
        .fallback = QStringLiteral("none"),
        .values = {{QStringLiteral("none"), QStringLiteral("companion.acc.none"), QStringLiteral("None")},
                   {QStringLiteral("bow"), QStringLiteral("companion.acc.bow"), QStringLiteral("Bow")},
                   {QStringLiteral("hat"), QStringLiteral("companion.acc.hat"), QStringLiteral("Party hat")},
                   {QStringLiteral("glasses"), QStringLiteral("companion.acc.glasses"), QStringLiteral("Glasses")}},
        .labelKey = QStringLiteral("companion.accessory"),
        .label = QStringLiteral("Accessory"),
    };
    return option;
}

const WidgetOption& CompanionOptions::name()
{
    // Takes free text, so it sets a type where the other options list their values.
    static const WidgetOption option{.key = QStringLiteral("name"),
                                     .labelKey = QStringLiteral("companion.name"),
                                     .label = QStringLiteral("Name"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& CompanionOptions::night()
{
    static const WidgetOption option = companionSwitch("night", "1", "companion.night", "Sleeps at night");
    return option;
}

const WidgetOption& CompanionOptions::hunger()
{
    static const WidgetOption option = companionSwitch("hunger", "1", "companion.hunger", "Gets hungry after a while");
    return option;
}

const WidgetOption& CompanionOptions::growth()
{
    // Off when nothing is stored, whereas the traits give a new copy "1": a copy without the entry
    // does not grow.
    static const WidgetOption option = companionSwitch("growth", "0", "companion.growth", "Grow with Focus");
    return option;
}

const WidgetSchema& CompanionOptions::declared()
{
    // Calling the functions here builds each option before the schema needs it, whichever is asked
    // for first.
    static const WidgetSchema schema(CompanionWidget::kind,
                                     {species(), accessory(), name(), night(), hunger(), growth()});
    return schema;
}

} // namespace qv
