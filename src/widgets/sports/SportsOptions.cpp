/*
 * Declares the football kind's settings keys as shared constants and gathers them into one schema.
 * Each accessor builds its option on first call and returns a reference that holds for the rest of
 * the program, so readers and writers share the same key. The options are typed as text, including
 * the numeric team id and the page seeds.
 */
#include "widgets/sports/SportsOptions.h"

#include "widgets/sports/SportsWidget.h"

namespace qv {

// The only option here that sets a fallback.
const WidgetOption& SportsOptions::league()
{
    static const WidgetOption o{.key = QStringLiteral("league"), .fallback = QStringLiteral("bl1"),
                                .labelKey = QStringLiteral("sports.league"), .label = QStringLiteral("League"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SportsOptions::team()
{
    static const WidgetOption o{.key = QStringLiteral("team"), .labelKey = QStringLiteral("sports.team"),
                                .label = QStringLiteral("Favorite team"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SportsOptions::teamName()
{
    static const WidgetOption o{.key = QStringLiteral("teamName"), .label = QStringLiteral("Favorite team's name"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SportsOptions::pickSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_pick"), .label = QStringLiteral("Shown match"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SportsOptions::pageSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_page"), .label = QStringLiteral("Shown page"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SportsOptions::tablePageSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_tablePage"), .label = QStringLiteral("Shown table page"),
                                .type = WidgetOptionType::text};
    return o;
}

// An option missing from this list is not part of the schema, so a new accessor has to be added
// here too.
const WidgetSchema& SportsOptions::declared()
{
    static const WidgetSchema schema(SportsWidget::kind,
                                     {league(), team(), teamName(), pickSeed(), pageSeed(), tablePageSeed()});
    return schema;
}

} // namespace qv
