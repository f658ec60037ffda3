/*
 * Turns files into JSON values and back, with limits checked on both ways. Reading takes the
 * capped bytes from StoredFile, measures their nesting, and only then hands them to the parser.
 * Writing encodes the whole document in memory first, so an encoding error or an oversized text is
 * found before StoredFile is asked to touch the disk.
 */
#include "JsonFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace qv::JsonFile {

namespace {

// The deepest nesting of the text, counted without parsing: brackets inside
// strings do not count. Stops counting once past `limit`. Strings are skipped
// by searching for their closing quote, so long texts cost little.
int nestingDepth(const QByteArray& bytes, int limit)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    int depth = 0, deepest = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            // The closing quote is the first one not escaped by an odd run of backslashes.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                // A string without an end is left for the parser to reject.
                if (!quote)
                    return deepest;
                // Counts the backslashes just before the quote. One (\") escapes it and the search
                // goes on; two (\\") are an escaped backslash, so the quote closes the string.
                const char* back = quote;
                while (back > p && back[-1] == '\\')
                    --back;
                p = quote + 1;
                if ((quote - back) % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            // May go below zero on a stray closing bracket; the parser refuses such a text anyway.
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool parse(const QByteArray& bytes, nlohmann::ordered_json& out, QString* error)
{
    if (nestingDepth(bytes, MaxDepth) > MaxDepth) {
        if (error)
            *error = QStringLiteral("nested more than %1 levels deep").arg(MaxDepth);
        return false;
    }
    try {
        // A parse error throws before the assignment, which is what leaves `out` as it was.
        out = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

ReadResult read(const QString& path, nlohmann::ordered_json& out, qint64 maxBytes)
{
    const StoredFile::ReadBytes file = StoredFile::read(path, maxBytes);
    if (file.status != ReadStatus::Ok)
        return {file.status, file.error, file.tooLarge};
    QString why;
    if (!parse(file.bytes, out, &why))
        return {ReadStatus::Unreadable, why, false};
    return {ReadStatus::Ok, {}, false};
}

std::optional<QByteArray> encode(const nlohmann::ordered_json& doc, QString* error, int indent)
{
    std::string text;
    try {
        // The strict handler throws on text that is not valid UTF-8 instead of replacing or
        // dropping bytes.
        text = doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    if (indent >= 0)
        text.push_back('\n');
    return QByteArray::fromStdString(text);
}

QString tooLargeText(qint64 bytes, qint64 maxBytes)
{
    return QStringLiteral("the file would be %1 bytes, more than the %2 it may hold").arg(bytes).arg(maxBytes);
}

bool writeAtomic(const QString& path, const nlohmann::ordered_json& doc, QString* error, int indent, qint64 maxBytes)
{
    const std::optional<QByteArray> text = encode(doc, error, indent);
    if (!text)
        return false;
    // The size includes the closing line feed; a text of exactly `maxBytes` is still written.
    if (text->size() > maxBytes) {
        if (error)
            *error = tooLargeText(text->size(), maxBytes);
        return false;
    }
    return StoredFile::writeAtomic(path, *text, error);
}

} // namespace qv::JsonFile
