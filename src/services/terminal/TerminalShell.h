#pragma once

#include <QString>

namespace qv::TerminalShell {

// The shell a Terminal command runs in: the login shell of the user's
// account entry, else $SHELL, each only when it names an executable file by
// an absolute path, else /bin/sh. A shell outside the sh family (fish, csh,
// nushell, …) cannot run the status-and-folder trailer, so /bin/sh runs the
// command then.
QString chosen(const QString& accountShell, const QString& environmentShell);
// The same for this process: getpwuid(getuid()) and its own SHELL.
QString forThisUser();
// The shell's name is one of the sh family (sh, bash, dash, ksh, zsh, …).
bool speaksSh(const QString& shell);

} // namespace qv::TerminalShell
