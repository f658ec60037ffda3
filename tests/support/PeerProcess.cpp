/*
 * Runs this same test binary again with a test filter, so that one test gets a process and
 * environment of its own.
 */
#include "support/PeerProcess.h"

#include <QCoreApplication>

namespace qv::test {

ChildRun runTestInChild(const QString& filter, const QProcessEnvironment& environment)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys())
        env.insert(key, environment.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ChildRun run;
    // After 60 seconds the child is killed and exitCode stays -1, so passed() is false.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(1000);
    } else {
        run.exitCode = child.exitCode();
    }
    run.output = child.readAll();
    return run;
}

} // namespace qv::test
