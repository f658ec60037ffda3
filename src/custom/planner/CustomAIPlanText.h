#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QRegularExpression;
class QRegularExpressionMatch;

// The planner's text operations, each in one place: which characters count as
// white space, letters and numbers, how long a text is for a reader, and how
// numbers are read and written without a locale.
namespace qv::CustomAIPlan::Text {

// Spaces, tabs and the other Zs characters, from both ends.
QString trimmedSpace(const QString& text);
// The same plus \n, \r, VT, FF, U+0085, U+2028 and U+2029.
QString trimmed(const QString& text);
bool isSpace(char32_t c);
bool isLineBreak(char32_t c);

// Locale-free case mapping.
QString lower(const QString& text);
QString upper(const QString& text);

// Per code point; a surrogate pair is one character, a lone surrogate none.
bool isLetter(char32_t c);
bool isNumber(char32_t c);
inline constexpr char32_t invalidCodePoint = 0xFFFFFFFF;
// Calls f(codePoint, start, size) for each code point; a lone surrogate comes as invalidCodePoint.
template <typename F>
void forEachCodePoint(const QString& text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)), i, qsizetype(2));
            i += 2;
        } else {
            f(c.isSurrogate() ? invalidCodePoint : char32_t(c.unicode()), i, qsizetype(1));
            ++i;
        }
    }
}
// Keeps the code points for which `keep` is true.
QString filtered(const QString& text, bool (*keep)(char32_t));

// Length and cuts in grapheme clusters (what a reader counts as characters).
qsizetype length(const QString& text);
QString left(const QString& text, qsizetype characters);

// The whole text as one finite number: ASCII, optional sign, decimal or
// exponent form; nothing else around it.
std::optional<double> parseDouble(const QString& text);
// The shortest text that reads back as x, always with a fraction ("25.0", "2.5").
QString shortestDouble(double x);
// Fixed decimals in the C locale.
QString fixed(double x, int decimals);

// True when the text holds a lone surrogate (such a subject never matches).
bool hasLoneSurrogate(const QString& text);
// The first match of a compiled pattern, or none (also for a broken pattern or subject).
std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression& pattern, const QString& subject);

} // namespace qv::CustomAIPlan::Text
