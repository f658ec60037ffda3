/*
 * Moves one cursor over a JSON text; each reader takes its token and returns false at the first
 * breach of the syntax. Callers walk a container by begin and next calls and must read each value
 * in between, while value() does the same by recursion for parts nobody wants. Two flags are
 * shared across nesting levels: m_first says that no comma is due yet, and m_done tells a proper
 * close from a syntax error.
 */
#include "JsonSkim.h"

namespace qv {

char JsonSkim::peek()
{
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
        ++m_at;
    return m_at < m_end ? *m_at : 0;
}

bool JsonSkim::take(char c)
{
    // peek gives 0 both at the end and on a zero byte, so the second test keeps the cursor from
    // passing the end when `c` is 0.
    if (peek() != c || m_at == m_end)
        return false;
    ++m_at;
    return true;
}

bool JsonSkim::string(std::string_view* raw)
{
    if (!take('"'))
        return false;
    const char* start = m_at;
    while (m_at < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            if (raw)
                *raw = std::string_view(start, size_t(m_at - start));
            ++m_at;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c == '\\') {
            if (++m_at == m_end)
                return false;
            switch (*m_at) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                break;
            case 'u':
                // The loop stops on the fourth hex digit, and the shared step below moves past it.
                for (int i = 0; i < 4; ++i) {
                    if (++m_at == m_end)
                        return false;
                    const char h = *m_at;
                    if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                        return false;
                }
                break;
            default:
                return false;
            }
        }
        ++m_at;
    }
    return false;
}

bool JsonSkim::number(std::string_view* raw, bool* integer)
{
    peek();
    const char* start = m_at;
    const auto digits = [this] {
        const char* from = m_at;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at > from;
    };
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    // A leading zero stands alone: for 012 only the 0 is taken, and the 1 left over fails the
    // caller's next comma or bracket.
    if (m_at < m_end && *m_at == '0')
        ++m_at;
    else if (!digits())
        return false;
    bool whole = true;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        whole = false;
        if (!digits())
            return false;
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        whole = false;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (!digits())
            return false;
    }
    if (raw)
        *raw = std::string_view(start, size_t(m_at - start));
    if (integer)
        *integer = whole;
    return true;
}

bool JsonSkim::literal(std::string_view word)
{
    if (size_t(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
        return false;
    m_at += word.size();
    return true;
}

bool JsonSkim::closeOrComma(char close)
{
    if (take(close)) {
        // The container around this one had a value: its next needs a comma.
        m_done = true;
        m_first = false;
        return false;
    }
    // In [1, 2] the first element finds m_first true and needs no comma; the second must take one.
    return m_first || take(',');
}

bool JsonSkim::nextMember(std::string_view* key)
{
    m_done = false;
    if (!closeOrComma('}'))
        return false;
    m_first = false;
    return string(key) && take(':');
}

bool JsonSkim::nextElement()
{
    m_done = false;
    if (!closeOrComma(']'))
        return false;
    m_first = false;
    // For [1,] this is still true, as the bracket is there; the value the caller reads next then
    // fails on it.
    return peek() != 0;
}

bool JsonSkim::value(int depth)
{
    if (depth > MaxDepth)
        return false;
    switch (peek()) {
    case '"':
        return string();
    case '{':
        beginObject();
        while (nextMember(nullptr)) {
            if (!value(depth + 1))
                return false;
        }
        return m_done;
    case '[':
        beginArray();
        while (nextElement()) {
            if (!value(depth + 1))
                return false;
        }
        return m_done;
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    default:
        return number();
    }
}

} // namespace qv
