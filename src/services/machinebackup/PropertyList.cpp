/*
 * Turns property list bytes into nested QVariant values. The first bytes decide between two
 * recursive readers, one over QXmlStreamReader and one walking the text form by index. Both call
 * themselves once per nested value, share one depth limit and drop the whole document at the first
 * thing they cannot read, so a caller gets a full value or none.
 */
#include "services/machinebackup/PropertyList.h"

#include <QXmlStreamReader>

namespace qv::PropertyList {

namespace {

constexpr int maxDepth = 32;

// XML: one value at a time, the reader standing on its start element.
std::optional<QVariant> xmlValue(QXmlStreamReader& x, int depth)
{
    // The outermost value has depth 0, so depth 32 is still read and 33 is refused. The limit
    // keeps deeply nested input from exhausting the stack.
    if (depth > maxDepth)
        return std::nullopt;
    const QStringView name = x.name();
    if (name == u"dict") {
        QVariantMap map;
        // The loop ends at the closing tag but also on a read error, hence the hasError() check
        // after it. Each pass needs xmlValue() to leave the reader on the end tag of the value it
        // read.
        while (x.readNextStartElement()) {
            if (x.name() != u"key")
                return std::nullopt;
            const QString key = x.readElementText();
            // After the key's text the reader stands on </key>, so the next start element is the
            // value. A key with no value meets </dict> instead and fails the dictionary.
            if (x.hasError() || !x.readNextStartElement())
                return std::nullopt;
            auto value = xmlValue(x, depth + 1);
            if (!value)
                return std::nullopt;
            map.insert(key, *value);
        }
        return x.hasError() ? std::nullopt : std::optional<QVariant>(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (x.readNextStartElement()) {
            auto value = xmlValue(x, depth + 1);
            if (!value)
                return std::nullopt;
            list.push_back(*value);
        }
        return x.hasError() ? std::nullopt : std::optional<QVariant>(list);
    }
    if (name == u"true" || name == u"false") {
        // Taken before the skip, because `name` is a view into the reader and may not outlive its
        // next move.
        const bool v = name == u"true";
        x.skipCurrentElement();
        return QVariant(v);
    }
    // Copied for the same reason: readElementText() moves the reader on, and the kind is still
    // needed afterwards.
    const QString kind = name.toString();
    const QString text = x.readElementText();
    if (x.hasError())
        return std::nullopt;
    // Dates and data stay as the text that was written; nothing is decoded here.
    if (kind == QLatin1String("string") || kind == QLatin1String("date") || kind == QLatin1String("data"))
        return QVariant(text);
    bool ok = false;
    if (kind == QLatin1String("integer")) {
        // An empty or overflowing number clears `ok`: 9223372036854775808, one above the qint64
        // maximum, gives none rather than a wrapped value.
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    if (kind == QLatin1String("real")) {
        const double v = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QVariant> parseXml(const QByteArray& bytes)
{
    QXmlStreamReader x(bytes);
    if (!x.readNextStartElement() || x.name() != u"plist" || !x.readNextStartElement())
        return std::nullopt;
    auto value = xmlValue(x, 0);
    if (!value)
        return std::nullopt;
    // Only the closing </plist> may follow.
    while (!x.atEnd()) {
        // Reading on to the end also brings out errors after the value, such as a missing closing
        // tag, which xmlValue() cannot have met.
        x.readNext();
        if (x.isStartElement())
            return std::nullopt;
    }
    if (x.hasError())
        return std::nullopt;
    return value;
}

// The old text form.
class TextReader {
public:
    explicit TextReader(const QByteArray& b) : m_b(b) {}

    std::optional<QVariant> document()
    {
        // Trailing blanks and comments are allowed, anything else is not: "{ } x" stops at the x
        // and gives none.
        auto v = value(0);
        skip();
        if (!v || m_i != m_b.size())
            return std::nullopt;
        return v;
    }

private:
    // Moves past blanks and // comments. A single slash ends the skip, since it can begin a bare
    // word such as /mnt/disk; a double slash inside a bare word belongs to that word, because
    // string() does not skip there.
    void skip()
    {
        while (m_i < m_b.size()) {
            const char c = m_b[m_i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_i;
            else if (c == '/' && m_i + 1 < m_b.size() && m_b[m_i + 1] == '/')
                while (m_i < m_b.size() && m_b[m_i] != '\n')
                    ++m_i;
            else
                break;
        }
    }

    static bool bare(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-' || c == '+' || c == '/' || c == ':' || c == '$';
    }

    std::optional<QString> string()
    {
        skip();
        if (m_i >= m_b.size())
            return std::nullopt;
        if (m_b[m_i] == '"') {
            QByteArray s;
            // Bytes are gathered first and decoded as UTF-8 in one go, so multi-byte characters
            // stay whole. A backslash before n or t gives the control character, before anything
            // else that character itself, so \" does not end the string.
            for (++m_i; m_i < m_b.size(); ++m_i) {
                const char c = m_b[m_i];
                if (c == '\\' && m_i + 1 < m_b.size()) {
                    const char e = m_b[++m_i];
                    s.append(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                } else if (c == '"') {
                    ++m_i;
                    return QString::fromUtf8(s);
                } else {
                    s.append(c);
                }
            }
            return std::nullopt;
        }
        const qsizetype start = m_i;
        while (m_i < m_b.size() && bare(m_b[m_i]))
            ++m_i;
        // An empty bare word is no string, while a quoted "" is a valid empty one.
        if (m_i == start)
            return std::nullopt;
        return QString::fromUtf8(m_b.mid(start, m_i - start));
    }

    // Scalars in this form come out as text: "Running = 0;" stores the string "0", not a number,
    // so users of the result must accept both.
    std::optional<QVariant> value(int depth)
    {
        if (depth > maxDepth)
            return std::nullopt;
        skip();
        if (m_i >= m_b.size())
            return std::nullopt;
        if (m_b[m_i] == '{') {
            ++m_i;
            QVariantMap map;
            for (;;) {
                skip();
                // Tested before a key is read, so "{}" is an empty map. Every entry, the last
                // included, must end in a semicolon.
                if (m_i < m_b.size() && m_b[m_i] == '}') {
                    ++m_i;
                    return map;
                }
                const auto key = string();
                skip();
                if (!key || m_i >= m_b.size() || m_b[m_i] != '=')
                    return std::nullopt;
                ++m_i;
                auto v = value(depth + 1);
                skip();
                if (!v || m_i >= m_b.size() || m_b[m_i] != ';')
                    return std::nullopt;
                ++m_i;
                map.insert(*key, *v);
            }
        }
        if (m_b[m_i] == '(') {
            ++m_i;
            QVariantList list;
            skip();
            // Only an empty list may close here. After a comma a value must follow, so "(a,)"
            // gives none.
            if (m_i < m_b.size() && m_b[m_i] == ')') {
                ++m_i;
                return list;
            }
            for (;;) {
                auto v = value(depth + 1);
                skip();
                if (!v || m_i >= m_b.size())
                    return std::nullopt;
                list.push_back(*v);
                if (m_b[m_i] == ')') {
                    ++m_i;
                    return list;
                }
                if (m_b[m_i] != ',')
                    return std::nullopt;
                ++m_i;
            }
        }
        auto s = string();
        return s ? std::optional<QVariant>(*s) : std::nullopt;
    }

    // A reference, not a copy: the bytes must outlive the reader. parse() uses the reader within a
    // single statement.
    const QByteArray& m_b;
    qsizetype m_i = 0;
};

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes)
{
    // Only used to choose the form. The choice is final: XML that fails to parse is not tried
    // again as text.
    const QByteArray head = bytes.trimmed().left(64);
    if (head.startsWith("<?xml") || head.startsWith("<plist") || head.startsWith("<!DOCTYPE"))
        return parseXml(bytes);
    return TextReader(bytes).document();
}

} // namespace qv::PropertyList
