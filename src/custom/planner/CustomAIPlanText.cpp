/*
 * Implements the planner's text rules on top of Qt's UTF-16 strings. The trimming functions share
 * one loop and differ only in the predicate they pass; `length` and `left` count grapheme
 * clusters, so limits match what a reader sees. Numbers go through `from_chars` and `to_chars`,
 * which ignore the locale. Text with broken surrogates is dropped by `filtered` and refused by
 * `firstMatch`.
 */
#include "CustomAIPlanText.h"

#include <QChar>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <cstring>

namespace qv::CustomAIPlan::Text {

bool isSpace(char32_t c)
{
    // The tab is named separately because Unicode files it under control characters, not space
    // separators. No-break spaces are in the category and count as space.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

namespace {

// Trims whole code points; `strip` decides per code point.
QString trimWith(const QString& text, bool (*strip)(char32_t))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        const QChar c = text.at(start);
        // Every character the predicates accept fits in one UTF-16 unit, so a surrogate can end
        // the loop at once and no pair is ever split.
        if (c.isSurrogate() || !strip(c.unicode()))
            break;
        ++start;
    }
    while (end > start) {
        const QChar c = text.at(end - 1);
        if (c.isSurrogate() || !strip(c.unicode()))
            break;
        --end;
    }
    return text.mid(start, end - start);
}

bool isSpaceOrBreak(char32_t c)
{
    return isSpace(c) || isLineBreak(c);
}

} // namespace

QString trimmedSpace(const QString& text)
{
    return trimWith(text, isSpace);
}

QString trimmed(const QString& text)
{
    return trimWith(text, isSpaceOrBreak);
}

QString lower(const QString& text)
{
    return text.toLower();
}

QString upper(const QString& text)
{
    return text.toUpper();
}

bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

bool isNumber(char32_t c)
{
    return QChar::isNumber(c);
}

QString filtered(const QString& text, bool (*keep)(char32_t))
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, qsizetype start, qsizetype size) {
        // The original units are copied, not the decoded value, so a surrogate pair comes through
        // whole.
        if (c != invalidCodePoint && keep(c)) // a lone surrogate is no character
            out.append(QStringView(text).mid(start, size));
    });
    return out;
}

qsizetype length(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // An "e" followed by a combining accent is one cluster, so it counts 1 here although `size()`
    // says 2.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString left(const QString& text, qsizetype characters)
{
    if (characters <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype position = 0;
    while (count < characters) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before the limit, so it is returned whole.
        if (next == -1)
            return text;
        position = next;
        ++count;
    }
    return text.left(position);
}

std::optional<double> parseDouble(const QString& text)
{
    if (text.isEmpty() || text.size() > 400)
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E';
        if (!allowed)
            return std::nullopt; // letters cover inf, nan and hex forms
        ascii.append(char(u));
    }
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    // `from_chars` accepts a minus but no leading plus, so one plus is skipped by hand. "+5" reads
    // as 5, while "+" and "++5" are refused.
    if (*begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The number must use up the whole text: "1.2.3" stops at the second point and "1e" before the
    // letter, so both give none. "1e999" is out of range and gives none as well.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString shortestDouble(double x)
{
    if (!std::isfinite(x))
        return {};
    char buffer[128];
    // Plain digits across the everyday range ("1000000000000.0"), exponents beyond it.
    const double magnitude = std::fabs(x);
    // Fixed notation is limited to this range so that very large or small values do not turn into
    // long runs of zeros.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto [ptr, ec] = plain ? std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed)
                                 : std::to_chars(buffer, buffer + sizeof buffer, x);
    if (ec != std::errc())
        return {};
    QString out = QString::fromLatin1(buffer, ptr - buffer);
    // 25 comes out as "25" and becomes "25.0". 1e21 comes out as "1e+21", which already shows it
    // is a floating-point number and stays.
    if (!out.contains(u'.') && !out.contains(u'e'))
        out += QStringLiteral(".0");
    return out;
}

QString fixed(double x, int decimals)
{
    return QString::number(x, 'f', decimals);
}

bool hasLoneSurrogate(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the low half of a complete pair, which the next round would otherwise
            // report as lone.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression& pattern, const QString& subject)
{
    // Callers cannot tell a broken pattern or subject from a plain mismatch; all of them give
    // none.
    if (!pattern.isValid() || hasLoneSurrogate(subject))
        return std::nullopt;
    auto match = pattern.match(subject);
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

} // namespace qv::CustomAIPlan::Text
