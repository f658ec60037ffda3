#pragma once

#include <QString>

namespace qv::platform::Sysfs {

// The kernel's device tree the machine readers look in: "/sys", or the folder
// QVX_SYSFS_ROOT names, so tests and checks can point them at a fixture tree.
// Read once per process.
const QString& root();

// `relative` ("class/hwmon") under root().
QString path(const QString& relative);

} // namespace qv::platform::Sysfs
