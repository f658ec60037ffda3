/*
 * Turns JSON or JSON5 text into an ordered nlohmann value by recursive descent, and turns such a
 * value back into compact text. parse sets one reader on the caller's characters and calls value,
 * which chooses object, array, string or number by the next character; the two container methods
 * call value again one depth further down. They share one cursor, pos, and one error slot: on
 * success a method leaves pos just past what it read, and on failure it returns false, which
 * unwinds the callers above it. White space is skipped before values, keys and separators, and
 * once more after the outermost value.
 */
#include "CustomLooseJSON.h"

#include <QByteArray>
#include <QSet>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv::CustomLooseJSON {

namespace {

using Json = nlohmann::ordered_json;

// Borrows the text through p and n without copying it, so the string behind them must outlive the
// reader. parse fills the leading members by position, so reordering these fields would change
// what it sets. One reader serves one text, because the first error is kept for good.
struct LooseReader {
    const QChar* p;
    qsizetype n;
    bool json5;
    qsizetype pos = 0;
    QString error;
    int* droppedDeep = nullptr; // when set, deeper containers are skipped and counted

    // Steps over one balanced container without building it (linear, no recursion).
    bool skipContainer()
    {
        // Entered with pos on the opening bracket, so level is 1 after the first turn and the last
        // closer brings it back to 0. For [[1],"]"] it runs 1, 2, 1, passes over the quoted
        // bracket, then reaches 0.
        qsizetype level = 0;
        QChar quote;
        for (; pos < n; ++pos) {
            const QChar c = p[pos];
            if (!quote.isNull()) {
                // Jumps the escaped character together with its backslash, so an escaped quote
                // does not end the string.
                if (c == QLatin1Char('\\'))
                    ++pos;
                else if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || (json5 && c == QLatin1Char('\'')))
                quote = c;
            else if (c == QLatin1Char('{') || c == QLatin1Char('['))
                ++level;
            else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --level == 0) {
                ++pos;
                return true;
            }
        }
        return fail(QStringLiteral("unexpected end of input"));
    }

    bool fail(const QString& what)
    {
        // Only the first failure is recorded, so a caller that fails again while unwinding cannot
        // replace the more exact message. The result is false on both paths, which lets callers
        // write return fail(...).
        if (!error.isEmpty())
            return false;
        qsizetype line = 1, column = 1;
        for (qsizetype i = 0; i < pos && i < n; ++i) {
            if (p[i] == QLatin1Char('\n')) {
                ++line;
                column = 1;
            } else
                ++column;
        }
        error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
        return false;
    }

    // Looking past the end gives NUL, so lookahead such as at(pos + 1) needs no bounds check of
    // its own. A real NUL in the text looks the same, so the end has to be tested with atEnd.
    QChar at(qsizetype i) const { return i < n ? p[i] : QChar(0); }
    // Uses >= because a backslash as the last character can carry pos to n + 1 in skipContainer.
    bool atEnd() const { return pos >= n; }

