/*
 * Resolves colour words to colours for an accent and a theme, and shifts colours until they stand
 * out from the ground they lie on. A word is tried as a role first and as hex second, both for a
 * single word and for a list. The functions that take a pane share one pattern: they measure
 * contrast against an opaque ground, aim a tenth past the wanted ratio, and hand their input back
 * as it came when a colour is invalid or the pane is not opaque. No state is kept between calls.
 */
#include "CustomPalette.h"

#include "look/Theme.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv::CustomPalette {

namespace {
// The pane as the host measured it leaves out the shadow the tile casts
// under its own frost (on a light desktop a twentieth darker), and it is
// painted in 8 bits: what must reach a contrast aims a little past it.
constexpr double paneMargin = 1.1;

// Matches lower-case words only, so both callers lower the word before they ask.
std::optional<QColor> roleColor(const QString& lower, const QColor& accent, const Theme& theme)
{
    if (lower == QLatin1String("accent"))
        return accent;
    if (lower == QLatin1String("primary"))
        return theme.textPrimary.toQColor();
    if (lower == QLatin1String("secondary"))
        return theme.textSecondary.toQColor();
    if (lower == QLatin1String("positive"))
        return positive;
    if (lower == QLatin1String("negative"))
        return negative;
    if (lower == QLatin1String("warning"))
        return warning;
    return std::nullopt;
}

bool isStatus(const QString& lower)
{
    return lower == QLatin1String("positive") || lower == QLatin1String("negative") || lower == QLatin1String("warning");
}

QColor hexColor(const QString& word)
{
    QColor c = ThemeColor::fromHex(word, 1).toQColor();
    c.setAlphaF(std::clamp(c.alphaF(), 0.0f, 1.0f));
    return c;
}

} // namespace

bool isHexWord(const QString& word) { return word.startsWith(QLatin1Char('#')) || word.size() == 6; }

std::optional<QColor> color(const std::optional<QString>& word, const QColor& accent, const Theme& theme, bool uniformColors)
{
    if (!word || word->isEmpty())
        return std::nullopt;
    const QString lower = word->toLower();
    // Roles have to be tried before hex: "accent" has six characters, so isHexWord would take it
    // for a hex colour.
    if (const auto role = roleColor(lower, accent, theme))
        return uniformColors && isStatus(lower) ? accent : *role;
    if (lower == QLatin1String("multicolor"))
        return std::nullopt;
    if (isHexWord(*word))
        return uniformColors ? accent : hexColor(*word);
    return std::nullopt;
}

QString label(const QString& word)
{
    static const struct {
        const char* word;
        const char* key;
        const char* english;
    } table[] = {
        {"accent", "custom.color.accent", "Accent"},       {"primary", "custom.color.primary", "Primary"},
        {"secondary", "custom.color.secondary", "Muted"},  {"positive", "custom.color.positive", "Green"},
        {"negative", "custom.color.negative", "Red"},      {"warning", "custom.color.warning", "Amber"},
        {"multicolor", "custom.color.multicolor", "Symbol colours"},
    };
    // The match is exact in case, unlike in color(): "Accent" comes back as it was given, though
    // it draws as the accent.
    for (const auto& row : table)
        if (word == QLatin1String(row.word))
            return L(QString::fromLatin1(row.key), QString::fromLatin1(row.english));
    return word;
}

QList<QColor> colors(const QStringList& words, const QColor& accent, const Theme& theme)
{
    QList<QColor> out;
    for (const QString& w : words) {
        if (w.isEmpty())
            continue;
        if (const auto role = roleColor(w.toLower(), accent, theme))
            out.append(*role);
        else if (isHexWord(w))
            out.append(hexColor(w));
    }
    return out;
}

