#pragma once

#include "platform/DesktopEntries.h"

#include <QStringList>

namespace qv::platform {

// The desktop's online-accounts settings, where calendars of web accounts
// are added: the first installed of a short list of well-known panels.
namespace AccountSettings {

// Desktop-file ids in the order they are tried.
const QStringList& candidates();

// Starts the first installed one without a shell. False when none is
// installed or it could not be started: then nothing happens.
bool open(const DesktopEntries& entries = DesktopEntries());

} // namespace AccountSettings
} // namespace qv::platform
