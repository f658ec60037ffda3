#include "services/terminal/TerminalOutput.h"

#include <vector>

namespace qv::TerminalOutput {

namespace {

constexpr char16_t esc = 0x1B, bel = 0x07;

bool in(char16_t c, char16_t low, char16_t high)
{
    return c >= low && c <= high;
}

// The length of the control sequence at `i` (text[i] is ESC), or 0.
qsizetype csiLength(const char16_t* s, qsizetype n, qsizetype i)
{
    qsizetype j = i + 2;
    while (j < n && (in(s[j], u'0', u'9') || s[j] == u';' || s[j] == u'?'))
        ++j;
    while (j < n && in(s[j], u' ', u'/'))
        ++j;
    return j < n && in(s[j], u'@', u'~') ? j + 1 - i : 0;
}

// A control character a text view would draw as a box (BEL, backspace, NUL,
// DEL, C1 controls, an ESC that began no sequence); tab, line feed and
// carriage return are the lines' own.
bool dropped(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || in(c, 0x7F, 0x9F);
}

bool needsCleaning(const char16_t* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] == u'\r' || dropped(s[i]))
            return true;
    return false;
}

} // namespace

QString decoded(const QByteArray& bytes)
{
    return cleaned(QString::fromUtf8(bytes));
}

QString cleaned(const QString& text)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    if (!needsCleaning(s, n))
        return text;
    // The next BEL at or after each place, so an unterminated OSC costs one step.
    std::vector<qsizetype> nextBel;
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i];
        if (c == esc && i + 1 < n) {
            const char16_t k = s[i + 1];
            qsizetype skip = 0;
            if (k == u'[') {
                skip = csiLength(s, n, i);
            } else if (k == u']') {
                if (nextBel.empty()) {
                    nextBel.assign(size_t(n) + 1, -1);
                    for (qsizetype j = n - 1; j >= 0; --j)
                        nextBel[size_t(j)] = s[j] == bel ? j : nextBel[size_t(j) + 1];
                }
                const qsizetype end = nextBel[size_t(i + 2 <= n ? i + 2 : n)];
                skip = end >= 0 ? end + 1 - i : 0;
            } else if ((k == u'(' || k == u')') && i + 2 < n && (in(s[i + 2], u'A', u'Z') || in(s[i + 2], u'0', u'9'))) {
                skip = 3;
            }
            if (skip > 0) {
                i += skip;
                continue;
            }
        } else if (c == u'\n' && !out.isEmpty() && out.back() == QLatin1Char('\r')) {
            out.back() = QLatin1Char('\n'); // CR LF, also once an escape between them is gone
            ++i;
            continue;
        }
        if (dropped(c)) {
            ++i;
            continue;
        }
        out.append(QChar(c));
        ++i;
    }
    return out;
}

} // namespace qv::TerminalOutput
