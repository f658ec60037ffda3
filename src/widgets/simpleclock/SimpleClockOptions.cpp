/*
 * Declares the options of this kind and turns an instance's stored choices into the plain struct
 * the face draws from. The declarations are built once, on first use, and shared by the tile's
 * traits, the settings view and read. A new option needs a place in both declared and read, and in
 * rows if it is to have a selector.
 */
#include "widgets/simpleclock/SimpleClockOptions.h"
#include "widgets/simpleclock/SimpleClockWidget.h"

#include "widgets/clock/ClockOptions.h"

namespace qv {

const WidgetOption& SimpleClockOptions::style()
{
    static const WidgetOption option = [] {
        WidgetOption o{QStringLiteral("style"), QStringLiteral("outline"), {}, std::nullopt, std::nullopt,
                       QStringLiteral("simpleclock.styles"), QStringLiteral("Style")};
        for (SimpleClockStyle s : SimpleClockStyles::all())
            o.values << WidgetOptionValue{SimpleClockStyles::id(s),
                                          QStringLiteral("simpleclock.style.") + SimpleClockStyles::id(s),
                                          SimpleClockStyles::id(s)};
        return o;
    }();
    return option;
}

// Shared with ClockOptions, so a change to the format or date option there applies here too.
const WidgetOption& SimpleClockOptions::format() { return ClockOptions::format(); }

const WidgetOption& SimpleClockOptions::date() { return ClockOptions::date(); }

// The id "white" stands for no accent: the face then uses the theme's primary text colour.
const WidgetOption& SimpleClockOptions::timeColor()
{
    static const WidgetOption option{
        QStringLiteral("timeColor"),
        QStringLiteral("white"),
        {{QStringLiteral("white"), QStringLiteral("simpleclock.color.white"), QStringLiteral("White")},
         {QStringLiteral("accent"), QStringLiteral("simpleclock.color.accent"), QStringLiteral("Theme colour")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("simpleclock.color"),
        QStringLiteral("Time colour"),
    };
    return option;
}

const QList<const WidgetOption*>& SimpleClockOptions::rows()
{
    // Holds pointers, so the options must outlive the list. Style is left out, having its own
    // grid.
    static const QList<const WidgetOption*> all{&format(), &date(), &timeColor()};
    return all;
}

// A flag is true just when its option has the value named here.
SimpleClockOptions SimpleClockOptions::read(const WidgetInstance* instance)
{
    SimpleClockOptions o;
    o.faceStyle = SimpleClockStyles::fromId(style().text(instance));
    o.is24h = format().is(instance, QStringLiteral("24h"));
    o.showDate = date().is(instance, QStringLiteral("show"));
    o.accentTime = timeColor().is(instance, QStringLiteral("accent"));
    return o;
}


const WidgetSchema& SimpleClockOptions::declared()
{
    static const WidgetSchema schema(SimpleClockWidget::kind, {style(), format(), date(), timeColor()});
    return schema;
}

} // namespace qv
