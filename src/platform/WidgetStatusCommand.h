#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// Runs one command-line tool to its end for a widget's status reader and
// hands back its exit status, standard output (bytes, at most `limit`),
// standard error (text) and whether the answer is cut short. The tool starts
// directly (no shell) in "/", with "PATH", "LC_ALL" and "LANG" only (the
// caller's entries laid over them). Blocks the calling thread: never call it
// on the main thread. Never throws; keeps no state.
namespace WidgetStatusCommand {

struct Result {
    int status = -1; // -1: not started, or not collected in time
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
