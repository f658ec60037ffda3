/*
 * Wraps strings in Unicode isolate marks so their direction stays their own, and keeps that true
 * once a line is cut into pieces. isolatedName builds the wrapped form that isIsolated recognises
 * by its two end marks. The direction has to be read from the whole text with
 * isolatedRunsRightToLeft and then handed to isolatedPart for each piece. breakableRuns works
 * apart from these and only inserts break points. No state is kept between calls.
 */
#include "kit/IsolatedText.h"

#include <algorithm>

namespace qv::kit {

namespace {

constexpr char16_t kLri = 0x2066, kRli = 0x2067, kFsi = 0x2068, kPdi = 0x2069;

} // namespace

bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) // embeddings, overrides and their pop
           || (u >= kLri && u <= kPdi)  // isolates and their pop
           || u == 0x200E || u == 0x200F || u == 0x061C; // direction marks
}

QString isolatedName(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString out;
    out.reserve(std::min(text.size(), isolatedNameLimit) + 2);
    out.append(QChar(kFsi));
    for (const QChar c : text) {
        // The opening mark is not counted, so the limit applies to the cleaned text alone.
        if (out.size() - 1 >= isolatedNameLimit)
            break;
        if (isBidiControl(c))
            continue;
        // A run of spaces is one: padding cannot push a name's true end out of sight.
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            // Compares with the output, not the input, so a dropped control between two spaces
            // does not yield two.
            if (out.back() != QLatin1Char(' '))
                out.append(QLatin1Char(' '));
        } else {
            out.append(c);
        }
    }
    // The limit may fall between the halves of a pair; the lone first half is removed.
    if (out.size() > 1 && out.back().isHighSurrogate())
        out.chop(1);
    // Only the opening mark is left, as when the text held nothing but bidi controls.
    if (out.size() == 1)
        return {};
    out.append(QChar(kPdi));
    return out;
}

QString breakableRuns(const QString& text, int run)
{
    QString out;
    out.reserve(text.size() + text.size() / std::max(run, 1));
    int since = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        since = c.isSpace() ? 0 : since + 1;
        // With run 2, "abcd" becomes "ab", U+200B, "cd", with none after the last character. After
        // a high surrogate the break waits one more unit.
        if (since >= run && !c.isHighSurrogate() && i + 1 < text.size()) {
            out += QChar(0x200B);
            since = 0;
        }
    }
    return out;
}

bool isIsolated(const QString& text)
{
    if (text.size() < 2 || text.back().unicode() != kPdi)
        return false;
    const char16_t first = text.front().unicode();
    return first == kLri || first == kRli || first == kFsi;
}

bool isolatedRunsRightToLeft(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text.front().unicode() == kRli)
        return true;
    if (text.front().unicode() == kLri)
        return false;
    // Starts past the initiator; digits, spaces and punctuation decide nothing and are passed
    // over.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == kPdi)
            break;
        // A pair's direction is its code point's.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        switch (QChar::direction(code)) {
        case QChar::DirL: return false;
        case QChar::DirR:
        case QChar::DirAL: return true;
        default: break;
        }
    }
    return false;
}

QString isolatedPart(QStringView part, bool rightToLeft)
{
    const auto mark = [](QChar c) { return c.unicode() >= kLri && c.unicode() <= kPdi; };
    qsizetype from = 0, to = part.size();
    while (from < to && mark(part.at(from)))
        ++from;
    while (to > from && mark(part.at(to - 1)))
        --to;
    if (from == to)
        return {};
    QString out;
    out.reserve(to - from + 2);
    // A first-strong mark would let the piece's own first letter choose again, so the direction is
    // stated outright.
    out.append(QChar(rightToLeft ? kRli : kLri)).append(part.mid(from, to - from)).append(QChar(kPdi));
    return out;
}

} // namespace qv::kit