    static bool isSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    }

    // Fails only on an unclosed block comment; having nothing to skip, or reaching the end of the
    // text, is a success.
    bool skipSpace()
    {
        while (pos < n) {
            const QChar c = p[pos];
            if (isSpace(c)) {
                ++pos;
            } else if (json5 && (c == QChar(0x00A0) || c == QChar(0xFEFF) || c == QChar(0x2028) || c == QChar(0x2029)
                                 || c == QChar(0x000B) || c == QChar(0x000C))) {
                ++pos;
            } else if (json5 && c == QLatin1Char('/') && at(pos + 1) == QLatin1Char('/')) {
                // Stops on the line break itself, which the next turn of the loop consumes as
                // white space. A line comment may also run to the end of the text.
                while (pos < n && p[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (json5 && c == QLatin1Char('/') && at(pos + 1) == QLatin1Char('*')) {
                const qsizetype start = pos;
                pos += 2;
                while (pos + 1 < n && !(p[pos] == QLatin1Char('*') && p[pos + 1] == QLatin1Char('/')))
                    ++pos;
                if (pos + 1 >= n) {
                    // Goes back so that the complaint points at where the comment opens, not at
                    // the end of the text.
                    pos = start;
                    return fail(QStringLiteral("unterminated comment"));
                }
                pos += 2;
            } else
                break;
        }
        return true;
    }

    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
    static bool identPart(QChar c) { return identStart(c) || c.isDigit() || c.isMark(); }

    bool value(Json& out, int depth)
    {
        if (!skipSpace())
            return false;
        // Only containers are limited; a number or string at this depth is still read. parse
        // starts at depth 1, so with a maximum of 128 the 129th nested container is the first one
        // refused or skipped. This check bounds the recursion and so has to come before the calls
        // to object and array.
        if (depth > maximumDepth && (at(pos) == QLatin1Char('{') || at(pos) == QLatin1Char('['))) {
            if (!droppedDeep)
                return fail(QStringLiteral("nested too deeply"));
            ++*droppedDeep;
            // The null stands in for the skipped container, so its key or array position survives
            // and later elements keep their indexes.
            out = nullptr;
            return skipContainer();
        }
        if (atEnd())
            return fail(QStringLiteral("unexpected end of input"));
        const QChar c = p[pos];
        if (c == QLatin1Char('{'))
            return object(out, depth);
        if (c == QLatin1Char('['))
            return array(out, depth);
        if (c == QLatin1Char('"') || (json5 && c == QLatin1Char('\''))) {
            QString s;
            if (!string(s))
                return false;
            out = s.toStdString();
            return true;
        }
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.') || c.isDigit())
            return number(out);
        if (identStart(c)) {
            // Takes the longest run of identifier characters before comparing, so that "trueish"
            // is refused as one word instead of being read as true with text left over.
            const qsizetype start = pos;
            while (pos < n && identPart(p[pos]))
                ++pos;
            const QStringView word(p + start, pos - start);
            if (word == QLatin1String("true"))
                out = true;
            else if (word == QLatin1String("false"))
                out = false;
            else if (word == QLatin1String("null"))
                out = nullptr;
            else if (json5 && (word == QLatin1String("Infinity") || word == QLatin1String("NaN")))
                out = nullptr; // no non-finite number is kept
            else {
                pos = start;
                return fail(QStringLiteral("unexpected word"));
            }
            return true;
        }
        return fail(QStringLiteral("unexpected character"));
    }

    bool number(Json& out)
    {
        // Expects pos on a sign, dot or digit. The number is checked by hand and its accepted
        // characters are collected in text for std::from_chars, which does not depend on the
        // locale. A number too large for the chosen type does not fail the whole document: it
        // becomes a double or null.
        const qsizetype start = pos;
        bool negative = false;
        if (p[pos] == QLatin1Char('+') || p[pos] == QLatin1Char('-')) {
            if (p[pos] == QLatin1Char('+') && !json5)
                return fail(QStringLiteral("unexpected character"));
            negative = p[pos] == QLatin1Char('-');
            ++pos;
        }
        if (json5 && identStart(at(pos))) {
            // A sign may stand before Infinity or NaN in JSON5, so these words are handled here as
            // well as in value; the sign is dropped with the number, and -Infinity reads as null.
            const qsizetype w = pos;
            while (pos < n && identPart(p[pos]))
                ++pos;
            const QStringView word(p + w, pos - w);
            if (word == QLatin1String("Infinity") || word == QLatin1String("NaN")) {
                out = nullptr;
                return true;
            }
            pos = start;
            return fail(QStringLiteral("invalid number"));
        }
        if (json5 && at(pos) == QLatin1Char('0') && (at(pos + 1) == QLatin1Char('x') || at(pos + 1) == QLatin1Char('X'))) {
            pos += 2;
            const qsizetype digits = pos;
            // Accumulates in a double so that long hex runs lose precision instead of wrapping
            // round. For 0x1F the steps are 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
            double v = 0;
            while (pos < n && isxdigit(p[pos].toLatin1()) && p[pos].unicode() < 128) {
                v = v * 16 + QString(p[pos]).toInt(nullptr, 16);
                ++pos;
            }
            if (pos == digits)
                return fail(QStringLiteral("invalid number"));
            v = negative ? -v : v;
            // Below 9.0e15 a double holds each whole number exactly (the limit is 2^53, about
            // 9.007e15), so the cast to an integer loses nothing. Larger values stay doubles, and
            // a run long enough to reach infinity becomes null.
            if (std::isfinite(v) && std::fabs(v) < 9.0e15)
                out = qint64(v);
            else if (std::isfinite(v))
                out = v;
            else
                out = nullptr;
            return true;
        }
        // Only a minus is copied: std::from_chars does not accept a leading plus.
        QByteArray text;
        if (negative)
            text.append('-');
        bool integral = true;
        const qsizetype intStart = pos;
        while (pos < n && p[pos].unicode() < 128 && isdigit(p[pos].toLatin1()))
            text.append(p[pos++].toLatin1());
        const qsizetype intDigits = pos - intStart;
        // Strict JSON allows a lone 0 but no further digits after it, so 0.5 passes and 01 does
        // not. In JSON5 mode 01 is read as decimal 1.
        if (!json5 && intDigits > 1 && p[intStart] == QLatin1Char('0'))
            return fail(QStringLiteral("invalid number"));
        if (at(pos) == QLatin1Char('.')) {
            integral = false;
            text.append('.');
            ++pos;
            const qsizetype fracStart = pos;
            while (pos < n && p[pos].unicode() < 128 && isdigit(p[pos].toLatin1()))
                text.append(p[pos++].toLatin1());
            // JSON5 accepts 5. but a dot with no digit on either side is refused in both modes.
            // Below, 5. is completed to 5.0.
            if (pos == fracStart && (!json5 || intDigits == 0))
                return fail(QStringLiteral("invalid number"));
            if (pos == fracStart)
                text.append('0');
        } else if (intDigits == 0)
            return fail(QStringLiteral("invalid number"));
        if (intDigits == 0) {
            if (!json5)
                return fail(QStringLiteral("invalid number"));
            // Gives a number that starts with its dot a leading zero, placed after the sign if
            // there is one: .5 becomes 0.5 and -.5 becomes -0.5.
            text.insert(negative ? 1 : 0, '0');
        }
        if (at(pos) == QLatin1Char('e') || at(pos) == QLatin1Char('E')) {
            integral = false;
            text.append('e');
            ++pos;
            if (at(pos) == QLatin1Char('+') || at(pos) == QLatin1Char('-'))
                text.append(p[pos++].toLatin1());
            const qsizetype expStart = pos;
            while (pos < n && p[pos].unicode() < 128 && isdigit(p[pos].toLatin1()))
                text.append(p[pos++].toLatin1());
            if (pos == expStart)
                return fail(QStringLiteral("invalid number"));
        }
        // A number with neither dot nor exponent stays an integer as long as it fits 64 signed
        // bits. 9223372036854775807 is kept exactly, while 9223372036854775808 fails here and
        // falls through to the double below.
        if (integral) {
            qint64 whole = 0;
            const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), whole);
            if (ec == std::errc() && end == text.constData() + text.size()) {
                out = whole;
                return true;
            }
        }
        double v = 0;
        const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), v);
        // from_chars reports the same code for too large and too small and leaves v unset, so the
        // sign of the exponent has to tell them apart: 1e-400 gives 0.0 and 1e400 gives null.
        if (ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is no finite number.
            const bool underflow = text.contains("e-");
            out = underflow ? Json(0.0) : Json(nullptr);
            return true;
        }
        if (ec != std::errc() || !std::isfinite(v)) {
            out = nullptr;
            return true;
        }
        out = v;
        return true;
    }

    // Gives -1 for anything that is no hex digit, including the NUL that at returns past the end,
    // so callers can test the result alone.
    static int hexDigit(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // Takes an absolute index and leaves pos alone, so string can look ahead at a second escape
    // without committing to it. The digits 00e9 build up as 0, 0, 14, 233. On failure code may
    // hold a partial value and must not be used.
    bool hex4(qsizetype at4, int& code) const
    {
        if (at4 + 4 > n)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p[at4 + i]);
            if (d < 0)
                return false;
            code = code * 16 + d;
        }
        return true;
    }

    bool string(QString& s)
    {
        // Expects pos on the opening quote and remembers which one it was, so the other kind is
        // ordinary text inside. Decoded text is appended to s, so callers pass it in empty.
        const QChar quote = p[pos++];
        const qsizetype start = pos;
        while (true) {
            if (pos >= n) {
                // Points the complaint at the opening quote, which helps more than the end of the
                // text.
                pos = start - 1;
                return fail(QStringLiteral("unterminated string"));
            }
            const QChar c = p[pos];
            if (c == quote) {
                ++pos;
                break;
            }
            if (c == QLatin1Char('\\')) {
                // pos moves past the backslash and its letter before the switch, so the cases
                // below read their operands at pos, and those that fail step back by 2 to point at
                // the backslash.
                const QChar e = at(pos + 1);
                pos += 2;
                switch (e.unicode()) {
                case '"': s += QLatin1Char('"'); break;
                case '\\': s += QLatin1Char('\\'); break;
                case '/': s += QLatin1Char('/'); break;
                case 'b': s += QChar(8); break;
                case 'f': s += QChar(12); break;
                case 'n': s += QLatin1Char('\n'); break;
                case 'r': s += QLatin1Char('\r'); break;
                case 't': s += QLatin1Char('\t'); break;
                case 'u': {
                    int code = 0;
                    if (!hex4(pos, code)) {
                        pos -= 2;
                        return fail(QStringLiteral("invalid escape"));
                    }
                    pos += 4;
                    if (QChar::isHighSurrogate(char16_t(code)) && at(pos) == QLatin1Char('\\') && at(pos + 1) == QLatin1Char('u')) {
                        int low = 0;
                        if (hex4(pos + 2, low) && QChar::isLowSurrogate(char16_t(low))) {
                            s += QChar(char16_t(code));
                            s += QChar(char16_t(low));
                            pos += 6;
                            break;
                        }
                    }
                    // A lone surrogate is no character.
                    s += QChar::isSurrogate(char16_t(code)) ? QChar(QChar::ReplacementCharacter) : QChar(char16_t(code));
                    break;
                }
                default:
                    if (json5 && (e == QLatin1Char('\'')))
                        s += e;
                    else if (json5 && e == QLatin1Char('\n'))
                        ; // a continued line
                    else if (json5 && e == QLatin1Char('\r')) {
                        if (at(pos) == QLatin1Char('\n'))
                            ++pos;
                    } else if (json5 && e == QLatin1Char('0'))
                        s += QChar(QChar::ReplacementCharacter); // no NUL in text
                    else if (json5 && e == QLatin1Char('v'))
                        s += QChar(11);
                    else if (json5 && e == QLatin1Char('x')) {
                        // Two hex digits give one character code: \x41 is 4 * 16 + 1 = 65, the
                        // letter A.
                        const int hi = hexDigit(at(pos)), lo = hexDigit(at(pos + 1));
                        if (hi < 0 || lo < 0) {
                            pos -= 2;
                            return fail(QStringLiteral("invalid escape"));
                        }
                        pos += 2;
                        s += QChar(char16_t(hi * 16 + lo));
                    } else if (json5 && !e.isNull() && !e.isDigit())
                        s += e;
                    else {
                        pos -= 2;
                        return fail(QStringLiteral("invalid escape"));
                    }
                }
                continue;
            }
            // Strict JSON wants characters below 0x20 escaped, while JSON5 mode lets a raw tab
            // through and stops at a raw line feed.
            if (c.unicode() < 0x20 && !json5) {
                return fail(QStringLiteral("control character in string"));
            }
            if (c == QLatin1Char('\n') && json5)
                return fail(QStringLiteral("line break in string"));
            // Raw text gets the same treatment as escapes: a proper pair is copied whole, and half
            // a pair becomes the replacement character, so it cannot reach the UTF-8 conversion.
            if (c.isSurrogate()) {
                if (c.isHighSurrogate() && QChar::isLowSurrogate(at(pos + 1).unicode())) {
                    s += c;
                    s += p[pos + 1];
                    pos += 2;
                    continue;
                }
                s += QChar(QChar::ReplacementCharacter);
                ++pos;
                continue;
            }
            s += c.isNull() ? QChar(QChar::ReplacementCharacter) : c;
            ++pos;
        }
        return true;
    }

    bool key(QString& k)
    {
        const QChar c = at(pos);
        if (c == QLatin1Char('"') || (json5 && c == QLatin1Char('\'')))
            return string(k);
        // An unquoted key is taken as it stands, and words such as true or null are ordinary keys
        // here.
        if (json5 && identStart(c)) {
            const qsizetype start = pos;
            while (pos < n && identPart(p[pos]))
                ++pos;
            k = QString(p + start, pos - start);
            return true;
        }
        return fail(QStringLiteral("expected a key"));
    }

    bool object(Json& out, int depth)
    {
        ++pos;
        out = Json::object();
        // Holds the keys met so far, so that finding a duplicate does not mean searching the whole
        // object for each member.
        QSet<QString> seen;
        bool first = true;
        while (true) {
            if (!skipSpace())
                return false;
            if (at(pos) == QLatin1Char('}') && (first || json5)) {
                ++pos;
                return true;
            }
            if (atEnd())
                return fail(QStringLiteral("unexpected end of input; expected '}'"));
            QString k;
            if (!key(k) || !skipSpace())
                return false;
            if (at(pos) != QLatin1Char(':'))
                return fail(QStringLiteral("expected ':'"));
            ++pos;
            Json v;
            // The value is read even when its key is a duplicate, since pos has to move past it
            // and its syntax still counts.
            if (!value(v, depth + 1))
                return false;
            // The append below does no duplicate check of its own, so this test is what keeps keys
            // unique. {"a":1,"a":2} gives a as 1, and the second value is dropped.
            if (!seen.contains(k)) {
                seen.insert(k);
                // Straight onto the ordered store: its own insert searches linearly.
                auto& store = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
                store.emplace_back(k.toStdString(), std::move(v));
            }
            switch (afterItem(QLatin1Char('}'))) {
            case After::another: first = false; continue;
            case After::closed: return true;
            case After::failed: return false;
            }
        }
    }

    // Three outcomes are needed because a closed container and a failure both end the loop but
    // return different results.
    enum class After { another, closed, failed };
    // After a member or an element: a comma (not right before the closer,
    // unless JSON5) for another, or the closer.
    After afterItem(QChar close)
    {
        if (!skipSpace())
            return After::failed;
        if (at(pos) == QLatin1Char(',')) {
            ++pos;
            // Strict mode looks past the comma at once, so a closer there can be reported as a
            // trailing comma. In JSON5 mode the check at the head of the object or array loop
            // accepts it instead.
            if (!json5) {
                if (!skipSpace())
                    return After::failed;
                if (at(pos) == close) {
                    fail(QStringLiteral("trailing comma"));
                    return After::failed;
                }
            }
            return After::another;
        }
        if (at(pos) == close) {
            ++pos;
            return After::closed;
        }
        fail(atEnd() ? QStringLiteral("unexpected end of input; expected '%1'").arg(close)
                     : QStringLiteral("expected ',' or '%1'").arg(close));
        return After::failed;
    }

    bool array(Json& out, int depth)
    {
        ++pos;
        out = Json::array();
        bool first = true;
        while (true) {
            if (!skipSpace())
                return false;
            // In strict mode the closer is accepted here only for an empty array; after an element
            // it is afterItem that consumes it. The object loop follows the same pattern.
            if (at(pos) == QLatin1Char(']') && (first || json5)) {
                ++pos;
                return true;
            }
            if (atEnd())
                return fail(QStringLiteral("unexpected end of input; expected ']'"));
            Json v;
            if (!value(v, depth + 1))
                return false;
            out.push_back(std::move(v));
            switch (afterItem(QLatin1Char(']'))) {
            case After::another: first = false; continue;
            case After::closed: return true;
            case After::failed: return false;
            }
        }
    }
};

} // namespace

