/*
 * Holds the table of preset themes and sorts the built-in themes into colour families.
 * Theme::preset() derives a whole theme from one accent colour. For the groups, hsb() splits each
 * accent into hue, saturation and brightness, PaletteFamilies::forAccent() picks the family from
 * these, and paletteGroups() orders the members. The lists are built on first use and handed out
 * by reference.
 */
#include "PaletteFamily.h"

#include "settings/Localization.h"

#include <cmath>

namespace qv {

namespace {

// One preset as UTF-16 literals; the hex text is the accent, from which preset() works out the
// other colours.
struct PresetRow {
    const char16_t* id;
    const char16_t* name;
    const char16_t* hex;
};

const PresetRow Presets[] = {
        {u"poppy", u"Poppy", u"FF4A51"},
        {u"cherry", u"Cherry", u"E93449"},
        {u"crimson", u"Crimson", u"CF1740"},
        {u"ruby", u"Ruby", u"ED496F"},
        {u"coral-red", u"Coral Red", u"FF716C"},
        {u"rosewood", u"Rosewood", u"A33D45"},
        {u"tangerine", u"Tangerine", u"FF7A24"},
        {u"apricot", u"Apricot", u"FFAD72"},
        {u"mandarin", u"Mandarin", u"FF883D"},
        {u"persimmon", u"Persimmon", u"E96228"},
        {u"peach", u"Peach", u"FFBD8C"},
        {u"honey", u"Honey", u"FFD050"},
        {u"goldenrod", u"Goldenrod", u"E9AB33"},
        {u"saffron", u"Saffron", u"FFDA43"},
        {u"buttercream", u"Buttercream", u"FFF294"},
        {u"lemon", u"Lemon", u"F5EB48"},
        {u"limeade", u"Limeade", u"C2EF57"},
        {u"citron", u"Citron", u"DCEE5A"},
        {u"chartreuse", u"Chartreuse", u"ACE34C"},
        {u"meadow", u"Meadow", u"9FD264"},
        {u"pear", u"Pear", u"CDD861"},
        {u"fern", u"Fern", u"71CF78"},
        {u"shamrock", u"Shamrock", u"42DD68"},
        {u"jade", u"Jade", u"42C987"},
        {u"pine", u"Pine", u"369B65"},
        {u"sage", u"Sage", u"8ABA92"},
        {u"mint-leaf", u"Mint Leaf", u"60E7A4"},
        {u"sea-glass", u"Sea Glass", u"5AE0B4"},
        {u"seafoam", u"Seafoam", u"79E4C9"},
        {u"lagoon", u"Lagoon", u"26B89A"},
        {u"jungle", u"Jungle", u"36CBA7"},
        {u"malachite", u"Malachite", u"21AF91"},
        {u"glacier", u"Glacier", u"65DDF4"},
        {u"ice-blue", u"Ice Blue", u"9ADFED"},
        {u"cyan-tide", u"Cyan Tide", u"32CBED"},
        {u"reef", u"Reef", u"32B7CD"},
        {u"fountain", u"Fountain", u"63EDE9"},
        {u"cornflower", u"Cornflower", u"7698F8"},
        {u"skyline", u"Skyline", u"56AFFF"},
        {u"cobalt", u"Cobalt", u"487BFF"},
        {u"sapphire", u"Sapphire", u"4271E3"},
        {u"periwinkle-blue", u"Periwinkle Blue", u"93ACFA"},
        {u"indigo-night", u"Indigo Night", u"8982F4"},
        {u"blue-iris", u"Blue Iris", u"7770E7"},
        {u"lavender-blue", u"Lavender Blue", u"A39AF5"},
        {u"wisteria-blue", u"Wisteria Blue", u"918CFD"},
        {u"ultramarine", u"Ultramarine", u"6558DE"},
        {u"lavender", u"Lavender", u"B293F2"},
        {u"amethyst", u"Amethyst", u"A363E7"},
        {u"lilac", u"Lilac", u"CEA1FE"},
        {u"orchid", u"Orchid", u"BA62DF"},
        {u"mulberry", u"Mulberry", u"A957BA"},
        {u"petal", u"Petal", u"FA91C0"},
        {u"fuchsia", u"Fuchsia", u"F752C3"},
        {u"raspberry", u"Raspberry", u"EF5B9E"},
        {u"peony", u"Peony", u"F57CB8"},
        {u"ballet-pink", u"Ballet Pink", u"FFA6CA"},
        {u"magenta", u"Magenta", u"E450CA"},
        {u"cinnamon", u"Cinnamon", u"A5744E"},
        {u"chestnut", u"Chestnut", u"9D6245"},
        {u"walnut", u"Walnut", u"906645"},
        {u"mocha", u"Mocha", u"967657"},
        {u"bronze", u"Bronze", u"AB7D42"},
        {u"silver", u"Silver", u"BDC4CD"},
        {u"porcelain", u"Porcelain", u"E4DED7"},
        {u"pewter", u"Pewter", u"929AA3"},
        {u"smoke", u"Smoke", u"747B86"},
        {u"chalk", u"Chalk", u"F2EEE8"},
};

// The raw text is both the stored form and the tail of the localisation key, so changing it
// affects saved values and translations alike.
struct FamilyRow {
    PaletteFamily family;
    const char* raw;
    const char* english;
};

// Rows must stand in the order of the PaletteFamily enumerators, with none left out, because row()
// uses the enumerator's number as the index. all() takes its display order from here too.
const FamilyRow Families[] = {
    {PaletteFamily::red, "red", "Red"},
    {PaletteFamily::orange, "orange", "Orange"},
    {PaletteFamily::gold, "gold", "Yellow and Gold"},
    {PaletteFamily::lime, "lime", "Lime"},
    {PaletteFamily::green, "green", "Green"},
    {PaletteFamily::teal, "teal", "Teal"},
    {PaletteFamily::cyan, "cyan", "Cyan"},
    {PaletteFamily::blue, "blue", "Blue"},
    {PaletteFamily::indigo, "indigo", "Indigo"},
    {PaletteFamily::purple, "purple", "Purple"},
    {PaletteFamily::pink, "pink", "Pink"},
    {PaletteFamily::brown, "brown", "Brown"},
    {PaletteFamily::neutral, "neutral", "Neutrals"},
};

const FamilyRow& row(PaletteFamily family)
{
    return Families[int(family)];
}

} // namespace

// Works on the red, green and blue parts and ignores opacity. For FF7A24 the largest part is 255,
// the smallest 36 and the difference 219, so hue is 60 * (122 - 36) / 219, about 23.6 degrees,
// saturation is about 0.86 and brightness is 1.
HueSaturationBrightness hsb(const ThemeColor& c)
{
    const double maxC = std::max({c.red, c.green, c.blue});
    const double minC = std::min({c.red, c.green, c.blue});
    const double delta = maxC - minC;
    HueSaturationBrightness out;
    out.brightness = maxC;
    out.saturation = maxC > 0 ? delta / maxC : 0;
    // Greys and black have no hue; leaving here keeps it at 0 and avoids dividing by zero.
    if (delta <= 0)
        return out;
    double h;
    // Exact comparison works because maxC is a copy of one of the three parts.
    if (maxC == c.red)
        h = (c.green - c.blue) / delta;
    else if (maxC == c.green)
        h = 2 + (c.blue - c.red) / delta;
    else
        h = 4 + (c.red - c.green) / delta;
    h *= 60;
    // Reds that lean to blue come out negative: EF5B9E gives about -27.2, which becomes 332.8.
    if (h < 0)
        h += 360;
    out.hue = h;
    return out;
}

namespace PaletteFamilies {

const QList<PaletteFamily>& all()
{
    static const QList<PaletteFamily> list = [] {
        QList<PaletteFamily> l;
        for (const FamilyRow& f : Families)
            l.append(f.family);
        return l;
    }();
    return list;
}

QString rawValue(PaletteFamily family)
{
    return QLatin1String(row(family).raw);
}

// Exact, case-sensitive match against the table; unknown text gives nullopt.
std::optional<PaletteFamily> fromRaw(const QString& raw)
{
    for (const FamilyRow& f : Families)
        if (raw == QLatin1String(f.raw))
            return f.family;
    return std::nullopt;
}

QString title(PaletteFamily family)
{
    const FamilyRow& f = row(family);
    return L(QStringLiteral("palette.family.") + QLatin1String(f.raw), QLatin1String(f.english));
}

// The order of the tests matters: each hue limit relies on the earlier returns having taken the
// lower hues, so a new family has to be inserted at its place on the circle.
PaletteFamily forAccent(double hue, double saturation, double brightness)
{
    // Tested before hue, since a weak tint still has one: BDC4CD has a hue of about 214 and would
    // count as blue, but its saturation is only about 0.08.
    if (saturation < 0.16)
        return PaletteFamily::neutral;
    // Brown is dark orange or gold, so it must be split off before those two. A5744E has hue 26
    // and brightness 0.65 and lands here; a brighter accent of the same hue is orange.
    if (hue >= 14 && hue < 66 && brightness <= 0.68)
        return PaletteFamily::brown;
    // Red lies across the zero point of the circle and therefore needs both ends.
    if (hue < 14 || hue >= 345)
        return PaletteFamily::red;
    if (hue < 43)
        return PaletteFamily::orange;
    if (hue < 66)
        return PaletteFamily::gold;
    if (hue < 94)
        return PaletteFamily::lime;
    if (hue < 158)
        return PaletteFamily::green;
    if (hue < 181)
        return PaletteFamily::teal;
    if (hue < 201)
        return PaletteFamily::cyan;
    if (hue < 234)
        return PaletteFamily::blue;
    if (hue < 258)
        return PaletteFamily::indigo;
    if (hue < 292)
        return PaletteFamily::purple;
    // What remains is hue 292 up to, but not including, 345.
    return PaletteFamily::pink;
}

} // namespace PaletteFamilies

Theme Theme::preset(const QString& id, const QString& name, const QString& hex)
{
    const ThemeColor a = ThemeColor::fromHex(hex, 1);
    // Moves from a grey of level base towards the accent by share, part by part. With an accent
    // red of 1, base 0.037 and share 0.105 give 0.138, a near-black with a trace of the accent;
    // base 1 gives pale tints instead.
    auto towards = [&a](double base, double share, double opacity) {
        return ThemeColor{base + share * (a.red - base), base + share * (a.green - base),
                          base + share * (a.blue - base), opacity};
    };
    return Theme(id, name, ThemeColor{a.red, a.green, a.blue, 1}, towards(0.037, 0.105, 0.96),
                 towards(1, 0.62, 0.1), towards(1, 0.08, 0.94), towards(1, 0.25, 0.68), towards(1, 0.64, 0.15));
}

const QList<Theme>& Theme::additionalPresets()
{
    static const QList<Theme> list = [] {
        QList<Theme> l;
        l.reserve(std::size(Presets));
        for (const PresetRow& p : Presets)
            l.append(preset(QString::fromUtf16(p.id), QString::fromUtf16(p.name), QString::fromUtf16(p.hex)));
        return l;
    }();
    return list;
}

// Groups come in family order, each with its themes sorted. The work is done once, so the result
// reflects builtIns() as it was at the first call.
const QList<ThemePaletteGroup>& Theme::paletteGroups()
{
    static const QList<ThemePaletteGroup> groups = [] {
        struct Entry {
            // Points into the list that builtIns() yields, which has to stay alive and unchanged
            // until the themes are copied into their groups.
            const Theme* theme;
            PaletteFamily family;
            double sortHue;
            double brightness;
        };
        std::vector<Entry> entries;
        for (const Theme& theme : builtIns()) {
            const HueSaturationBrightness c = hsb(theme.accent);
            const PaletteFamily family = PaletteFamilies::forAccent(c.hue, c.saturation, c.brightness);
            // Moves the upper end of red below zero so that the family sorts in one run. FF4A51 at
            // 357.7 becomes -2.3 and comes before FF716C at 2.0 instead of after it.
            const double sortHue = family == PaletteFamily::red && c.hue >= 345 ? c.hue - 360 : c.hue;
            entries.push_back({&theme, family, sortHue, c.brightness});
        }
        QList<ThemePaletteGroup> out;
        for (PaletteFamily family : PaletteFamilies::all()) {
            std::vector<Entry> members;
            for (const Entry& e : entries)
                if (e.family == family)
                    members.push_back(e);
            // A family without themes gets no group, so callers cannot index the result by family.
            if (members.empty())
                continue;
            // Neutrals have too little colour for hue to order them sensibly; they run from dark
            // to bright.
            const bool byHue = family != PaletteFamily::neutral;
            std::stable_sort(members.begin(), members.end(), [byHue](const Entry& a, const Entry& b) {
                if (byHue) {
                    // Hues that round to the same degree count as equal and brightness decides:
                    // 26.2 and 26.4 are both 26. Rounding each value, unlike testing for a small
                    // difference, keeps the ordering consistent, which the sort requires.
                    const double ha = std::round(a.sortHue);
                    const double hb = std::round(b.sortHue);
                    if (ha != hb)
                        return ha < hb;
                }
                if (a.brightness != b.brightness)
                    return a.brightness < b.brightness;
                // The last tie-break, so themes with different ids have a fixed order whatever
                // their order in builtIns().
                return a.theme->id < b.theme->id;
            });
            ThemePaletteGroup group{family, {}};
            for (const Entry& e : members)
                group.palettes.append(*e.theme);
            out.append(group);
        }
        return out;
    }();
    return groups;
}

} // namespace qv
