#pragma once

#include "platform/DesktopEntries.h"

#include <QStringList>
#include <optional>

namespace qv::platform {

// The desktop's own system monitor, which the machine-load tiles open from
// their header: the first installed of a short list of well-known
// applications.
namespace SystemMonitor {

// Desktop-file ids in the order they are tried.
const QStringList& candidates();

// The entry of the first installed candidate; none when no monitor is installed.
std::optional<DesktopEntries::Entry> installed(const DesktopEntries& entries = DesktopEntries());

// Starts it detached from its Exec line split into arguments, never through a
// shell. False when none is installed or it could not be started.
bool open(const DesktopEntries& entries = DesktopEntries());

} // namespace SystemMonitor
} // namespace qv::platform
