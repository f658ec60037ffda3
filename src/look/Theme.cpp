/*
 * Supplies the built-in themes, derives button and label colours from a theme, and converts themes
 * to and from JSON. The lists are function-local statics built on first use, so references and
 * pointers into them stay valid while the program runs. The hand-made list comes first in the full
 * list, and lookup by id goes through an index of positions in that full list. Button colours all
 * start from one fill, from which the label and the hover and pressed shades follow.
 */
#include "Theme.h"

#include <QHash>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// The opacity multiplies whatever alpha the text carries; six-digit texts carry none, so there it
// is the final opacity.
ThemeColor hex(const char* text, double opacity = 1)
{
    return ThemeColor::fromHex(QLatin1String(text), opacity);
}

// Here secondary means the secondary text colour; the optional secondary accent stays unset in
// themes built this way.
Theme make(const char16_t* id, const char16_t* name, ThemeColor accent, ThemeColor surface, ThemeColor elevated,
           ThemeColor primary, ThemeColor secondary, ThemeColor separator)
{
    return Theme(QString::fromUtf16(id), QString::fromUtf16(name), accent, surface, elevated, primary, secondary,
                 separator);
}

// Fills of prominent buttons in the dark chrome: its own accent is too light
// to carry white text.
const ThemeColor DarkControlFill = ThemeColor::fromHex(QStringLiteral("096BD1"));

} // namespace

// Six colours in a row share one type, so swapped arguments would compile unnoticed. The secondary
// accent is not a parameter and starts empty.
Theme::Theme(QString id_, QString name_, ThemeColor accent_, ThemeColor surface_, ThemeColor surfaceElevated_,
             ThemeColor textPrimary_, ThemeColor textSecondary_, ThemeColor separator_)
    : id(std::move(id_))
    , name(std::move(name_))
    , accent(accent_)
    , surface(surface_)
    , surfaceElevated(surfaceElevated_)
    , textPrimary(textPrimary_)
    , textSecondary(textSecondary_)
    , separator(separator_)
{
}

