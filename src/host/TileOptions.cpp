/*
 * Builds the glass, font, colour and note look options on first use and keeps each as a function
 * static, so the returned references stay valid until statics are destroyed at exit. The scale
 * option is passed on from WidgetInstance.
 */
#include "host/TileOptions.h"

#include "host/GlassLook.h"
#include "look/WidgetTint.h"

namespace qv::TileOptions {

const WidgetOption& glass()
{
    static const WidgetOption option = [] {
        WidgetOption o{QStringLiteral("glass"), QString(), {}, std::nullopt, std::nullopt,
                       QStringLiteral("widget.glass"), QStringLiteral("Glass")};
        // Filled from the enum's own list, so a look added there is offered here too. The raw
        // value also stands where tint() puts an English title.
        for (GlassLook look : GlassLooks::all())
            o.values.append({GlassLooks::rawValue(look), QString(), GlassLooks::rawValue(look)});
        return o;
    }();
    return option;
}

const WidgetOption& font()
{
    // The value "default" is the system font, not this option's default, which is "rounded".
    static const WidgetOption option{
        QStringLiteral("font"),
        QStringLiteral("rounded"),
        {{QStringLiteral("rounded"), QStringLiteral("font.rounded"), QStringLiteral("Rounded")},
         {QStringLiteral("default"), QStringLiteral("font.system"), QStringLiteral("System")},
         {QStringLiteral("mono"), QStringLiteral("font.mono"), QStringLiteral("Mono")},
         {QStringLiteral("serif"), QStringLiteral("font.serif"), QStringLiteral("Serif")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("widget.font"),
        QStringLiteral("Font"),
    };
    return option;
}

const WidgetOption& tint()
{
    static const WidgetOption option = [] {
        WidgetOption o{QStringLiteral("tint"), WidgetTints::rawValue(WidgetTint::theme), {}, std::nullopt,
                       std::nullopt, QStringLiteral("widget.card.tint"), QStringLiteral("Colour")};
        // The second field is built from the raw value: "theme" gives "tint.theme". Renaming a raw
        // value therefore changes that key too.
        for (WidgetTint t : WidgetTints::all())
            o.values.append({WidgetTints::rawValue(t), QStringLiteral("tint.") + WidgetTints::rawValue(t),
                             WidgetTints::englishTitle(t)});
        return o;
    }();
    return option;
}

const WidgetOption& tileScale()
{
    return WidgetInstance::tileScaleOption();
}

const WidgetOption& noteLook()
{
    // These values are spelled out rather than taken from TileGlassChoice::NoteLook, so a look
    // added to one has to be added to the other.
    static const WidgetOption option{QStringLiteral("look"),
                                     QStringLiteral("paper"),
                                     {{QStringLiteral("paper"), QString(), QStringLiteral("Paper")},
                                      {QStringLiteral("frosted"), QString(), QStringLiteral("Frosted")},
                                      {QStringLiteral("clear"), QString(), QStringLiteral("Clear")}},
                                     std::nullopt,
                                     std::nullopt,
                                     QString(),
                                     QStringLiteral("Look")};
    return option;
}

} // namespace qv::TileOptions
