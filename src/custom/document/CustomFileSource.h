#pragma once

#include "CustomSource.h"
#include "custom/values/CustomJSON.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace qv {

// Local files as custom widget sources: paths judged, files identified
// cheaply and read with a size cap, and the rule that file data never leaves
// this computer.
namespace CustomFileSource {

inline constexpr qint64 largestFile = 2 * 1024 * 1024;
inline constexpr qint64 readChunk = 64 * 1024;
inline constexpr int longestPath = 1024;

struct Stamp {
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 size = 0;
    qint64 inode = 0;
    bool operator==(const Stamp&) const = default;
};

struct Contents {
    QByteArray data;
    Stamp stamp;
};
struct Document {
    CustomJSON json;
    Stamp stamp;
};

QString expanded(const QString& path);
// The path with the home folder written as "~" (only at a path boundary).
QString abbreviated(const QString& path);
bool isPlausible(const std::optional<QString>& path);
CustomFormat format(const QString& fileName);

std::variant<Stamp, CustomSourceFailure> stamp(const QString& path);
std::variant<Contents, CustomSourceFailure> contents(const QString& path);
std::variant<Document, CustomSourceFailure> document(const QString& path, std::optional<CustomFormat> format);

// A file source checked again: read and parsed, failed, or unchanged since
// the stamp kept from the last reading (then only its status was taken).
struct Unchanged {
    bool operator==(const Unchanged&) const = default;
};
using Refresh = std::variant<Document, CustomSourceFailure, Unchanged>;
Refresh refresh(const QString& path, std::optional<CustomFormat> format, const std::optional<Stamp>& kept);

// Whether a text uses data of one of the named file sources ("" is the main source).
bool reads(const std::optional<QString>& text, const QSet<QString>& fileSources);

// The file a picture element of `widget` may show for the path it names:
// the real path (links resolved) of a regular file, never under /proc,
// /sys, /dev or /run, that the user chose for this widget or that lies in
// the picture folder (XDG_PICTURES_DIR, ~/Pictures). None otherwise; only
// the path's status is read, never the file.
std::optional<QString> picturePath(const QUuid& widget, const QString& path);
// The picture folders, their links resolved.
QStringList pictureFolders();

} // namespace CustomFileSource

// The user's confirmations that a widget may read a file, kept under the
// preference "custom.fileSources.chosen" (the newest 400).
namespace CustomFileAccess {

inline constexpr int kept = 400;
QString preferenceKey();
bool isConfirmed(const QUuid& widget, const std::optional<QString>& path);
void confirm(const QUuid& widget, const QString& path);
void copy(const QUuid& from, const QUuid& to);
// Appends an entry to a list of the user's confirmations kept under a
// preference, the newest `kept` only; an entry already there stays where it is.
void remember(const QString& preferenceKey, const QString& entry);

} // namespace CustomFileAccess
} // namespace qv
