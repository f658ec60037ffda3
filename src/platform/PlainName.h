#pragma once

#include <QString>

namespace qv::platform {

// A name that comes from a device, a process or another program, as one
// plain line: control characters and line breaks become spaces, runs of
// spaces one, cut to at most 64 characters without splitting a pair.
QString plainName(QString text);

} // namespace qv::platform