// The row order is part of the contract: the named accessors below fetch their theme by position.
// A row put in the middle would shift every accessor after it, so a new one belongs at the end,
// with an accessor for the next index.
const QList<Theme>& Theme::handMade()
{
    static const QList<Theme> themes = {
        make(u"midnight", u"Midnight", hex("0A84FF"), hex("0B0B0F", 0.96), hex("FFFFFF", 0.08), hex("FFFFFF", 0.92), hex("FFFFFF", 0.55), hex("FFFFFF", 0.1)),
        make(u"graphite", u"Graphite", hex("5E5CE6"), hex("17171A", 0.96), hex("FFFFFF", 0.07), hex("FFFFFF", 0.92), hex("FFFFFF", 0.55), hex("FFFFFF", 0.1)),
        make(u"ocean", u"Ocean", hex("32D0E0"), hex("0A1A24", 0.96), hex("64D2FF", 0.09), hex("EAFBFF", 0.95), hex("EAFBFF", 0.55), hex("64D2FF", 0.14)),
        make(u"forest", u"Forest", hex("30D158"), hex("0C1710", 0.96), hex("9BE6B0", 0.08), hex("F0FFF4", 0.93), hex("F0FFF4", 0.55), hex("FFFFFF", 0.1)),
        make(u"sunset", u"Sunset Glow", hex("FF5E62"), hex("1A0F2E", 0.96), hex("E0C3FC", 0.08), hex("FFF0FA", 0.93), hex("D0BBD0", 0.6), hex("E0C3FC", 0.12)),
        make(u"aurora", u"Aurora Green", hex("00F2FE"), hex("051C1A", 0.96), hex("00F2FE", 0.07), hex("E6F9F8", 0.93), hex("9BE6E1", 0.6), hex("00F2FE", 0.12)),
        make(u"cyber", u"Cyber Neon", hex("FF007F"), hex("09090C", 0.97), hex("00FFFF", 0.09), hex("FFFFFF", 0.95), hex("8C92AC", 0.6), hex("00FFFF", 0.15)),
        make(u"vaporwave", u"Vaporwave", hex("FF71CE"), hex("160B2E", 0.97), hex("B967FF", 0.1), hex("FFF0FC", 0.94), hex("C9A0DC", 0.6), hex("FF71CE", 0.14)),
        make(u"solar", u"Solar Amber", hex("FFB300"), hex("1F140C", 0.96), hex("FFD54F", 0.08), hex("FFFDEE", 0.93), hex("D1C3B2", 0.6), hex("FFB300", 0.12)),
        make(u"sakura", u"Sakura", hex("FFB7C5"), hex("1A0F14", 0.96), hex("FFD6E0", 0.08), hex("FFF5F7", 0.93), hex("D4A0B0", 0.6), hex("FFB7C5", 0.12)),
        make(u"tokyo_drift", u"Tokyo Drift", hex("FE4365"), hex("0D0221", 0.97), hex("0ABDC6", 0.1), hex("EAFFFF", 0.95), hex("0ABDC6", 0.55), hex("FE4365", 0.16)),
        make(u"arctic_haze", u"Arctic Haze", hex("88C8F7"), hex("101820", 0.96), hex("C5E4FF", 0.07), hex("E8F4FD", 0.93), hex("7DA8C4", 0.58), hex("88C8F7", 0.1)),
        make(u"lava_flow", u"Lava Flow", hex("FF4500"), hex("1A0800", 0.97), hex("FF6B35", 0.1), hex("FFF0E6", 0.94), hex("CC7A5C", 0.58), hex("FF4500", 0.15)),
        make(u"phantom", u"Phantom", hex("7B68EE"), hex("0C0C14", 0.97), hex("9B89F5", 0.08), hex("F0EEFF", 0.93), hex("8E84B8", 0.58), hex("7B68EE", 0.12)),
        make(u"emerald_city", u"Emerald City", hex("50C878"), hex("071210", 0.97), hex("50C878", 0.09), hex("E8FFF0", 0.93), hex("78B898", 0.6), hex("50C878", 0.12)),
        make(u"moondust", u"Moondust", hex("C0C0D0"), hex("0E0E16", 0.97), hex("D0D0E0", 0.06), hex("EEEEF5", 0.9), hex("8888A0", 0.55), hex("C0C0D0", 0.1)),
        make(u"infrared", u"Infrared", hex("FF1744"), hex("120508", 0.97), hex("FF1744", 0.08), hex("FFE8EC", 0.94), hex("B05060", 0.6), hex("FF1744", 0.14)),
        make(u"deep_space", u"Deep Space", hex("6C63FF"), hex("020215", 0.98), hex("4840BB", 0.1), hex("E6E4FF", 0.93), hex("7A75B0", 0.58), hex("6C63FF", 0.12)),
        make(u"caramel", u"Caramel", hex("D4A06A"), hex("1A140E", 0.97), hex("E8C89C", 0.08), hex("FFF8EF", 0.93), hex("B8A088", 0.58), hex("D4A06A", 0.12)),
        make(u"obsidian", u"Obsidian", hex("E8E8E8"), hex("050505", 0.98), hex("FFFFFF", 0.05), hex("FAFAFA", 0.92), hex("808080", 0.58), hex("FFFFFF", 0.07)),
    };
    return themes;
}

// Indexes count from 0 in the order of the table above, so tokyoDrift() with index 10 is the
// eleventh row.
const Theme& Theme::midnight() { return handMade()[0]; }
const Theme& Theme::graphite() { return handMade()[1]; }
const Theme& Theme::ocean() { return handMade()[2]; }
const Theme& Theme::forest() { return handMade()[3]; }
const Theme& Theme::sunset() { return handMade()[4]; }
const Theme& Theme::aurora() { return handMade()[5]; }
const Theme& Theme::cyber() { return handMade()[6]; }
const Theme& Theme::vaporwave() { return handMade()[7]; }
const Theme& Theme::solar() { return handMade()[8]; }
const Theme& Theme::sakura() { return handMade()[9]; }
const Theme& Theme::tokyoDrift() { return handMade()[10]; }
const Theme& Theme::arcticHaze() { return handMade()[11]; }
const Theme& Theme::lavaFlow() { return handMade()[12]; }
const Theme& Theme::phantom() { return handMade()[13]; }
const Theme& Theme::emeraldCity() { return handMade()[14]; }
const Theme& Theme::moondust() { return handMade()[15]; }
const Theme& Theme::infrared() { return handMade()[16]; }
const Theme& Theme::deepSpace() { return handMade()[17]; }
const Theme& Theme::caramel() { return handMade()[18]; }
const Theme& Theme::obsidian() { return handMade()[19]; }
// The default follows the first row of the table.
const Theme& Theme::defaultTheme() { return midnight(); }

