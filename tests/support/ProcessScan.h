#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace qv::test {

// One process as /proc shows it now.
struct ScannedProcess {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    QList<QByteArray> arguments;
};

inline QList<ScannedProcess> scanProcesses()
{
    QList<ScannedProcess> out;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2)
            continue;
        ScannedProcess p{pid, pid_t(fields[1].toInt()), fields[0].isEmpty() ? '?' : fields[0][0], {}};
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(name));
        if (cmdline.open(QIODevice::ReadOnly))
            p.arguments = cmdline.readAll().split('\0');
        out << p;
    }
    return out;
}

// Processes still running (not zombies) with `argument` among their arguments.
inline QList<pid_t> runningWithArgument(const QByteArray& argument)
{
    QList<pid_t> out;
    for (const ScannedProcess& p : scanProcesses())
        if (p.state != 'Z' && p.arguments.contains(argument))
            out << p.pid;
    return out;
}

// The children of `parent`, zombies among them.
inline QList<ScannedProcess> childrenOf(pid_t parent)
{
    QList<ScannedProcess> out;
    for (const ScannedProcess& p : scanProcesses())
        if (p.parent == parent)
            out << p;
    return out;
}

// A `sleep` duration no other process runs with, to find its processes by.
inline QByteArray uniqueSeconds(int whole)
{
    return QByteArray::number(whole) + '.' + QByteArray::number(100000 + QRandomGenerator::global()->bounded(899999));
}

} // namespace qv::test
