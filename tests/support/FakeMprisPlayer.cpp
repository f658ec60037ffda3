/*
 * Runs a dbus-daemon for a test and puts a scripted media player on it. The daemon has to be
 * started first, since its address goes into each connection made afterwards. serve() keeps the
 * connection it is given, and signals and refusals go out over it.
 */
#include "support/FakeMprisPlayer.h"

#include <QDBusObjectPath>

namespace qv::test {

bool PrivateSessionBus::start()
{
    // With --nofork the daemon stays the direct child of this QProcess, so the kill() in the
    // destructor reaches it.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000))
        return false;
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    return !address.isEmpty();
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const
{
    const QString unique = name + u'@' + address;
    // Qt returns the existing connection for a known name, so each name is listed, and later
    // closed, once.
    if (!m_names.contains(unique))
        m_names << unique;
    return QDBusConnection::connectToBus(address, unique);
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Qt holds named connections for the whole process; they would outlast this object if not
    // closed here.
    for (const QString& name : m_names)
        QDBusConnection::disconnectFromBus(name);
    daemon.kill();
    daemon.waitForFinished();
}

QVariantMap FakeMprisPlayer::track(const QString& title, const QStringList& artists, double seconds, const QVariantMap& more)
{
    // The length is sent in microseconds: 2.5 seconds becomes 2500000.
    QVariantMap m{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track/1")))},
                  {QStringLiteral("xesam:title"), title},
                  {QStringLiteral("xesam:artist"), artists},
                  {QStringLiteral("mpris:length"), qlonglong(seconds * 1e6)}};
    // insert() replaces, so a field in `more` wins over the one built above.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

bool FakeMprisPlayer::serve(QDBusConnection bus, const QString& name)
{
    m_bus = bus;
    // The object comes before the name, so a client that sees the name appear can already call the
    // player.
    return bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this,
                              QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots)
        && bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + name);
}

void FakeMprisPlayer::change(const QVariantMap& properties)
{
    // Other keys are announced in the signal below but stored nowhere.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QLatin1String("PlaybackStatus"))
            status = it.value().toString();
        else if (it.key() == QLatin1String("Metadata"))
            metadata = it.value().toMap();
        else if (it.key() == QLatin1String("Position"))
            position = it.value().toLongLong();
    }
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << properties << QStringList();
    m_bus.send(signal);
}

void FakeMprisPlayer::seek(qlonglong microseconds)
{
    position = microseconds;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                     QStringLiteral("Seeked"));
    signal << microseconds;
    m_bus.send(signal);
}

void FakeMprisPlayer::called(const QString& method, const QDBusMessage& message)
{
    calls << method;
    if (refuses) {
        // Tells Qt that the reply is sent by hand; otherwise the slot's normal empty reply would
        // follow the error.
        message.setDelayedReply(true);
        m_bus.send(message.createErrorReply(QStringLiteral("org.mpris.MediaPlayer2.Player.Error.NotSupported"), QStringLiteral("cannot")));
    }
}

} // namespace qv::test