// Kept apart from handMade(), so the chrome does not take up one of the positions used by the
// accessors.
const Theme& Theme::appChrome()
{
    static const Theme theme = make(u"app-chrome", u"App", hex("0866CF"), hex("F1F2F5"), hex("FFFFFF"), hex("1C1C21"),
                                    hex("586170"), hex("283346", 0.12));
    return theme;
}

// controlFill() recognises this theme by its id and accent, so a changed id here has to be changed
// there as well.
const Theme& Theme::appChromeDark()
{
    static const Theme theme = make(u"app-chrome-dark", u"App Dark", hex("429CFF"), hex("1D1F24"), hex("292C32"),
                                    hex("F2F2F7", 0.96), hex("B3BAC4"), hex("FFFFFF", 0.12));
    return theme;
}

// Copies the hand-made themes and appends the catalogue once, on first use. Hand-made themes
// therefore have the same index in both lists.
const QList<Theme>& Theme::builtIns()
{
    static const QList<Theme> all = [] {
        QList<Theme> list = handMade();
        list.append(additionalPresets());
        return list;
    }();
    return all;
}

// The index holds positions, not pointers, and is built once from the finished list. The result
// points into that static list, so the caller must not delete it.
const Theme* Theme::builtIn(const QString& id)
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> map;
        const QList<Theme>& all = builtIns();
        // Walks backwards because insert() replaces an existing entry: were an id present at 3 and
        // 30, 30 would go in first and 3 would replace it, so the earlier theme wins.
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            map.insert(all[i].id, i);
        return map;
    }();
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &builtIns()[*it];
}

// Works on a copy, so the shared chrome themes stay unchanged. Higher contrast replaces the
// secondary text colour and raises the separator's opacity from 0.12 to 0.38. The id and accent
// are kept, so controlFill() still recognises the dark chrome.
Theme Theme::windowChrome(bool dark, bool increasedContrast)
{
    Theme theme = dark ? appChromeDark() : appChrome();
    if (increasedContrast) {
        theme.textSecondary = dark ? hex("D5DBE3") : hex("424955");
        theme.separator = dark ? hex("FFFFFF", 0.38) : hex("202936", 0.38);
    }
    return theme;
}

// Both the id and the accent have to match, so a copy of the dark chrome with another accent is
// filled with that accent. White reaches about 5.2:1 on 096BD1 but only about 2.8:1 on the
// chrome's own 429CFF.
ThemeColor Theme::controlFill() const
{
    if (id == QLatin1String("app-chrome-dark") && accent == appChromeDark().accent)
        return DarkControlFill;
    return accent;
}

// Measured against the fill, not the accent, as the two differ in the dark chrome. Midnight's
// 0A84FF gives white only about 3.6:1, so its label is black.
ThemeColor Theme::prominentLabel() const
{
    const ThemeColor white{1, 1, 1, 1};
    return controlFill().contrast(white) >= 4.5 ? white : ThemeColor{0, 0, 0, 1};
}

// Moves the fill away from the label colour, so the label's contrast does not drop on hover or
// press. Pressed wins when both flags are set. For a channel of 0.5, pressing gives 0.42 under a
// white label and 0.58 under a black one, and the opacity moves towards 1 by the same share.
ThemeColor Theme::prominentFill(bool hovered, bool pressed) const
{
    const ThemeColor fill = controlFill();
    if (!hovered && !pressed)
        return fill;
    const double t = pressed ? 0.16 : 0.08;
    // The exact comparison works because prominentLabel() returns a red of exactly 0 or 1.
    const double target = prominentLabel().red == 1 ? 0 : 1;
    return {fill.red + t * (target - fill.red), fill.green + t * (target - fill.green),
            fill.blue + t * (target - fill.blue), fill.opacity + t * (1 - fill.opacity)};
}

