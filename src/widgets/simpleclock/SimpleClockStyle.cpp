/*
 * Turns a clock style into its stored id, its title and its font, and an id back into a style. One
 * table of rows holds all of it: rowOf finds the row of a style, fromId searches by id, and the
 * other functions read fields from the row they get. Nothing is kept between calls but the list
 * that all() builds once.
 */
#include "widgets/simpleclock/SimpleClockStyle.h"

#include "settings/Localization.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace qv::SimpleClockStyles {

namespace {

struct StyleRow {
    SimpleClockStyle style;
    const char* id;
    // Handed to L with the key; the id, not this, is what fromId matches.
    const char* title;
    const char* named; // a named face tried first, else null
    const char* family;
    QFont::Weight weight;
    // 0 leaves the font's stretch unset.
    int stretch;
};

// Heavy and black have no DejaVu face: they take bold.
constexpr StyleRow kStyleRows[] = {
    {SimpleClockStyle::classic, "classic", "Classic", nullptr, "DejaVu Sans", QFont::DemiBold, 0},
    {SimpleClockStyle::bold, "bold", "Bold", nullptr, "DejaVu Sans", QFont::Bold, 0},
    {SimpleClockStyle::outline, "outline", "Outline", nullptr, "DejaVu Sans", QFont::Bold, 0},
    {SimpleClockStyle::rounded, "rounded", "Rounded", nullptr, "DejaVu Sans", QFont::Bold, 0},
    {SimpleClockStyle::serif, "serif", "Serif", nullptr, "DejaVu Serif", QFont::DemiBold, 0},
    {SimpleClockStyle::thin, "thin", "Thin", nullptr, "DejaVu Sans", QFont::ExtraLight, 0},
    {SimpleClockStyle::mono, "mono", "Mono", nullptr, "DejaVu Sans Mono", QFont::Medium, 0},
    {SimpleClockStyle::tall, "tall", "Tall", nullptr, "DejaVu Sans Condensed", QFont::Bold, 0},
    {SimpleClockStyle::wide, "wide", "Wide", nullptr, "DejaVu Sans", QFont::Light, QFont::Expanded},
    {SimpleClockStyle::stacked, "stacked", "Stacked", nullptr, "DejaVu Sans Condensed", QFont::Bold, 0},
    {SimpleClockStyle::elegant, "elegant", "Elegant", "Didot", "DejaVu Sans", QFont::Bold, 0},
    {SimpleClockStyle::retro, "retro", "Retro", "Futura", "DejaVu Sans", QFont::Medium, 0},
    {SimpleClockStyle::typewriter, "typewriter", "Typewriter", "American Typewriter", "DejaVu Sans", QFont::DemiBold, 0},
    {SimpleClockStyle::neon, "neon", "Neon", nullptr, "DejaVu Sans", QFont::Light, 0},
    {SimpleClockStyle::gradient, "gradient", "Gradient", nullptr, "DejaVu Sans", QFont::Bold, 0},
};

const StyleRow& rowOf(SimpleClockStyle style)
{
    for (const StyleRow& r : kStyleRows)
        if (r.style == style)
            return r;
    // Row 2 is outline, the style fromId also falls back to. Reordering the table would change
    // this fallback without any error.
    return kStyleRows[2];
}

} // namespace

const QList<SimpleClockStyle>& all()
{
    // Filled in table order, so moving a row moves its style in the list.
    static const QList<SimpleClockStyle> styles = [] {
        QList<SimpleClockStyle> list;
        for (const StyleRow& r : kStyleRows)
            list << r.style;
        return list;
    }();
    return styles;
}

QString id(SimpleClockStyle style) { return QString::fromLatin1(rowOf(style).id); }

SimpleClockStyle fromId(const QString& id)
{
    // The match is exact and case-sensitive: "mono" finds its row, "Mono" ends up as outline.
    for (const StyleRow& r : kStyleRows)
        if (id == QLatin1String(r.id))
            return r.style;
    return SimpleClockStyle::outline;
}

QString title(SimpleClockStyle style)
{
    const StyleRow& r = rowOf(style);
    // For mono the key is "simpleclock.style.mono", so renaming an id also changes its translation
    // key.
    return L(QStringLiteral("simpleclock.style.") + QLatin1String(r.id), QString::fromLatin1(r.title));
}

QFont font(SimpleClockStyle style, double pixelSize)
{
    const StyleRow& r = rowOf(style);
    QString family = QString::fromLatin1(r.family);
    if (r.named && QFontDatabase::hasFamily(QString::fromLatin1(r.named)))
        family = QString::fromLatin1(r.named);
    QFont f(family);
    f.setWeight(r.weight);
    if (r.stretch)
        f.setStretch(r.stretch);
    // NaN would pass through clamp unchanged, so non-finite sizes become 1 first. 0.4 gives 1,
    // 11.5 rounds to 12 and 9000 is held at 4000.
    const double px = std::isfinite(pixelSize) ? std::clamp(pixelSize, 1.0, 4000.0) : 1.0;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace qv::SimpleClockStyles
