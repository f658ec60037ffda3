/*
 * Builds the converter's option descriptors once each and hands out references to them. Every
 * accessor keeps its option in a function-local static, made on the first call, so callers share
 * one object and declared() can call the others without caring about start-up order. The key
 * strings are what lies in stored settings.
 */
#include "widgets/unitconverter/UnitConverterOptions.h"

namespace qv {

namespace {

// Builds the options a person can meet in the interface: these carry a labelKey for translation
// next to the English label. The result is returned by value and kept by the accessor's static.
WidgetOption text(const char* key, const char* labelKey, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .labelKey = QString::fromLatin1(labelKey),
                        .label = QString::fromUtf8(label), .type = WidgetOptionType::text};
}

} // namespace

// Stored under "cat", not "category"; a changed key would leave values already stored under the
// old one unread.
const WidgetOption& UnitConverterOptions::category()
{
    static const WidgetOption o = text("cat", "unit.option.category", "Category");
    return o;
}

const WidgetOption& UnitConverterOptions::from()
{
    static const WidgetOption o = text("from", "controls.fromUnit", "From unit");
    return o;
}

const WidgetOption& UnitConverterOptions::to()
{
    static const WidgetOption o = text("to", "controls.toUnit", "To unit");
    return o;
}

const WidgetOption& UnitConverterOptions::value()
{
    static const WidgetOption o = text("value", "unit.option.amount", "Amount");
    return o;
}

const WidgetOption& UnitConverterOptions::units()
{
    static const WidgetOption o = text("units", "unit.own.title", "Your own units");
    return o;
}

const WidgetOption& UnitConverterOptions::refs()
{
    static const WidgetOption o = text("refs", "unit.refs.title", "Quick reference");
    return o;
}

// The three seeds are built directly and not through text(), because they have no labelKey, only a
// fixed label.
const WidgetOption& UnitConverterOptions::categorySeed()
{
    static const WidgetOption o{.key = QStringLiteral("_category"), .label = QStringLiteral("Category shown"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& UnitConverterOptions::amountSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_amount"), .label = QStringLiteral("Amount shown"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& UnitConverterOptions::typingSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_typing"), .label = QStringLiteral("Typing shown"),
                                .type = WidgetOptionType::text};
    return o;
}

// Gathers the nine options into the schema of the "unitconverter" kind. An option added above has
// to be listed here as well to be part of it.
const WidgetSchema& UnitConverterOptions::declared()
{
    static const WidgetSchema schema(QStringLiteral("unitconverter"),
                                     {category(), from(), to(), value(), units(), refs(), categorySeed(),
                                      amountSeed(), typingSeed()});
    return schema;
}

} // namespace qv