std::optional<nlohmann::ordered_json> parse(const QString& text, bool json5, QString* complaint, int* droppedDeep)
{
    // The reader points into text, which outlives it because both last only for this call.
    LooseReader reader{text.constData(), text.size(), json5, 0, QString()};
    // Counts into a local, so that a read that fails halfway leaves the caller's counter as it
    // was.
    int dropped = 0;
    if (droppedDeep)
        reader.droppedDeep = &dropped;
    Json out;
    // Trailing spaces, and comments in JSON5 mode, may follow the value; other text, as in "1 2",
    // is refused below. Empty text already fails inside value with "unexpected end of input".
    bool ok = reader.value(out, 1) && reader.skipSpace();
    if (ok && !reader.atEnd())
        ok = reader.fail(QStringLiteral("unexpected text after the value"));
    if (!ok) {
        if (complaint)
            *complaint = reader.error;
        return std::nullopt;
    }
    // Adds instead of assigning, so a caller can total the count over several texts.
    if (droppedDeep)
        *droppedDeep += dropped;
    return out;
}

QByteArray write(const nlohmann::ordered_json& value)
{
    try {
        // An indent of -1 gives one line without spaces, and non-ASCII text is written as it is.
        // The replace handler matters: by default dump throws on invalid UTF-8, and the whole
        // value would then come out as null below.
        const std::string s = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return QByteArray(s.data(), qsizetype(s.size()));
    } catch (...) {
        return QByteArrayLiteral("null");
    }
}

} // namespace qv::CustomLooseJSON
