/*
 * Creates, saves, loads and checks palettes made by the user, and turns one into a Theme. A
 * palette keeps three colours each for light and dark; theme() works out the text and remaining
 * colours from the surface. Loading has two stages: fromJson() and listFromJson() check the shape
 * of the data and fail with a message, while validated() applies the rules for ids, names,
 * duplicates and number and silently drops what breaks them.
 */
#include "PersonalPalette.h"

#include "settings/Graphemes.h"

#include <QSet>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

const QLatin1String IdPrefix("palette.");

// k is the share of y: 0 gives x and 1 gives y. The result has opacity 1 whatever the inputs had.
ThemeColor mixOpaque(const ThemeColor& x, const ThemeColor& y, double k)
{
    return {x.red + (y.red - x.red) * k, x.green + (y.green - x.green) * k, x.blue + (y.blue - x.blue) * k, 1};
}

// Accepts 36 characters in the 8-4-4-4-12 layout, with hyphens at 8, 13, 18 and 23 and hex digits
// of either case elsewhere.
bool isUuidText(QStringView s)
{
    if (s.size() != 36)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                       || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

// The first bad colour ends the reading, so a half-filled set is not returned. which, "light" or
// "dark", serves only the message, and error may be null.
std::optional<PersonalPalette::Colors> colorsFromJson(const nlohmann::ordered_json& json, const char* which,
                                                      QString* error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("palette key \"%1\" is not an object").arg(QLatin1String(which));
        return std::nullopt;
    }
    PersonalPalette::Colors colors;
    struct Slot {
        const char* key;
        // A pointer to the member to fill, which lets one loop read all three colours.
        ThemeColor PersonalPalette::Colors::*field;
    };
    static constexpr Slot fields[] = {{"accent", &PersonalPalette::Colors::accent},
                                     {"secondary", &PersonalPalette::Colors::secondary},
                                     {"surface", &PersonalPalette::Colors::surface}};
    for (const Slot& slot : fields) {
        const auto it = json.find(slot.key);
        // Stays as the reason when the key is absent; otherwise ThemeColor::fromJson() gets the
        // chance to set its own. An absent accent reads: palette colour "light.accent": missing.
        QString why = QStringLiteral("missing");
        std::optional<ThemeColor> color;
        if (it != json.end())
            color = ThemeColor::fromJson(*it, &why);
        if (!color) {
            if (error)
                *error = QStringLiteral("palette colour \"%1.%2\": %3")
                             .arg(QLatin1String(which), QLatin1String(slot.key), why);
            return std::nullopt;
        }
        colors.*slot.field = *color;
    }
    return colors;
}

nlohmann::ordered_json colorsToJson(const PersonalPalette::Colors& c)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["accent"] = c.accent.toJson();
    j["secondary"] = c.secondary.toJson();
    j["surface"] = c.surface.toJson();
    return j;
}

} // namespace

