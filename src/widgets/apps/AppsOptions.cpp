/*
 * Declares the settings keys as function statics, each built on its first call and then returned
 * by reference. declared() gathers them into one schema under AppsWidget::kind. The view, the
 * settings page and the traits read the keys through these functions, but the code that writes the
 * app list spells "apps" out, so that key has to stay the same in all of them.
 */
#include "widgets/apps/AppsOptions.h"

#include "widgets/apps/AppsWidget.h"

namespace qv {

namespace {

// The arguments are read as Latin-1, so other letters need a different conversion.
WidgetOptionValue v(const char* value, const char* key, const char* label)
{
    return {QString::fromLatin1(value), QString::fromLatin1(key), QString::fromLatin1(label)};
}

// Each fallback passed below is also one of that option's values.
WidgetOption choice(const char* key, const char* fallback, QList<WidgetOptionValue> values, const char* labelKey, const char* label)
{
    return WidgetOption{QString::fromLatin1(key), QString::fromLatin1(fallback), std::move(values), std::nullopt, std::nullopt,
                        QString::fromLatin1(labelKey), QString::fromLatin1(label)};
}

} // namespace

// Names no fallback; AppsView reads an absent value as an empty text.
const WidgetOption& AppsOptions::apps()
{
    static const WidgetOption o{.key = QStringLiteral("apps"), .labelKey = QStringLiteral("apps.title"),
                                .label = QStringLiteral("Apps"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& AppsOptions::style()
{
    static const WidgetOption o = choice("style", "grid",
                                         {v("grid", "apps.style.grid", "Grid"), v("dock", "apps.style.dock", "Dock"),
                                          v("list", "apps.style.list", "List"), v("tiles", "apps.style.tiles", "Tiles")},
                                         "apps.look", "Look");
    return o;
}

const WidgetOption& AppsOptions::iconSize()
{
    static const WidgetOption o = choice("iconSize", "auto",
                                         {v("s", "apps.iconSize.s", "Small"), v("m", "apps.iconSize.m", "Medium"),
                                          v("auto", "apps.iconSize.auto", "Auto"), v("l", "apps.iconSize.l", "Large")},
                                         "apps.iconSize", "Icon size");
    return o;
}

const WidgetOption& AppsOptions::labels()
{
    static const WidgetOption o = choice("labels", "show", {v("show", "common.show", "Show"), v("hide", "common.hide", "Hide")},
                                         "apps.labels", "App names");
    return o;
}

const WidgetOption& AppsOptions::running()
{
    static const WidgetOption o = choice("running", "show",
                                         {v("show", "apps.running.dot", "Mark with a dot"), v("hide", "common.hide", "Hide")},
                                         "apps.running", "Open apps");
    return o;
}

// Has no label key and no row in the settings page; AppsView reads it only in an interaction demo.
const WidgetOption& AppsOptions::runningSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_running"), .label = QStringLiteral("Sample apps shown running"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& AppsOptions::declared()
{
    static const WidgetSchema schema(AppsWidget::kind, {apps(), style(), iconSize(), labels(), running(), runningSeed()});
    return schema;
}

} // namespace qv
