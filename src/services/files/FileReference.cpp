/*
 * Turns a path into a storable token and back: make() packs the path with its device and inode
 * numbers as JSON in Base64, and resolve() unpacks it. Both apply the same path check and need
 * something to exist there at the time of the call.
 */
#include "services/files/FileReference.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace qv {

namespace {

// A reference is a path and two numbers: anything longer is not one.
constexpr qsizetype kMaxReference = 16 * 1024;

// cleanPath() alters "/a/../b" and "/a/", so neither spelling is accepted.
bool cleanAbsolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0)) && QDir::cleanPath(path) == path;
}

} // namespace

std::optional<QString> FileReference::make(const QString& path)
{
    if (!cleanAbsolute(path))
        return std::nullopt;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    nlohmann::ordered_json j;
    j["v"] = 1;
    j["path"] = path.toStdString();
    j["dev"] = quint64(st.st_dev);
    j["ino"] = quint64(st.st_ino);
    const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QString::fromLatin1(QByteArray::fromStdString(text).toBase64());
}

std::optional<QString> FileReference::resolve(const QString& reference)
{
    if (reference.isEmpty() || reference.size() > kMaxReference)
        return std::nullopt;
    // A character outside Latin-1 becomes '?', which is not Base64, so the decoding aborts.
    const auto decoded = QByteArray::fromBase64Encoding(reference.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const QByteArray& bytes = decoded.decoded;
    const nlohmann::json j = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // Each type test comes before its get(), which would throw on another type; text that failed
    // to parse is no object and ends here too.
    if (!j.is_object() || !j.contains("v") || !j["v"].is_number_integer() || j["v"].get<qint64>() != 1
        || !j.contains("path") || !j["path"].is_string())
        return std::nullopt;
    const QString path = QString::fromStdString(j["path"].get<std::string>());
    if (!cleanAbsolute(path))
        return std::nullopt;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return path;
}

} // namespace qv