// The theme's kind is read from its text: a green channel above 0.5 means light text, so the ink
// is brightened. Otherwise the ink is kept if it reaches 4.5:1, then tried at 60 percent of the
// way to the primary text, and finally replaced by that text. With a red of 0.8 and a text red of
// 0.1, the mix has 0.38.
ThemeColor Theme::labelInk(const ThemeColor& color, bool keepPicked) const
{
    if (keepPicked)
        return color;
    if (textPrimary.green > 0.5)
        return color.brightened(4.5, surface);
    if (color.contrast(surface) >= 4.5)
        return color;
    // Opacity is mixed along with the channels, but contrast() ignores it, so the 4.5 test looks
    // at the colours as if opaque.
    const ThemeColor& p = textPrimary;
    const ThemeColor mixed{color.red + 0.6 * (p.red - color.red), color.green + 0.6 * (p.green - color.green),
                           color.blue + 0.6 * (p.blue - color.blue), color.opacity + 0.6 * (p.opacity - color.opacity)};
    return mixed.contrast(surface) >= 4.5 ? mixed : textPrimary;
}

// The ordered object keeps keys in the order they are set here. The secondary accent is left out
// when unset, which fromJson() reads back as unset.
nlohmann::ordered_json Theme::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = id.toStdString();
    j["name"] = name.toStdString();
    j["accent"] = accent.toJson();
    if (secondaryAccent)
        j["secondaryAccent"] = secondaryAccent->toJson();
    j["surface"] = surface.toJson();
    j["surfaceElevated"] = surfaceElevated.toJson();
    j["textPrimary"] = textPrimary.toJson();
    j["textSecondary"] = textSecondary.toJson();
    j["separator"] = separator.toJson();
    return j;
}

// Fills a local theme and returns it only after every key has passed, so a caller gets a whole
// theme or nothing. On success the error text is left as it was; unknown keys are ignored.
std::optional<Theme> Theme::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<Theme> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!json.is_object())
        return fail(QStringLiteral("a theme is not an object"));
    Theme theme;
    // The first letter tells the two keys apart: 'i' selects the id, anything else the name. A
    // third key would need a different test.
    for (const char* key : {"id", "name"}) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            return fail(QStringLiteral("theme key \"%1\" is missing or not a text").arg(QLatin1String(key)));
        (key[0] == 'i' ? theme.id : theme.name) = QString::fromStdString(it->get<std::string>());
    }
    // Pairs a key with the member it fills, so one loop can read all required colours.
    struct Role {
        const char* key;
        ThemeColor Theme::*field;
    };
    // When several colours are bad, the first in this order is the one reported.
    static constexpr Role roles[] = {{"accent", &Theme::accent},
                                     {"surface", &Theme::surface},
                                     {"surfaceElevated", &Theme::surfaceElevated},
                                     {"textPrimary", &Theme::textPrimary},
                                     {"textSecondary", &Theme::textSecondary},
                                     {"separator", &Theme::separator}};
    for (const Role& role : roles) {
        const auto it = json.find(role.key);
        if (it == json.end())
            return fail(QStringLiteral("theme key \"%1\" is missing").arg(QLatin1String(role.key)));
        // The colour's own message is put behind the key, for example: theme key "accent": a
        // colour is not an object.
        QString why;
        const auto color = ThemeColor::fromJson(*it, &why);
        if (!color)
            return fail(QStringLiteral("theme key \"%1\": %2").arg(QLatin1String(role.key), why));
        theme.*role.field = *color;
    }
    // Absent and null both mean no secondary accent, but any other value must be a valid colour or
    // the whole theme fails.
    if (const auto it = json.find("secondaryAccent"); it != json.end() && !it->is_null()) {
        QString why;
        const auto color = ThemeColor::fromJson(*it, &why);
        if (!color)
            return fail(QStringLiteral("theme key \"secondaryAccent\": %1").arg(why));
        theme.secondaryAccent = *color;
    }
    return theme;
}

} // namespace qv
