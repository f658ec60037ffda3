/*
 * Declares the tile's options as function-local statics, each built on its first call and returned
 * by reference afterwards. The default tool list and the choice of durations are taken from
 * ToolboxWidget, so they are kept in one place, and declared() gathers the options into the kind's
 * schema. The two keys with a leading underscore are seeds that ToolboxView reads while a film
 * plays.
 */
#include "widgets/toolbox/ToolboxOptions.h"

#include "widgets/toolbox/ToolboxWidget.h"

namespace qv {

const WidgetOption& ToolboxOptions::tools()
{
    static const WidgetOption o = [] {
        // Ids are joined in the order defaultTools() gives them, without spaces: two ids a and b
        // become "a,b".
        QStringList names;
        for (ToolboxTool t : ToolboxWidget::defaultTools())
            names << ToolboxTools::id(t);
        return WidgetOption{.key = QStringLiteral("tools"), .fallback = names.join(QLatin1Char(',')),
                            .labelKey = QStringLiteral("toolbox.settings.tools"), .label = QStringLiteral("Tools on the widget"),
                            .type = WidgetOptionType::text};
    }();
    return o;
}

const WidgetOption& ToolboxOptions::awake()
{
    static const WidgetOption o = [] {
        // Each choice leaves its label key empty because durationLabel() already returns the
        // finished text, which stays as it was on the first call.
        QList<WidgetOptionValue> values;
        for (const ToolboxWidget::Duration& d : ToolboxWidget::durations())
            values.append({d.key, QString(), ToolboxWidget::durationLabel(d.key)});
        return WidgetOption{QStringLiteral("awake"),  QStringLiteral("60"), values, std::nullopt, std::nullopt,
                            QStringLiteral("toolbox.settings.duration"), QStringLiteral("Stay awake for")};
    }();
    return o;
}

const WidgetOption& ToolboxOptions::display()
{
    static const WidgetOption o{
        QStringLiteral("display"),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("toolbox.settings.display"),
        QStringLiteral("Keep the display on"),
    };
    return o;
}

const WidgetOption& ToolboxOptions::awakeSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_awake"), .label = QStringLiteral("Staying awake"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& ToolboxOptions::onSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_on"), .label = QStringLiteral("Switches on"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& ToolboxOptions::declared()
{
    // Calling the accessors here builds any option not built yet, so it does not matter which one
    // is used first.
    static const WidgetSchema schema(ToolboxWidget::kind, {tools(), awake(), display(), awakeSeed(), onSeed()});
    return schema;
}

} // namespace qv
