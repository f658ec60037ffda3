#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>

namespace qv {

struct EntryDecision;

// What `quorvane --help` prints, and what the program says about arguments
// it cannot take. Needs no application object, no display and no Qt start.
namespace Usage {

// The whole text: what the program is, how it starts, every mode grouped
// with its arguments on one line, and where the full reference is.
std::string text();

// The usage line of one mode (its flag, then its arguments); empty for a
// flag that is no mode.
std::string lineOf(const std::string& flag);

// `--help` or `-h` anywhere among the arguments (after the program's name).
bool asked(int argc, char** argv);

// Writes the text to standard output; a reader that went away (`| head -1`)
// is no error. The exit status, 0.
int print();

// What the arguments cannot start, as the lines for standard error, with
// exit status 2: an unknown option when no mode is taken, or a mode's flag
// without the arguments it needs (its usage line).
std::optional<std::string> refusal(const QStringList& arguments, const EntryDecision& decision);

// The options the application itself takes when no mode runs.
const QStringList& launchOptions();

} // namespace Usage
} // namespace qv
