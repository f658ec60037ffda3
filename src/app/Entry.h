#pragma once

#include <QStringList>
#include <optional>

namespace qv {

struct ModeRequest;
struct EntryDecision;

// The program entry's dispatch: runs the command-line mode the arguments ask
// for, prints its report or result line, and gives the exit status. Absent
// when no mode was taken and the application should start.
namespace Entry {

std::optional<int> runMode(const QStringList& arguments);

// Pins the capture clock when the dispatch went past its step, then runs the
// decided mode; absent when there is none.
std::optional<int> runDecided(const EntryDecision& decision);

// Runs one decided mode (public for tests).
int run(const ModeRequest& request);

// The application object a mode runs in: the core object for a report that
// draws nothing (no window system, no fonts), the GUI object for a report that
// reads the screens, and the widgets for every mode that draws.
enum class Application { core, gui, widgets };
Application applicationFor(const ModeRequest& request);

// Fails a decided mode before it runs, with its result line (a report mode:
// its name and why) saying why; needs no application object. Returns the exit
// status.
int refuse(const ModeRequest& request, const QString& reason);

} // namespace Entry
} // namespace qv
