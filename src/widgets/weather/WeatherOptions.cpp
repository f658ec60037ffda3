/*
 * Builds each option of the weather tile as a function-local static and hands out references to
 * it. An accessor constructs its option on the first call and returns that same object afterwards,
 * so a caller may keep the reference and nothing here depends on the initialisation order of other
 * source files. declared() calls the accessors and joins their options with the place's into the
 * schema, so a new option reaches the schema only once it is listed there. The scene and the
 * settings view compare the stored words literally, so a renamed word has to change on both sides.
 */
#include "widgets/weather/WeatherOptions.h"

#include "widgets/common/WidgetPlace.h"
#include "widgets/weather/WeatherWidget.h"

namespace qv {

namespace {

// Fills in only key, label and type; fallback, choices and translation key keep their defaults.
// Both strings are read as Latin-1, so a label outside that set needs another way in. Leaving out
// the type hands on an empty optional, not some default type.
WidgetOption weatherSeed(const char* key, const char* label, std::optional<WidgetOptionType> type = std::nullopt)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = type};
}

} // namespace

const WidgetOption& WeatherOptions::units()
{
    // Members go by position: key, fallback, choices, two left empty, then label key and label. A
    // choice is its stored value, its translation key and its built-in text; the two degree signs
    // carry no key, only the literal text.
    static const WidgetOption option{
        QStringLiteral("units"),
        QStringLiteral("auto"),
        {{QStringLiteral("auto"), QStringLiteral("common.auto"), QStringLiteral("Auto")},
         {QStringLiteral("c"), QString(), QStringLiteral("\u00b0C")},
         {QStringLiteral("f"), QString(), QStringLiteral("\u00b0F")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.units"),
        QStringLiteral("Units"),
    };
    return option;
}

const WidgetOption& WeatherOptions::sky()
{
    // The settings view hands this option whole to its selector and keeps no list of its own for
    // it.
    static const WidgetOption option{
        QStringLiteral("sky"),
        QStringLiteral("none"),
        {{QStringLiteral("none"), QStringLiteral("weather.sky.none"), QStringLiteral("Transparent")},
         {QStringLiteral("fill"), QStringLiteral("weather.sky.fill"), QStringLiteral("Sky")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.sky"),
        QStringLiteral("Background"),
    };
    return option;
}

const WidgetOption& WeatherOptions::dryWindow()
{
    // The settings toggle reads any value other than "on" as off, and writes back just these two
    // words.
    static const WidgetOption option{
        QStringLiteral("dryWindow"),
        QStringLiteral("off"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.dry.toggle"),
        QStringLiteral("Show \u201c20 minutes dry?\u201d"),
    };
    return option;
}

const WidgetOption& WeatherOptions::animate()
{
    // The on state is stored as "always", not as "on" like dryWindow(). WeatherScene::of() and the
    // live card both test for exactly that word.
    static const WidgetOption option{
        QStringLiteral("animate"),
        QStringLiteral("always"),
        {{QStringLiteral("always"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("starfield.animation"),
        QStringLiteral("Animation"),
    };
    return option;
}

const WidgetOption& WeatherOptions::sceneStyle()
{
    // The settings view builds its style selector from WeatherSceneStyles, not from these choices.
    // A further style therefore has to be added here, there and in the mapping of
    // WeatherScene::of().
    static const WidgetOption option{
        QStringLiteral("sceneStyle"),
        QStringLiteral("natural"),
        {{QStringLiteral("natural"), QStringLiteral("weather.style.natural"), QStringLiteral("Natural")},
         {QStringLiteral("glass"), QStringLiteral("weather.style.glass"), QStringLiteral("On the glass")},
         {QStringLiteral("calm"), QStringLiteral("weather.style.calm"), QStringLiteral("Calm")},
         {QStringLiteral("classic"), QStringLiteral("weather.style.classic"), QStringLiteral("Classic")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.style"),
        QStringLiteral("Animation"),
    };
    return option;
}

const WidgetOption& WeatherOptions::sceneLevel()
{
    // The fallback is the middle choice, matching WeatherScene::of(), which takes any word but
    // "full" and "off" as soft.
    static const WidgetOption option{
        QStringLiteral("sceneLevel"),
        QStringLiteral("soft"),
        {{QStringLiteral("full"), QStringLiteral("weather.backdrop.full"), QStringLiteral("Full")},
         {QStringLiteral("soft"), QStringLiteral("weather.backdrop.soft"), QStringLiteral("Soft")},
         {QStringLiteral("off"), QStringLiteral("weather.backdrop.off"), QStringLiteral("None")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.backdrop"),
        QStringLiteral("Backdrop"),
    };
    return option;
}

const WidgetOption& WeatherOptions::mode()
{
    // Says whether the stored condition counts, so going back to "auto" does not have to erase the
    // condition chosen before.
    static const WidgetOption option{
        QStringLiteral("mode"),
        QStringLiteral("auto"),
        {{QStringLiteral("auto"), QStringLiteral("common.auto"), QStringLiteral("Auto")},
         {QStringLiteral("manual"), QString(), QStringLiteral("Chosen scene")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.scene"),
        QStringLiteral("Scene"),
    };
    return option;
}

// Declared as text without choices. It carries the same label as mode() because one row of chips
// in the settings edits both.
const WidgetOption& WeatherOptions::condition()
{
    // Any condition's name; one the tile does not know reads as snow.
    static const WidgetOption option{.key = QStringLiteral("condition"), .fallback = QStringLiteral("snow"),
                                     .labelKey = QStringLiteral("weather.scene"), .label = QStringLiteral("Scene"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& WeatherOptions::night()
{
    static const WidgetOption option = weatherSeed("night", "Night");
    return option;
}

const WidgetOption& WeatherOptions::city()
{
    static const WidgetOption option = weatherSeed("city", "City shown");
    return option;
}

const WidgetOption& WeatherOptions::air()
{
    static const WidgetOption option = weatherSeed("_air", "Air reading shown", WidgetOptionType::text);
    return option;
}

const WidgetOption& WeatherOptions::scrub()
{
    static const WidgetOption option = weatherSeed("_scrub", "Hour pointed at", WidgetOptionType::text);
    return option;
}

const WidgetOption& WeatherOptions::scrubDay()
{
    static const WidgetOption option = weatherSeed("_scrubDay", "Day pointed at", WidgetOptionType::text);
    return option;
}

const WidgetOption& WeatherOptions::state()
{
    static const WidgetOption option = weatherSeed("_state", "State shown");
    return option;
}

const WidgetOption& WeatherOptions::intensity()
{
    // WeatherScene::of() knows "light" and "heavy" here and takes anything else as normal
    // strength.
    static const WidgetOption option = weatherSeed("_intensity", "Strength of rain or snow");
    return option;
}

const WidgetSchema& WeatherOptions::declared()
{
    // Calling the accessors constructs whichever options do not exist yet, so nothing has to be
    // touched beforehand. The list holds copies, with the place's options appended after the
    // tile's own.
    static const WidgetSchema schema(WeatherWidget::kind,
                                     QList<WidgetOption>{units(), sky(), dryWindow(), animate(), sceneStyle(),
                                                         sceneLevel(), mode(), condition(), night(), city(), air(),
                                                         scrub(), scrubDay(), state(), intensity()}
                                         + WidgetPlace::options());
    return schema;
}

} // namespace qv
