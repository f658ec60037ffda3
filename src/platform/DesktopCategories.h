#pragma once

#include <QString>
#include <QStringList>

namespace qv::platform {

// The "Categories=" list an installed application's desktop entry declares;
// empty when it has none or is not installed.
namespace DesktopCategories {
QStringList of(const QString& applicationID);
// One entry file's list (size-capped read of its [Desktop Entry] group).
QStringList read(const QString& entryPath);
} // namespace DesktopCategories

} // namespace qv::platform
