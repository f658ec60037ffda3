#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace qv::platform {

// What one media player on the session bus says (org.mpris.MediaPlayer2.Player).
struct MprisReading {
    QString busName; // "org.mpris.MediaPlayer2.<player>"
    QString status;  // "Playing", "Paused", "Stopped", or empty before the first answer
    QString title;
    QString artist; // the artists joined with ", "
    QString album;
    double length = -1;   // seconds; -1 when not given
    double position = -1; // seconds at positionReadAt; -1 when not given
    QDateTime positionReadAt;
    QString artUrl;
    QString url; // xesam:url
    QDateTime changedAt;   // the last change of what the player says
    QDateTime confirmedAt; // the last time the player answered or signalled

    bool playing() const { return status == QLatin1String("Playing"); }
};

// The media players on a session bus, followed without waiting on any of
// them: every name "org.mpris.MediaPlayer2.*" is read once (Properties.GetAll)
// when it appears, then kept from its owner's PropertiesChanged and Seeked
// signals; signals from any other sender are ignored, and a name that loses
// its owner is forgotten. A player that never answers is listed with no
// status. Calls are asynchronous.
class MprisPlayers : public QObject {
    Q_OBJECT
public:
    static inline const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.");
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit MprisPlayers(QDBusConnection bus, QObject* parent = nullptr);

    const QHash<QString, MprisReading>& players() const { return m_players; }
    // Reads every player again (status, metadata and position).
    void refresh();
    void reread(const QString& busName);
    // Calls a method of the player's org.mpris.MediaPlayer2.Player without arguments.
    void call(const QString& busName, const QString& method, Done done);

    // Fields of a Metadata map (a{sv}), each of the wrong type read as
    // missing, texts cut at `maxText` characters, times in seconds.
    struct Metadata {
        QString title, artist, album, artUrl, url;
        double length = -1;
    };
    static Metadata metadata(const QVariantMap& map);
    // A time in microseconds of any D-Bus number type, in seconds; -1 when it
    // is missing, not a number, negative or beyond a year.
    static double seconds(const QVariant& microseconds);
    // A text cut at `maxText` characters, never inside a surrogate pair.
    static QString cut(const QString& text);
    static constexpr int maxText = 500;

signals:
    void changed();

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QDBusMessage& message);
    void seeked(const QDBusMessage& message);

private:
    void listNames();
    void follow(const QString& busName, const QString& owner);
    void forget(const QString& busName);
    // Asks the player and hands a reply from its current owner to `read`.
    void ask(const QString& busName, QDBusMessage message, std::function<void(MprisReading&, const QVariant&)> read);
    void readAll(const QString& busName);
    void readPosition(const QString& busName);
    // Applies Player properties; true when what the player says changed.
    bool apply(MprisReading& reading, const QVariantMap& properties, const QDateTime& now);
    QString playerOf(const QDBusMessage& message) const;

    QDBusConnection m_bus;
    QHash<QString, MprisReading> m_players; // bus name → reading
    QHash<QString, QString> m_owners;       // bus name → unique owner
};

} // namespace qv::platform
