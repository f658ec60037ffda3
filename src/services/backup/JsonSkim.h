#pragma once

#include <string_view>

namespace qv {

// A forward pass over JSON text that checks its syntax without building a
// document: long strings are passed by a byte scan, so a document of large
// Base64 texts is read in a fraction of a full parse. Strings are handed out
// as they stand between their quotes (escapes not undone).
class JsonSkim {
public:
    static constexpr int MaxDepth = 512;

    explicit JsonSkim(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    // Skips white space; the next byte, or 0 at the end.
    char peek();
    // Takes `c` (after white space) when it comes next.
    bool take(char c);
    bool atEnd() { return peek() == 0 && m_at == m_end; }

    bool string(std::string_view* raw = nullptr);
    // A number; `integer` tells whether it has neither fraction nor exponent.
    bool number(std::string_view* raw = nullptr, bool* integer = nullptr);
    // Any value, checked and passed.
    bool value(int depth = 0);

    // An object's members one by one: call begin, then next until it gives
    // false with done() true; each next stops after the key and its colon.
    bool beginObject() { return take('{') && (m_first = true); }
    bool nextMember(std::string_view* key);
    bool beginArray() { return take('[') && (m_first = true); }
    bool nextElement();
    bool done() const { return m_done; }

private:
    bool literal(std::string_view word);
    bool closeOrComma(char close);

    const char* m_at;
    const char* m_end;
    bool m_first = true;
    bool m_done = false;
};

} // namespace qv
