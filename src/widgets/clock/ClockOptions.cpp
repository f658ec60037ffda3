/*
 * Declares the clock's settings as shared, immutable options and turns an instance's stored texts
 * into the four flags the tile works with. Each option is a function-local static, so it is built
 * on first use and keeps one address from then on. Both lists, schema() and declared(), are put
 * together from these same objects.
 */
#include "widgets/clock/ClockOptions.h"
#include "widgets/clock/ClockWidget.h"

namespace qv {

namespace {

WidgetOptionValue shown()
{
    return {QStringLiteral("show"), QStringLiteral("common.show"), QStringLiteral("Show")};
}

WidgetOptionValue hidden()
{
    return {QStringLiteral("hide"), QStringLiteral("common.hide"), QStringLiteral("Hide")};
}

} // namespace

// The second text is the default and must be one of the values below it. It also has to agree with
// the initial value of isAnalog, here "analog" with true; the same holds for the three options
// that follow.
const WidgetOption& ClockOptions::style()
{
    static const WidgetOption option{
        QStringLiteral("style"),
        QStringLiteral("analog"),
        {{QStringLiteral("analog"), QStringLiteral("clock.analog"), QStringLiteral("Analog")},
         {QStringLiteral("digital"), QStringLiteral("clock.digital"), QStringLiteral("Digital")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("clock.style"),
        QStringLiteral("Style"),
    };
    return option;
}

const WidgetOption& ClockOptions::format()
{
    static const WidgetOption option{
        QStringLiteral("format"),
        QStringLiteral("24h"),
        {{QStringLiteral("24h"), QStringLiteral("clock.24h"), QStringLiteral("24-hour")},
         {QStringLiteral("12h"), QStringLiteral("clock.12h"), QStringLiteral("12-hour")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("clock.timeFormat"),
        QStringLiteral("Time format"),
    };
    return option;
}

const WidgetOption& ClockOptions::seconds()
{
    static const WidgetOption option{QStringLiteral("seconds"), QStringLiteral("show"), {shown(), hidden()},
                                     std::nullopt, std::nullopt, QStringLiteral("clock.seconds"),
                                     QStringLiteral("Seconds")};
    return option;
}

const WidgetOption& ClockOptions::date()
{
    static const WidgetOption option{QStringLiteral("date"), QStringLiteral("show"), {shown(), hidden()},
                                     std::nullopt, std::nullopt, QStringLiteral("clock.date"),
                                     QStringLiteral("Date")};
    return option;
}

const QList<const WidgetOption*>& ClockOptions::schema()
{
    // Holds addresses, not copies: ClockSettingsView finds the seconds option by comparing
    // pointers.
    static const QList<const WidgetOption*> all{&style(), &format(), &seconds(), &date()};
    return all;
}

// The instance may be null, as the tile passes null when its environment has none. Each flag asks
// for the default's text: a style stored as "digital" fails the test for "analog" and gives
// isAnalog false.
ClockOptions ClockOptions::read(const WidgetInstance* instance)
{
    ClockOptions o;
    o.isAnalog = style().is(instance, QStringLiteral("analog"));
    o.is24h = format().is(instance, QStringLiteral("24h"));
    o.showSeconds = seconds().is(instance, QStringLiteral("show"));
    o.showDate = date().is(instance, QStringLiteral("show"));
    return o;
}


// Declares no list of values and is not part of read() or schema().
const WidgetOption& ClockOptions::zone()
{
    static const WidgetOption option{.key = QStringLiteral("zone"), .label = QStringLiteral("Time zone")};
    return option;
}

const WidgetSchema& ClockOptions::declared()
{
    static const WidgetSchema schema(ClockWidget::kind, {style(), format(), seconds(), date(), zone()});
    return schema;
}

} // namespace qv
