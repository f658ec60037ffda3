/*
 * Runs a pulseaudio daemon whose home, runtime folder and socket lie in a temporary folder. The
 * constructor points PULSE_SERVER of this process at that socket, start() launches the daemon and
 * waits until it answers, and the destructor stops it and puts the variable back. pactl() is the
 * way to question the daemon, and both the readiness check and volumePercent() go through it.
 */
#include "support/SoundServer.h"

#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qv::test {

SoundServer::SoundServer(QList<Sink> sinks)
    : m_sinks(std::move(sinks))
    , m_savedServer(qgetenv("PULSE_SERVER"))
    , m_hadServer(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    // Set before start(), so until then clients in this process find no server at this address
    // instead of reaching the user's own.
    qputenv("PULSE_SERVER", address().toUtf8());
}

SoundServer::~SoundServer()
{
    stop();
    // qgetenv() gives an empty value both for an unset and for an empty variable; the flag tells
    // them apart.
    if (m_hadServer)
        qputenv("PULSE_SERVER", m_savedServer);
    else
        qunsetenv("PULSE_SERVER");
}

QProcessEnvironment SoundServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    return env;
}

bool SoundServer::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    // The constructor put the daemon's own address into this process's environment; the daemon
    // must not inherit it as a server to connect to.
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -n no default script is loaded, so the daemon has just the modules named by -L here.
    QStringList arguments = {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket()};
    // Name and description go in unquoted, so neither may contain a space. The default first sink
    // becomes "sink_name=speakers sink_properties=device.description=Speakers".
    for (const Sink& sink : m_sinks)
        arguments << QStringLiteral("-L")
                  << QStringLiteral("module-null-sink sink_name=%1 sink_properties=device.description=%2")
                         .arg(sink.name, sink.description);
    m_server.start(QStringLiteral("pulseaudio"), arguments);
    if (!m_server.waitForStarted()) {
        m_error = QStringLiteral("pulseaudio did not start");
        return false;
    }
    // The socket file can exist before the daemon serves it, so pactl must get a reply too.
    // Testing the file first avoids launching pactl in vain.
    if (!waitUntil([&] { return QFileInfo::exists(socket()) && pactl({QStringLiteral("info")}).contains(QLatin1String("Server")); },
                   10000)) {
        m_error = QStringLiteral("pulseaudio did not answer within 10 s");
        return false;
    }
    return true;
}

void SoundServer::stop()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished();
    }
    // A killed daemon cannot remove its socket, and a stale file would pass the existence test of
    // the next start().
    QFile::remove(socket());
}

QString SoundServer::pactl(const QStringList& arguments, int* exitCode) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("pactl"), arguments);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    // A pactl that crashed or was killed after 10 s reports -1, apart from its real exit codes.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int SoundServer::volumePercent(const QString& sink) const
{
    static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
    // The first match wins: "front-left: 32768 / 50% / ..., front-right: ... / 40%" gives 50.
    const QRegularExpressionMatch m = percent.match(pactl({QStringLiteral("get-sink-volume"), sink}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace qv::test
