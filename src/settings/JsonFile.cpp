#include "JsonFile.h"

#include <nlohmann/json.hpp>

namespace qv::JsonFile {

namespace {

// The deepest nesting of the text, counted without parsing: brackets inside
// strings do not count. Stops counting once past `limit`.
int nestingDepth(const QByteArray& bytes, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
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

bool writeAtomic(const QString& path, const nlohmann::ordered_json& doc, QString* error, int indent)
{
    std::string text;
    try {
        text = doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (indent >= 0)
        text.push_back('\n');
    return StoredFile::writeAtomic(path, QByteArray::fromStdString(text), error);
}

} // namespace qv::JsonFile
