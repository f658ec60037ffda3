#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

namespace qv::test {

// A private session bus daemon for one test, stopped with it.
struct PrivateSessionBus {
    QProcess daemon;
    QString address;

    bool start();
    ~PrivateSessionBus();
    // Named connections of this bus; each name is unique to the bus, so a
    // later test never meets an earlier test's connection of the same name.
    QDBusConnection connect(const QString& name) const;

private:
    mutable QStringList m_names;
};

// A media player on a bus: org.mpris.MediaPlayer2.Player with its status,
// metadata and position, and the transport methods, which it records (or
// refuses with an error while `refuses` is set).
class FakeMprisPlayer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus MEMBER status)
    Q_PROPERTY(QVariantMap Metadata MEMBER metadata)
    Q_PROPERTY(qlonglong Position MEMBER position)
public:
    QString status = QStringLiteral("Playing");
    QVariantMap metadata;
    qlonglong position = 0; // microseconds
    QStringList calls;
    bool refuses = false;

    // Metadata of a track: title, artists, length in seconds, and more fields.
    static QVariantMap track(const QString& title, const QStringList& artists, double seconds, const QVariantMap& more = {});

    // Serves the player under "org.mpris.MediaPlayer2.<name>" on `bus`.
    bool serve(QDBusConnection bus, const QString& name);
    // Sets properties and announces them as PropertiesChanged.
    void change(const QVariantMap& properties);
    void seek(qlonglong microseconds);

public slots:
    void PlayPause(const QDBusMessage& message) { called(QStringLiteral("PlayPause"), message); }
    void Next(const QDBusMessage& message) { called(QStringLiteral("Next"), message); }
    void Previous(const QDBusMessage& message) { called(QStringLiteral("Previous"), message); }

private:
    void called(const QString& method, const QDBusMessage& message);
    QDBusConnection m_bus{QString()};
};

} // namespace qv::test
