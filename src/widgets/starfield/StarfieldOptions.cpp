/*
 * Turns the starfield's stored choices into the settings the drawing code works with. The same
 * option objects feed the schema, the settings rows and read(), so a value's spelling here must
 * match the literals read() compares with. Each object is built on its first call and lives until
 * the program ends, which lets callers keep references and pointers to it.
 */
#include "widgets/starfield/StarfieldOptions.h"

#include "widgets/starfield/StarfieldWidget.h"

namespace qv {

const WidgetOption& StarfieldOptions::color()
{
    static const WidgetOption option{
        .key = QStringLiteral("color"),
        .fallback = QStringLiteral("night"),
        .values = {{QStringLiteral("night"), QStringLiteral("starfield.nightSky"), QStringLiteral("Night Sky")},
                   {QStringLiteral("accent"), QStringLiteral("common.themeAccent"), QStringLiteral("Theme Accent")}},
        .labelKey = QStringLiteral("starfield.color"),
        .label = QStringLiteral("Color"),
    };
    return option;
}

const WidgetOption& StarfieldOptions::sky()
{
    static const WidgetOption option{
        .key = QStringLiteral("sky"),
        .fallback = QStringLiteral("natural"),
        .values = {{QStringLiteral("natural"), QStringLiteral("weather.style.natural"), QStringLiteral("Natural")},
                   {QStringLiteral("classic"), QStringLiteral("weather.style.classic"), QStringLiteral("Classic")}},
        .labelKey = QStringLiteral("starfield.sky"),
        .label = QStringLiteral("Sky"),
    };
    return option;
}

const WidgetOption& StarfieldOptions::density()
{
    static const WidgetOption option{
        .key = QStringLiteral("density"),
        .fallback = QStringLiteral("normal"),
        .values = {{QStringLiteral("sparse"), QStringLiteral("starfield.sparse"), QStringLiteral("Sparse")},
                   {QStringLiteral("normal"), QStringLiteral("starfield.normal"), QStringLiteral("Normal")},
                   {QStringLiteral("dense"), QStringLiteral("starfield.dense"), QStringLiteral("Dense")}},
        .labelKey = QStringLiteral("starfield.density"),
        .label = QStringLiteral("Density"),
    };
    return option;
}

const WidgetOption& StarfieldOptions::animate()
{
    static const WidgetOption option{
        .key = QStringLiteral("animate"),
        .fallback = QStringLiteral("always"),
        .values = {{QStringLiteral("always"), QStringLiteral("common.always"), QStringLiteral("Always")},
                   {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        .labelKey = QStringLiteral("starfield.animation"),
        .label = QStringLiteral("Animation"),
    };
    return option;
}

const WidgetSchema& StarfieldOptions::declared()
{
    // Building on first call also delays the read of kind, a string defined in another source
    // file. C++ does not fix the order in which globals of different files are initialised, so a
    // call from another global's initialiser could come before kind is constructed.
    static const WidgetSchema schema(StarfieldWidget::kind, {color(), sky(), density(), animate()});
    return schema;
}

StarfieldSky::Settings StarfieldOptions::read(const WidgetInstance* instance, bool uniformColors)
{
    StarfieldSky::Settings s;
    s.useAccent = uniformColors || color().is(instance, QStringLiteral("accent"));
    s.natural = !sky().is(instance, QStringLiteral("classic"));
    const QString d = density().text(instance);
    // A factor on the star count, not a count: where the tile's area gives 100 stars, sparse
    // leaves 60 and dense makes 160.
    s.density = d == QLatin1String("sparse") ? 0.6 : d == QLatin1String("dense") ? 1.6 : 1.0;
    s.animateAlways = animate().is(instance, QStringLiteral("always"));
    return s;
}

} // namespace qv
