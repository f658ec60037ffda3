#pragma once

#include "support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace qv::test {

// The other process of a two-process test: commands go to its standard
// input, its standard output is read line by line.
class PeerProcess {
public:
    PeerProcess(const QString& program, const QStringList& arguments)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
    }
    ~PeerProcess()
    {
        send("quit");
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void send(const char* command)
    {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(1000);
    }
    bool waitFor(const QString& line, int ms = 5000)
    {
        return waitUntil([&] { return m_lines.contains(line); }, ms);
    }
    const QStringList& lines() const { return m_lines; }
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

// Runs one test of this program again in a child process with `environment`
// added; its exit code and output are returned.
struct ChildRun {
    int exitCode = -1;
    QByteArray output;
    bool passed() const { return exitCode == 0 && output.contains("[  PASSED  ] 1 test"); }
};
ChildRun runTestInChild(const QString& filter, const QProcessEnvironment& environment);

} // namespace qv::test
