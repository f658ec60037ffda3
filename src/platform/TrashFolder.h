#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace qv::platform {

// The user's home Trash as the freedesktop.org specification lays it out:
// `files/` holds what was thrown away, `info/` one ".trashinfo" record per
// entry. Reading and emptying work on the folder directly, never follow a
// link and never run a program; both block, so callers run them off the GUI
// thread.
namespace TrashFolder {

// `$XDG_DATA_HOME/Trash`, else `~/.local/share/Trash`.
QString homeTrash();

struct Reading {
    enum class Outcome {
        read,      // `items` and `bytes` hold the Trash
        unchanged, // `files/` was not modified since `previousModified`
        failed,    // `files/` exists but cannot be listed
    };
    Outcome outcome = Outcome::failed;
    qint64 items = 0;
    // Allocated bytes of everything in `files/` (links as links, folders with
    // what is inside them); none when the walk ran past its budget.
    std::optional<qint64> bytes;
    // `files/`'s modification time in nanoseconds; none for a missing Trash.
    std::optional<qint64> modified;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// Counts the entries of `files/` (exactly, however many) and adds up their
// allocated size until `sizeBudget` runs out. A missing Trash or `files/`
// reads as empty.
Reading read(const QString& trash, std::optional<qint64> previousModified = std::nullopt,
             std::chrono::milliseconds sizeBudget = std::chrono::milliseconds(1500));

// Deletes every entry of `files/` (folders with their contents, links as
// links: a link's target is never touched), every record of `info/`, and the
// `directorysizes` cache. True when nothing that was there is left.
bool empty(const QString& trash);

} // namespace TrashFolder
} // namespace qv::platform
