/*
 * Describes the stored settings of a Reminders tile, from the choices a person makes to the seeds
 * used for pictures and films. Each accessor builds its option on the first call, in a
 * function-local static, and returns a reference to that one object. The schema is put together
 * from the same accessors, so a key is spelled in one place only.
 */
#include "widgets/reminders/RemindersOptions.h"

#include "widgets/reminders/RemindersWidget.h"

namespace qv {

namespace {

// Builds an option that holds free text: it sets no default and no choices, so a reader has to
// cope with nothing being stored. The label is plain English, with no localization key.
WidgetOption text(const char* key, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace

const WidgetOption& RemindersOptions::scope()
{
    static const WidgetOption o{
        QStringLiteral("scope"),
        QStringLiteral("all"),
        {{QStringLiteral("all"), QStringLiteral("reminders.allLists"), QStringLiteral("All Lists")},
         {QStringLiteral("list"), QStringLiteral("reminders.oneList"), QStringLiteral("One List")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("reminders.show"),
        QStringLiteral("Show"),
    };
    return o;
}

const WidgetOption& RemindersOptions::listID()
{
    static const WidgetOption o = text("listID", "List");
    return o;
}

const WidgetOption& RemindersOptions::sort()
{
    static const WidgetOption o{
        QStringLiteral("sort"),
        QStringLiteral("due"),
        {{QStringLiteral("due"), QStringLiteral("reminders.dueDate"), QStringLiteral("Due Date")},
         {QStringLiteral("priority"), QStringLiteral("reminders.priority"), QStringLiteral("Priority")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("reminders.sort"),
        QStringLiteral("Sort"),
    };
    return o;
}

const WidgetOption& RemindersOptions::showCompleted()
{
    static const WidgetOption o{
        QStringLiteral("showCompleted"),
        QStringLiteral("off"),
        {{QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")},
         {QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("reminders.showCompleted"),
        QStringLiteral("Show completed"),
    };
    return o;
}

const WidgetOption& RemindersOptions::stateSeed()
{
    static const WidgetOption o = text("_state", "Tile state");
    return o;
}

const WidgetOption& RemindersOptions::doneSeed()
{
    static const WidgetOption o = text("_done", "Samples drawn done");
    return o;
}

const WidgetOption& RemindersOptions::goneSeed()
{
    static const WidgetOption o = text("_gone", "Samples left out");
    return o;
}

const WidgetSchema& RemindersOptions::declared()
{
    // Calling the accessors here builds each static on demand, so the order in which source files
    // are initialized does not matter. An option added above joins the schema only once it is
    // listed here.
    static const WidgetSchema schema(RemindersWidget::kind,
                                     {scope(), listID(), sort(), showCompleted(), stateSeed(), doneSeed(), goneSeed()});
    return schema;
}

} // namespace qv