// The prefix and a fresh lower-case UUID without braces form an id that isPaletteId() accepts. The
// name is taken as it is; validated() is what checks it.
PersonalPalette::PersonalPalette(QString name_)
    : id(IdPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
    , name(std::move(name_))
    , light(defaultLight())
    , dark(defaultDark())
{
}

PersonalPalette::Colors PersonalPalette::defaultLight()
{
    return {ThemeColor::fromHex(QStringLiteral("#4056AC")), ThemeColor::fromHex(QStringLiteral("#8040A6")),
            ThemeColor::fromHex(QStringLiteral("#F5F4FA"))};
}

PersonalPalette::Colors PersonalPalette::defaultDark()
{
    return {ThemeColor::fromHex(QStringLiteral("#A1ACFF")), ThemeColor::fromHex(QStringLiteral("#D28BED")),
            ThemeColor::fromHex(QStringLiteral("#202032"))};
}

// Builds the theme for one appearance. With a white surface the ink is black, the raised surface
// candidate is 0.9 grey, the secondary text candidate 0.22 grey and the last colour 0.76 grey.
Theme PersonalPalette::theme(bool wantDark) const
{
    const Colors& c = wantDark ? dark : light;
    const ThemeColor white{1, 1, 1, 1};
    const ThemeColor black{0, 0, 0, 1};
    const ThemeColor s = c.surface.normalizedOpaque();
    // Text takes whichever of black and white contrasts more with the surface; a tie goes to
    // black.
    const ThemeColor ink = s.contrast(white) <= s.contrast(black) ? black : white;
    const ThemeColor candidate = mixOpaque(s, ink, 0.1);
    // Moving the surface towards the ink costs contrast, so the raised surface falls back to the
    // plain one when ink on it would drop below 4.5.
    const ThemeColor elevated = ink.contrast(candidate) >= 4.5 ? candidate : s;
    const ThemeColor textCandidate = mixOpaque(ink, s, 0.22);
    // Softer text has to reach 4.5 on both surfaces, since it may stand on either; otherwise the
    // full ink is used. This needs elevated to be settled first.
    const ThemeColor secondaryText =
        textCandidate.contrast(s) >= 4.5 && textCandidate.contrast(elevated) >= 4.5 ? textCandidate : ink;
    Theme theme(id, name, c.accent.normalizedOpaque(), s, elevated, ink, secondaryText, mixOpaque(s, ink, 0.24));
    theme.secondaryAccent = c.secondary.normalizedOpaque();
    return theme;
}

bool PersonalPalette::isPaletteId(const QString& paletteId)
{
    return paletteId.startsWith(IdPrefix) && isUuidText(QStringView(paletteId).mid(IdPrefix.size()));
}

// Writes the keys that fromJson() requires; ordered_json keeps them in this order.
nlohmann::ordered_json PersonalPalette::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = id.toStdString();
    j["name"] = name.toStdString();
    j["light"] = colorsToJson(light);
    j["dark"] = colorsToJson(dark);
    return j;
}

// All four keys must be present and well formed, or the result is nullopt. The id's form and the
// name's length are not looked at here.
std::optional<PersonalPalette> PersonalPalette::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("a palette is not an object");
        return std::nullopt;
    }
    PersonalPalette palette;
    // The first letter of the key selects the field below, so another key would need a different
    // test.
    for (const char* key : {"id", "name"}) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            if (error)
                *error = QStringLiteral("palette key \"%1\" is missing or not a text").arg(QLatin1String(key));
            return std::nullopt;
        }
        (key[0] == 'i' ? palette.id : palette.name) = QString::fromStdString(it->get<std::string>());
    }
    for (const char* which : {"light", "dark"}) {
        const auto it = json.find(which);
        if (it == json.end()) {
            if (error)
                *error = QStringLiteral("palette key \"%1\" is missing").arg(QLatin1String(which));
            return std::nullopt;
        }
        // colorsFromJson() has already filled error when this fails.
        const auto colors = colorsFromJson(*it, which, error);
        if (!colors)
            return std::nullopt;
        (which[0] == 'l' ? palette.light : palette.dark) = *colors;
    }
    return palette;
}

// One bad element rejects the whole list. An empty array is valid and gives an empty list, which
// differs from nullopt.
std::optional<QList<PersonalPalette>> PersonalPalette::listFromJson(const nlohmann::ordered_json& json,
                                                                    QString* error)
{
    if (!json.is_array()) {
        if (error)
            *error = QStringLiteral("the palettes are not a list");
        return std::nullopt;
    }
    QList<PersonalPalette> list;
    for (const auto& element : json) {
        auto palette = fromJson(element, error);
        if (!palette)
            return std::nullopt;
        list.append(std::move(*palette));
    }
    return list;
}

// Keeps the input order, and of several palettes with the same id the first acceptable one. A
// dropped entry does not count towards MaxPalettes.
QList<PersonalPalette> PersonalPalette::validated(const QList<PersonalPalette>& palettes)
{
    QList<PersonalPalette> kept;
    QSet<QString> seen;
    for (const PersonalPalette& p : palettes) {
        if (!isPaletteId(p.id))
            continue;
        // Trimming is for this test only; a kept name retains its outer spaces, and they count
        // towards the length below.
        if (p.name.trimmed().isEmpty())
            continue;
        if (Graphemes::count(p.name) > MaxNameLength)
            continue;
        if (seen.contains(p.id))
            continue;
        // Recorded only after the checks above, so a rejected palette does not block a later one
        // with the same id.
        seen.insert(p.id);
        kept.append(p);
        if (kept.size() == MaxPalettes)
            break;
    }
    return kept;
}

} // namespace qv
