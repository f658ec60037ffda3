/*
 * Maps widget tints to their stored text, English title and colour through one constant table.
 * Lookups by tint index the table directly, while lookups by text scan it. Stored settings pass
 * through the resolve overloads, which turn whatever they cannot use into the theme tint, so a
 * caller gets a valid tint in every case.
 */
#include "WidgetTint.h"

#include "settings/Localization.h"

namespace qv::WidgetTints {

namespace {

struct Row {
    WidgetTint tint;
    const char* raw;
    const char* english;
    ThemeColor color;
};

// The rows must stand in the order of the enum, because the lookups use the tint's number as the
// index: green is 4 and so reads the fifth row. A tint added to the enum needs its row at the same
// place.
const Row Rows[] = {
    {WidgetTint::theme, "theme", "Theme", {}},
    {WidgetTint::red, "red", "Red", {1.0, 0.27, 0.23, 1}},
    {WidgetTint::orange, "orange", "Orange", {1.0, 0.58, 0.0, 1}},
    {WidgetTint::yellow, "yellow", "Yellow", {1.0, 0.8, 0.0, 1}},
    {WidgetTint::green, "green", "Green", {0.2, 0.78, 0.35, 1}},
    {WidgetTint::mint, "mint", "Mint", {0.0, 0.78, 0.75, 1}},
    {WidgetTint::teal, "teal", "Teal", {0.19, 0.69, 0.78, 1}},
    {WidgetTint::blue, "blue", "Blue", {0.04, 0.52, 1.0, 1}},
    {WidgetTint::indigo, "indigo", "Indigo", {0.35, 0.34, 0.84, 1}},
    {WidgetTint::purple, "purple", "Purple", {0.69, 0.32, 0.87, 1}},
    {WidgetTint::pink, "pink", "Pink", {1.0, 0.18, 0.33, 1}},
    {WidgetTint::graphite, "graphite", "Graphite", {0.56, 0.58, 0.62, 1}},
};

} // namespace

const QList<WidgetTint>& all()
{
    static const QList<WidgetTint> list = [] {
        QList<WidgetTint> l;
        for (const Row& r : Rows)
            l.append(r.tint);
        return l;
    }();
    return list;
}

QString rawValue(WidgetTint tint)
{
    return QLatin1String(Rows[int(tint)].raw);
}

std::optional<WidgetTint> fromRaw(const QString& raw)
{
    for (const Row& r : Rows)
        if (raw == QLatin1String(r.raw))
            return r.tint;
    return std::nullopt;
}

WidgetTint resolve(const std::optional<QString>& raw)
{
    if (!raw)
        return WidgetTint::theme;
    return fromRaw(*raw).value_or(WidgetTint::theme);
}

WidgetTint resolve(const QVariantMap& settings)
{
    const QVariant v = settings.value(QStringLiteral("tint"));
    // The type is tested first because QVariant would turn a number into text as well.
    if (v.typeId() != QMetaType::QString)
        return WidgetTint::theme;
    return resolve(std::optional<QString>(v.toString()));
}

// Blue, for example, is looked up as "tint.blue" with "Blue" as the fallback.
QString title(WidgetTint tint)
{
    return L(QStringLiteral("tint.") + rawValue(tint), englishTitle(tint));
}

QString englishTitle(WidgetTint tint)
{
    return QLatin1String(Rows[int(tint)].english);
}

std::optional<ThemeColor> color(WidgetTint tint)
{
    // The theme row's colour is a mere filler, so it is held back here.
    if (tint == WidgetTint::theme)
        return std::nullopt;
    return Rows[int(tint)].color;
}

} // namespace qv::WidgetTints
