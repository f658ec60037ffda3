#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Unit Converter's keys: what the tile remembers, the two texts the
// settings edit, and the seeds of pictures and films.
struct UnitConverterOptions {
    static const WidgetOption& category(); // "cat": a category's raw value
    static const WidgetOption& from();     // "from": the source unit's abbreviation
    static const WidgetOption& to();       // "to": the target unit's abbreviation
    static const WidgetOption& value();    // "value": the amount, shortest decimal text
    static const WidgetOption& units();    // "units": own-unit lines
    static const WidgetOption& refs();     // "refs": quick-reference lines
    static const WidgetOption& categorySeed(); // "_category": the category a picture shows; stops remembering
    static const WidgetOption& amountSeed();   // "_amount": the amount a picture shows
    static const WidgetOption& typingSeed();   // "_typing": the amount box drawn as typed into
    static const WidgetSchema& declared();
};

} // namespace qv
