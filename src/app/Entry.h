#pragma once

#include <QStringList>
#include <optional>

namespace qv {

struct ModeRequest;

// The program entry's dispatch: runs the command-line mode the arguments ask
// for, prints its report or result line, and gives the exit status. Absent
// when no mode was taken and the application should start.
namespace Entry {

std::optional<int> runMode(const QStringList& arguments);

// Runs one decided mode (public for tests).
int run(const ModeRequest& request);

} // namespace Entry
} // namespace qv
