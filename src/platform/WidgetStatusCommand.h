#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// Runs one command-line tool to its end for a widget's status reader and
// hands back its exit status, standard output (bytes, at most `limit`),
// standard error (text, at most 32 KiB) and whether the answer is cut short.
// Every external tool of the program goes through here. The tool starts
// directly from its absolute path (no shell, no search path; a relative path
// is refused) with the arguments as they are, in "/", with standard input
// from /dev/null, "PATH", "LC_ALL" and "LANG" only (the caller's entries laid
// over them) and no other descriptor of the program. It leads a process
// group of its own: after `timeout` seconds the group gets SIGTERM, 0.4 s
// later SIGKILL. When its pipes stay open 1 s after it ended (something it
// started holds them), the answer is status -1 and incomplete, and that
// group is killed. Blocks the calling thread: never call it on the main
// thread. Never throws; keeps no state.
namespace WidgetStatusCommand {

struct Result {
    int status = -1; // the exit code, or the signal that ended it; -1: not started, or not collected in time
    QByteArray output;
    QString error;
    bool incomplete = false;
    friend bool operator==(const Result&, const Result&) = default;
};

constexpr qint64 errorLimit = 32768;

Result run(const QString& executable, const QStringList& arguments, const QMap<QString, QString>& environment,
           qint64 limit, double timeout);

} // namespace WidgetStatusCommand

} // namespace qv
