#include "CustomPalette.h"

#include "look/Theme.h"
#include "settings/Localization.h"

namespace qv::CustomPalette {

namespace {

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

} // namespace qv::CustomPalette
