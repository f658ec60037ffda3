#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace qv {

// Reading and writing the application's JSON documents: size-capped reads,
// atomic writes (temporary file in the same folder, flushed, renamed).
namespace JsonFile {

enum class ReadStatus { Missing, Ok, Unreadable };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QString error; // why the file could not be read, for Unreadable
};

inline constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;

// Reads and parses `path` into `out`. A file larger than `maxBytes`, one that is
// not valid JSON, or one that cannot be opened is Unreadable; `out` is then left
// untouched.
ReadResult read(const QString& path, nlohmann::ordered_json& out, qint64 maxBytes = DefaultMaxBytes);

// Writes `doc` atomically. Non-finite numbers cannot be written (nlohmann writes
// them as null), so callers refuse them before they get here. `indent` < 0 gives
// the compact form. Returns false with `error` set on failure; the old file is
// then untouched.
bool writeAtomic(const QString& path, const nlohmann::ordered_json& doc, QString* error = nullptr, int indent = 2);

// The same for raw bytes.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace JsonFile
} // namespace qv
