/*
 * Builds each of the world clock's own options once, on the first call that asks for it, and
 * returns a reference to that same object from then on. Time format and seconds come from the
 * plain clock's options, so both kinds share one definition.
 */
#include "widgets/worldclock/WorldClockOptions.h"

#include "widgets/clock/ClockOptions.h"
#include "widgets/worldclock/WorldClockWidget.h"

namespace qv {

const WidgetOption& WorldClockOptions::zones()
{
    static const WidgetOption option{.key = QStringLiteral("zones"), .labelKey = QStringLiteral("worldclock.cities"),
                                     .label = QStringLiteral("Cities")};
    return option;
}

const WidgetOption& WorldClockOptions::format() { return ClockOptions::format(); }

const WidgetOption& WorldClockOptions::seconds() { return ClockOptions::seconds(); }

const WidgetOption& WorldClockOptions::zone()
{
    static const WidgetOption option{.key = QStringLiteral("zone"), .label = QStringLiteral("Time zone")};
    return option;
}

const WidgetOption& WorldClockOptions::shift()
{
    static const WidgetOption option{.key = QStringLiteral("_shift"), .label = QStringLiteral("Hours shifted"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

// Takes in the five options above; an option added to this struct has to join the list here to
// become part of the kind's schema.
const WidgetSchema& WorldClockOptions::declared()
{
    static const WidgetSchema schema(WorldClockWidget::kind, {zones(), format(), seconds(), zone(), shift()});
    return schema;
}

} // namespace qv
