#include "platform/WidgetStatusCommand.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>

namespace qv::WidgetStatusCommand {

namespace {

// Keeps the first `limit` bytes of a stream; reading goes on past it so the
// tool never blocks on a full pipe.
struct Capture {
    QByteArray bytes;
    bool overflow = false;

    void take(const QByteArray& chunk, qint64 limit)
    {
        const qint64 room = std::max<qint64>(limit - bytes.size(), 0);
        bytes.append(chunk.left(std::min<qint64>(room, chunk.size())));
        if (chunk.size() > room)
            overflow = true;
    }
};

} // namespace

Result run(const QString& executable, const QStringList& arguments, const QMap<QString, QString>& environment,
           qint64 limit, double timeout)
{
    Result result;
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(QStringLiteral("/"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(5000)) {
        const QFileInfo file(executable);
        if (file.exists() && (!file.isExecutable() || !file.isReadable()))
            result.error = QStringLiteral("Permission denied");
        process.kill();
        process.waitForFinished(1000);
        return result;
    }

    Capture out, err;
    const auto drain = [&] {
        out.take(process.readAllStandardOutput(), std::max<qint64>(limit, 0));
        err.take(process.readAllStandardError(), errorLimit);
    };
    const qint64 ms = std::isfinite(timeout) ? qint64(std::clamp(timeout, 0.0, 86400.0) * 1000) : 0;
    QDeadlineTimer deadline(ms);
    bool timedOut = false;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            timedOut = true;
            break;
        }
        process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        drain();
    }
    if (timedOut) {
        process.terminate();
        if (!process.waitForFinished(400)) {
            process.kill();
            process.waitForFinished(-1);
        }
    }
    // What is left in the pipes after the end, within a second.
    QDeadlineTimer tail(1000);
    drain();
    while (process.waitForReadyRead(int(std::clamp<qint64>(tail.remainingTime(), 1, 100))) && !tail.hasExpired())
        drain();
    drain();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = out.bytes;
    result.error = QString::fromUtf8(err.bytes);
    result.incomplete = timedOut || out.overflow || err.overflow;
    return result;
}

} // namespace qv::WidgetStatusCommand
