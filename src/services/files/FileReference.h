#pragma once

#include <QString>
#include <optional>

namespace qv {

// An opaque, stored reference to a file: Base64 of the compact JSON
// {"v":1,"path":…,"dev":…,"ino":…}. It finds the file again by its path,
// which must still name something; a file moved to another folder is lost.
namespace FileReference {

// The reference of an existing absolute path (not followed when a link);
// none for anything else.
std::optional<QString> make(const QString& path);
// The path a reference names while something exists there; none for text
// that is not a reference, a path that is not absolute and clean, or a file
// that is gone.
std::optional<QString> resolve(const QString& reference);

} // namespace FileReference
} // namespace qv
