#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::test {

// A private sound server (pulseaudio with null sinks) in a folder of its own,
// which this process reaches through PULSE_SERVER while the object lives.
// Started and stopped by its own process, never by name.
class SoundServer {
public:
    struct Sink {
        QString name;
        QString description;
    };
    // The first sink is the server's default.
    explicit SoundServer(QList<Sink> sinks = {{QStringLiteral("speakers"), QStringLiteral("Speakers")},
                                              {QStringLiteral("headphones"), QStringLiteral("Headphones")}});
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // False (with the reason in `error()`) when pulseaudio is missing or does
    // not come up within 10 s.
    bool start();
    void stop();
    bool isRunning() const { return m_server.state() != QProcess::NotRunning; }
    QString error() const { return m_error; }

    QString address() const { return QStringLiteral("unix:") + socket(); }
    QProcessEnvironment environment() const;
    // pactl's standard output, trimmed; `exitCode` gets its exit status.
    QString pactl(const QStringList& arguments, int* exitCode = nullptr) const;
    // The percentage pactl shows for the sink's first channel; -1 unreadable.
    int volumePercent(const QString& sink = QStringLiteral("@DEFAULT_SINK@")) const;

private:
    QString socket() const { return m_dir.filePath(QStringLiteral("native")); }

    QList<Sink> m_sinks;
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_savedServer;
    bool m_hadServer = false;
    QString m_error;
};

} // namespace qv::test
