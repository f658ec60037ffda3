#include "JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <nlohmann/json.hpp>

namespace qv::JsonFile {

ReadResult read(const QString& path, nlohmann::ordered_json& out, qint64 maxBytes)
{
    QFileInfo info(path);
    if (!info.exists())
        return {ReadStatus::Missing, {}};
    if (!info.isFile())
        return {ReadStatus::Unreadable, QStringLiteral("not a regular file")};
    if (info.size() > maxBytes)
        return {ReadStatus::Unreadable, QStringLiteral("file is larger than %1 bytes").arg(maxBytes)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadStatus::Unreadable, file.errorString()};
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {ReadStatus::Unreadable, QStringLiteral("file is larger than %1 bytes").arg(maxBytes)};
    try {
        out = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& e) {
        return {ReadStatus::Unreadable, QString::fromUtf8(e.what())};
    }
    return {ReadStatus::Ok, {}};
}

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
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
    return writeBytesAtomic(path, QByteArray::fromStdString(text), error);
}

} // namespace qv::JsonFile