QColor accentOn(const QColor& accent, const QColor& pane)
{
    if (!accent.isValid() || !pane.isValid() || pane.alphaF() < 0.999f)
        return accent;
    const ThemeColor ink = ThemeColor::fromQColor(accent);
    const ThemeColor ground = ThemeColor::fromQColor(pane);
    // The ratio aimed at is 3.0 × 1.1 = 3.3. An accent that already reaches it is returned
    // untouched, so a good accent keeps its exact hue.
    if (ink.contrast(ground) >= accentContrast * paneMargin)
        return accent;
    QColor out = ink.readableOn(ground, accentContrast * paneMargin).toQColor();
    out.setAlphaF(std::max(out.alphaF(), accent.alphaF()));
    return out;
}

QColor cardOn(const QColor& layer, const QColor& pane)
{
    if (!layer.isValid() || !pane.isValid() || pane.alphaF() < 0.999f)
        return layer;
    const ThemeColor ground = ThemeColor::fromQColor(pane);
    QColor out = layer;
    // Holds `out` by reference, so once the layer changes sides below, the same lambda measures
    // the new colour. The result is the opaque colour seen when the layer lies on the pane.
    const auto laid = [&](double alpha) {
        const double a = std::clamp(alpha, 0.0, 1.0);
        const auto mix = [a](double top, double under) { return top * a + under * (1 - a); };
        return ThemeColor(mix(out.redF(), pane.redF()), mix(out.greenF(), pane.greenF()), mix(out.blueF(), pane.blueF()), 1);
    };
    const auto raise = [&](double from) {
        double alpha = from;
        // Forty steps of 0.02 add at most 0.8, so the loop ends even where no density reaches the
        // contrast. The sum may pass 1; laid() and the final setAlphaF both clamp it.
        for (int i = 0; i < 40 && laid(alpha).contrast(ground) < cardContrast * paneMargin; ++i)
            alpha += 0.02;
        return alpha;
    };
    double alpha = raise(out.alphaF());
    // A white layer on a near-white pane (or a black one on a black pane)
    // cannot stand apart: it turns to the other side.
    if (laid(alpha).contrast(ground) < cardContrast) {
        // Changing sides is decided against the bare 1.2, while raise() aims at 1.32: a layer that
        // ends between the two keeps its colour. The new side starts again from the layer's first
        // density, not from the one raised in vain.
        out = ground.luminance() > 0.18 ? QColor(0, 0, 0) : QColor(255, 255, 255);
        alpha = raise(layer.alphaF());
    }
    out.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return out;
}

QColor cardLayer(const Theme& theme)
{
    QColor layer = theme.textPrimary.toQColor();
    layer.setAlphaF(0.07f);
    return cardOn(layer, theme.surface.toQColor());
}

QColor inkOnPlate(const QColor& ink, double plateAlpha, const QColor& pane, const QColor& card)
{
    if (!ink.isValid() || !pane.isValid() || pane.alphaF() < 0.999f)
        return ink;
    const ThemeColor bare = ThemeColor::fromQColor(pane);
    const ThemeColor grounds[] = {bare, card.isValid() ? bare.mixed(ThemeColor::fromQColor(card), card.alphaF()) : bare};
    // Each ground gets its own plate, mixed from the ink as it stands at that moment. A change
    // made for the first ground is therefore already in the plate of the second.
    ThemeColor c = ThemeColor::fromQColor(ink);
    // The plate takes the ink's colour, so it moves with it: a few rounds settle both.
    for (int round = 0; round < 8; ++round) {
        bool reads = true;
        for (const ThemeColor& ground : grounds) {
            const ThemeColor plate = ground.mixed(c.normalizedOpaque(), plateAlpha);
            if (c.normalizedOpaque().contrast(plate) < accentContrast * paneMargin - 1e-9) {
                c = c.normalizedOpaque().readableOn(plate, accentContrast * paneMargin);
                reads = false;
            }
        }
        // Settled only after a whole round in which neither ground asked for a change, since a fix
        // for one may undo the other. After eight rounds the last ink is taken as it is.
        if (reads)
            break;
    }
    QColor out = c.toQColor();
    out.setAlphaF(std::max(out.alphaF(), ink.alphaF()));
    return out;
}

} // namespace qv::CustomPalette
