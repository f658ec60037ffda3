#pragma once

#include "StoredFile.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// Reading and writing the application's JSON documents: size-capped reads of
// regular files only, bounded nesting, atomic writes (StoredFile).
namespace JsonFile {

using ReadStatus = StoredFile::ReadStatus;

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QString error;         // why the file could not be read, for Unreadable
    bool tooLarge = false; // Unreadable only because it is over the size cap
};

// The largest document a store writes, and what its reader takes in use: a
// change that would make a stored file larger is refused.
inline constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;
// What a store still reads at start when it is valid JSON: a file that an
// older version let grow past DefaultMaxBytes is read, never set aside.
inline constexpr qint64 CeilingBytes = 64 * 1024 * 1024;

// The deepest nesting of arrays and objects a stored or imported document may
// have; a deeper one is unreadable. Every reader of such documents goes through
// parse() below, so no recursive reader or writer ever sees a deeper one.
inline constexpr int MaxDepth = 64;

// Parses `bytes` into `out` when they are one JSON value nested at most
// MaxDepth deep; otherwise false with `error` set and `out` untouched.
bool parse(const QByteArray& bytes, nlohmann::ordered_json& out, QString* error = nullptr);

// Reads and parses `path` into `out`. A file larger than `maxBytes`, one that is
// not a regular file, not valid JSON or nested too deeply, or one that cannot be
// opened is Unreadable; `out` is then left untouched.
ReadResult read(const QString& path, nlohmann::ordered_json& out, qint64 maxBytes = DefaultMaxBytes);

// The text writeAtomic() would write (with its closing line feed when
// indented); none with `error` set when a value cannot be encoded.
std::optional<QByteArray> encode(const nlohmann::ordered_json& doc, QString* error = nullptr, int indent = 2);

// Why a document of `bytes` is not written over a cap of `maxBytes`.
QString tooLargeText(qint64 bytes, qint64 maxBytes);

// Writes `doc` atomically. Non-finite numbers cannot be written (nlohmann writes
// them as null), so callers refuse them before they get here. `indent` < 0 gives
// the compact form. A text larger than `maxBytes` is not written: its reader
// would refuse it. Returns false with `error` set on failure; the old file is
// then untouched.
bool writeAtomic(const QString& path, const nlohmann::ordered_json& doc, QString* error = nullptr, int indent = 2,
                 qint64 maxBytes = DefaultMaxBytes);

} // namespace JsonFile
} // namespace qv
