#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace qv::test {

// Runs `body` with a kind's option faults logged instead of fatal, as in a
// release build, and hands back the critical lines logged meanwhile.
inline QStringList loggedOptionFaults(const std::function<void()>& body)
{
    static QStringList* lines = nullptr;
    QStringList captured;
    lines = &captured;
    const QByteArray strict = qgetenv("QV_STRICT_OPTIONS");
    qunsetenv("QV_STRICT_OPTIONS");
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg && lines)
            lines->append(m);
    });
    body();
    qInstallMessageHandler(previous);
    qputenv("QV_STRICT_OPTIONS", strict);
    lines = nullptr;
    return captured;
}

} // namespace qv::test
