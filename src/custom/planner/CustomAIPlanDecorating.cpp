/*
 * Applies a piece's display wishes to a line that is already resolved. decorated() works on a
 * copy: it reads the look, the top of the scale, the warning limits and the colour from the piece,
 * then settles look and top against the line's shape, which has the last word.
 */
#include "CustomAIPlanDecorating.h"

#include "CustomAIPlanText.h"
#include "custom/document/CustomColors.h"
#include "custom/importer/CustomWidgetImporter.h"

namespace qv::CustomAIPlan {
namespace {

// Matches whole words and expects lower case. An unknown word yields nothing, which leaves the
// line's own look in place.
std::optional<Look> lookOfWord(const QString& word)
{
    static const QList<QPair<QStringList, Look>> table = {
        {{QStringLiteral("ring"), QStringLiteral("gauge"), QStringLiteral("circle")}, Look::ring},
        {{QStringLiteral("dial"), QStringLiteral("speedometer"), QStringLiteral("tacho"), QStringLiteral("needle")}, Look::dial},
        {{QStringLiteral("bar"), QStringLiteral("progress")}, Look::bar},
        {{QStringLiteral("line"), QStringLiteral("chart"), QStringLiteral("graph"), QStringLiteral("history")}, Look::line},
        {{QStringLiteral("number"), QStringLiteral("text"), QStringLiteral("plain")}, Look::plain},
    };
    for (const auto& [words, look] : table) {
        if (words.contains(word))
            return look;
    }
    return std::nullopt;
}

std::optional<double> numberField(const Piece& piece, const QString& name)
{
    const auto value = piece.field(name);
    return value ? Text::parseDouble(*value) : std::nullopt;
}

} // namespace

Line decorated(const Line& line, const Piece& piece)
{
    Line out = line;
    auto word = piece.field(QStringLiteral("show"));
    if (!word)
        word = piece.field(QStringLiteral("as"));
    Look look = lookOfWord(Text::lower(word.value_or(QString()))).value_or(line.look);

    std::optional<double> top = line.top;
    // A max of zero or less cannot scale anything, so the line's own top stays.
    if (const auto max = numberField(piece, QStringLiteral("max")); max && *max > 0)
        top = max;
    // Both limits are overwritten even when the piece names none, which clears any the line had.
    out.warnAbove = numberField(piece, QStringLiteral("warnabove"));
    out.warnBelow = numberField(piece, QStringLiteral("warnbelow"));

    if (const auto color = piece.field(QStringLiteral("color"))) {
        // Removing both words lets a key such as systemredcolor be looked up as red. The hex
        // attempt gets the unchanged text instead.
        QString key = CustomWidgetImporter::canonKey(*color);
        key.remove(QStringLiteral("color"));
        key.remove(QStringLiteral("system"));
        const auto& roles = CustomColors::roles();
        if (const auto it = roles.constFind(key); it != roles.cend())
            out.tint = *it;
        else if (const auto hex = CustomColors::hex(*color))
            out.tint = hex;
    }

    if (line.is<Shapes::Reading>()) {
        // keeps its look and top
    } else if (const auto* number = line.as<Shapes::Number>()) {
        const bool scaled = look == Look::ring || look == Look::bar || look == Look::dial;
        // Ring, bar and dial need an upper end. A number with the suffix " %" gets 100; any other
        // without a top falls back to plain.
        if (scaled && !top) {
            if (number->suffix == QStringLiteral(" %"))
                top = 100;
            else
                look = Look::plain;
        }
    } else {
        look = Look::plain;
    }
    out.look = look;
    out.top = top;
    return out;
}

} // namespace qv::CustomAIPlan
