/*
 * Keeps a live table of the media players on a D-Bus connection. Names come from ListNames at the
 * start and from NameOwnerChanged afterwards; follow() ties each name to its unique owner,
 * subscribes to that owner's signals and starts a full read. Replies pass through ask(), signals
 * through propertiesChanged() and seeked(), and both update the same MprisReading before changed()
 * is emitted. m_owners and m_players gain and lose their entries together, in follow() and
 * forget(). Values from players are checked for type and range before they are stored.
 */
#include "platform/MprisPlayers.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cmath>
#include <limits>

namespace qv::platform {

namespace {

const QString kMprisBus = QStringLiteral("org.freedesktop.DBus");
const QString kMprisProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
constexpr int kMprisReadMs = 5000;
constexpr int kMprisCallMs = 5000;
// A year of microseconds: longer lengths and positions are not believed.
constexpr double kMprisMaxSeconds = 366.0 * 24 * 3600;

// Takes off one D-Bus variant wrapper, if there is one, so that callers can test the type of the
// value inside.
QVariant mprisPlain(const QVariant& v)
{
    return v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

// a{sv} from a message argument or a variant's content; anything else reads as empty.
QVariantMap mapFrom(const QVariant& value)
{
    const QVariant v = mprisPlain(value);
    if (v.userType() == QMetaType::QVariantMap)
        return v.toMap();
    if (v.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    const QDBusArgument arg = v.value<QDBusArgument>();
    // Containers can arrive still marshalled; the signature is checked first so that the
    // extraction below meets only the type it can read.
    if (arg.currentSignature() != QLatin1String("a{sv}"))
        return {};
    QVariantMap out;
    arg >> out;
    return out;
}

QStringList stringsFrom(const QVariant& value)
{
    const QVariant v = mprisPlain(value);
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList();
    // A lone string where a list belongs counts as a list of one, so a player that sends its
    // artist as plain text still shows it.
    if (v.userType() == QMetaType::QString)
        return {v.toString()};
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("as")) {
            QStringList out;
            arg >> out;
            return out;
        }
    }
    return {};
}

QString textFrom(const QVariant& value)
{
    const QVariant v = mprisPlain(value);
    return v.userType() == QMetaType::QString ? MprisPlayers::cut(v.toString()) : QString();
}

} // namespace

QString MprisPlayers::cut(const QString& text)
{
    if (text.size() <= maxText)
        return text;
    int n = maxText;
    // With maxText 500 the last unit kept is at index 499. If that is the first half of a
    // surrogate pair, its second half at index 500 would be lost, so the text ends at 499 units
    // instead.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

double MprisPlayers::seconds(const QVariant& microseconds)
{
    const QVariant v = mprisPlain(microseconds);
    // Starts as not-a-number so that an unlisted type, such as a string or an invalid variant,
    // fails the finite check below and gives -1.
    double us = std::numeric_limits<double>::quiet_NaN();
    switch (v.userType()) {
    case QMetaType::LongLong: us = double(v.toLongLong()); break;
    case QMetaType::ULongLong: us = double(v.toULongLong()); break;
    case QMetaType::Int: us = double(v.toInt()); break;
    case QMetaType::UInt: us = double(v.toUInt()); break;
    case QMetaType::Double: us = v.toDouble(); break;
    default: break;
    }
    if (!std::isfinite(us) || us < 0)
        return -1;
    // For example 180500000 gives 180.5.
    const double s = us / 1e6;
    return s > kMprisMaxSeconds ? -1 : s;
}

MprisPlayers::Metadata MprisPlayers::metadata(const QVariantMap& map)
{
    Metadata m;
    m.title = textFrom(map.value(QStringLiteral("xesam:title")));
    QStringList artists;
    // Blank names are dropped before joining, so "A", " " and "B" give "A, B" with no empty place
    // between commas. The joined text is cut again as a whole, since many short names can exceed
    // the limit.
    for (const QString& a : stringsFrom(map.value(QStringLiteral("xesam:artist"))))
        if (!a.trimmed().isEmpty())
            artists << a;
    m.artist = cut(artists.join(QStringLiteral(", ")));
    m.album = textFrom(map.value(QStringLiteral("xesam:album")));
    m.artUrl = textFrom(map.value(QStringLiteral("mpris:artUrl")));
    m.url = textFrom(map.value(QStringLiteral("xesam:url")));
    m.length = map.contains(QStringLiteral("mpris:length")) ? seconds(map.value(QStringLiteral("mpris:length"))) : -1;
    return m;
}

MprisPlayers::MprisPlayers(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a connection the object stays usable but empty: players() lists nothing and call()
    // reports failure.
    if (!m_bus.isConnected())
        return;
    // Subscribed before the names are listed, so a player that starts in between is not missed.
    // One seen both ways is caught by the m_owners checks in listNames().
    m_bus.connect(kMprisBus, QStringLiteral("/org/freedesktop/DBus"), kMprisBus, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    listNames();
}

void MprisPlayers::listNames()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(kMprisBus, QStringLiteral("/org/freedesktop/DBus"), kMprisBus, QStringLiteral("ListNames"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kMprisReadMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError())
            return;
        for (const QString& name : reply.value()) {
            if (!name.startsWith(prefix) || m_owners.contains(name))
                continue;
            // ListNames gives names alone; the unique owner is needed to address the player and to
            // match its signals.
            QDBusMessage owner = QDBusMessage::createMethodCall(kMprisBus, QStringLiteral("/org/freedesktop/DBus"), kMprisBus,
                                                                QStringLiteral("GetNameOwner"));
            owner << name;
            auto* ownerCall = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, kMprisReadMs), this);
            connect(ownerCall, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* o) {
                o->deleteLater();
                const QDBusPendingReply<QString> r = *o;
                // Checked again because NameOwnerChanged may have added the name while this call
                // was under way, and its owner is then the newer knowledge.
                if (!r.isError() && !m_owners.contains(name))
                    follow(name, r.value());
            });
        }
    });
}

void MprisPlayers::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (!name.startsWith(prefix))
        return;
    // An empty new owner means that the name has left the bus.
    if (newOwner.isEmpty())
        forget(name);
    else
        follow(name, newOwner);
}

void MprisPlayers::follow(const QString& busName, const QString& owner)
{
    if (owner.isEmpty()) {
        forget(busName);
        return;
    }
    // Already followed under this owner: the reading is kept and nothing is subscribed twice.
    if (m_owners.value(busName) == owner)
        return;
    // Another program took the name over, so the old reading and subscriptions go before the new
    // ones are made.
    if (m_owners.contains(busName))
        forget(busName);
    // Worked out before the insert below, which would otherwise make the owner find itself. One
    // pair of subscriptions serves all the names of an owner.
    const bool shared = std::find(m_owners.cbegin(), m_owners.cend(), owner) != m_owners.cend();
    m_owners.insert(busName, owner);
    MprisReading reading;
    reading.busName = busName;
    // Listed at once with an empty status; the answer to readAll() fills it in and emits
    // changed().
    m_players.insert(busName, reading);
    // Given the unique name, the bus delivers only the owner's signals.
    if (!shared) {
        m_bus.connect(owner, kMprisPath, kMprisProperties, QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
        m_bus.connect(owner, kMprisPath, kMprisPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(QDBusMessage)));
    }
    readAll(busName);
}

void MprisPlayers::forget(const QString& busName)
{
    // Taken out first, so the search below sees only the other names. If ":1.42" owns two names
    // and loses one, the signals stay connected for the other.
    const QString owner = m_owners.take(busName);
    const bool had = m_players.remove(busName) > 0;
    const bool stillUsed = std::find(m_owners.cbegin(), m_owners.cend(), owner) != m_owners.cend();
    if (!owner.isEmpty() && !stillUsed) {
        m_bus.disconnect(owner, kMprisPath, kMprisProperties, QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
        m_bus.disconnect(owner, kMprisPath, kMprisPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(QDBusMessage)));
    }
    if (had)
        emit changed();
}

void MprisPlayers::refresh()
{
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        readAll(it.key());
}

void MprisPlayers::reread(const QString& busName)
{
    if (m_owners.contains(busName))
        readAll(busName);
}

// The shared path of all property reads. The owner is noted when the question is sent and compared
// when the reply comes, as the name may have changed hands in between. Errors, timeouts and empty
// replies leave the reading as it was.
void MprisPlayers::ask(const QString& busName, QDBusMessage message, std::function<void(MprisReading&, const QVariant&)> read)
{
    const QString owner = m_owners.value(busName);
    // A child of this object, so it is destroyed with it and no callback runs on a dead
    // MprisPlayers.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kMprisReadMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, busName, owner, read](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // An answer from an owner the name has since lost is not this player's.
        if (m_owners.value(busName) != owner || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        // Looked up anew, since the table may have changed while the reply was awaited.
        auto it = m_players.find(busName);
        if (it == m_players.end())
            return;
        read(*it, reply.arguments().constFirst());
        it->confirmedAt = QDateTime::currentDateTimeUtc();
        // Emitted for every accepted reply, even one that repeats known values, because
        // confirmedAt has moved.
        emit changed();
    });
}

void MprisPlayers::readAll(const QString& busName)
{
    // Addressed to the unique owner instead of the well-known name, so a successor to the name
    // cannot answer for it.
    QDBusMessage message = QDBusMessage::createMethodCall(m_owners.value(busName), kMprisPath, kMprisProperties, QStringLiteral("GetAll"));
    message << kMprisPlayer;
    ask(busName, message, [this](MprisReading& r, const QVariant& answer) {
        QVariantMap properties = mapFrom(answer);
        // A player that leaves Position out has not said where it is.
        if (!properties.contains(QStringLiteral("Position")))
            properties.insert(QStringLiteral("Position"), QVariant());
        apply(r, properties, QDateTime::currentDateTimeUtc());
    });
}

void MprisPlayers::readPosition(const QString& busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_owners.value(busName), kMprisPath, kMprisProperties, QStringLiteral("Get"));
    message << kMprisPlayer << QStringLiteral("Position");
    ask(busName, message, [](MprisReading& r, const QVariant& answer) {
        r.position = seconds(answer);
        // Stamped when the reply arrives, so that a listener can reckon the present position from
        // this pair.
        r.positionReadAt = QDateTime::currentDateTimeUtc();
    });
}

// A key absent from the map leaves its part of the reading alone, which lets the same code serve
// full answers and partial signals. Position does not count as a change: it moves neither
// changedAt nor the result.
bool MprisPlayers::apply(MprisReading& r, const QVariantMap& properties, const QDateTime& now)
{
    bool changedNow = false;
    if (properties.contains(QStringLiteral("PlaybackStatus"))) {
        const QString status = textFrom(properties.value(QStringLiteral("PlaybackStatus")));
        if (status != r.status) {
            r.status = status;
            changedNow = true;
        }
    }
    if (properties.contains(QStringLiteral("Metadata"))) {
        const Metadata m = metadata(mapFrom(properties.value(QStringLiteral("Metadata"))));
        // Exact comparison of length is sound here because seconds() never returns not-a-number,
        // which would differ from itself each time. A new map replaces all six fields, so a track
        // without an album clears the one before.
        if (m.title != r.title || m.artist != r.artist || m.album != r.album || m.length != r.length || m.artUrl != r.artUrl
            || m.url != r.url) {
            r.title = m.title;
            r.artist = m.artist;
            r.album = m.album;
            r.length = m.length;
            r.artUrl = m.artUrl;
            r.url = m.url;
            changedNow = true;
        }
    }
    if (properties.contains(QStringLiteral("Position"))) {
        const QVariant position = properties.value(QStringLiteral("Position"));
        // An invalid variant is how readAll() marks a missing Position, and it clears the old
        // value.
        r.position = position.isValid() ? seconds(position) : -1;
        r.positionReadAt = now;
    }
    if (changedNow)
        r.changedAt = now;
    return changedNow;
}

QString MprisPlayers::playerOf(const QDBusMessage& message) const
{
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        if (it.value() == message.service())
            return it.key();
    return QString();
}

void MprisPlayers::propertiesChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // The arguments are the interface, the changed values and the invalidated names. Other
    // interfaces on the same object path send this signal too and are skipped.
    if (args.size() < 2 || mprisPlain(args.at(0)).toString() != kMprisPlayer)
        return;
    const QVariantMap changedProperties = mapFrom(args.at(1));
    const QStringList invalidated = args.size() > 2 ? stringsFrom(args.at(2)) : QStringList();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool any = false;
    // Every name of the sender: one program may own several.
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        if (it.value() != message.service())
            continue;
        auto reading = m_players.find(it.key());
        if (reading == m_players.end())
            continue;
        // Kept from before apply(), to tell below whether the position has to be asked for.
        const QString statusBefore = reading->status;
        const QString titleBefore = reading->title;
        apply(*reading, changedProperties, now);
        reading->confirmedAt = now;
        any = true;
        // An invalidated property comes without its value, so it has to be fetched. The full read
        // brings Position as well, which is why the other branch is not needed then.
        if (invalidated.contains(QStringLiteral("Metadata")) || invalidated.contains(QStringLiteral("PlaybackStatus")))
            readAll(it.key());
        else if (reading->status != statusBefore || reading->title != titleBefore
                 || invalidated.contains(QStringLiteral("Position")))
            // Where it stands now that it paused, resumed or changed track.
            readPosition(it.key());
    }
    if (any)
        emit changed();
}

void MprisPlayers::seeked(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.isEmpty())
        return;
    const QString name = playerOf(message);
    // An unknown sender gives an empty name, which is never a key, as followed names begin with
    // the prefix.
    auto it = m_players.find(name);
    if (it == m_players.end())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Seeked carries the new position itself in microseconds, so no further read is needed.
    it->position = seconds(args.constFirst());
    it->positionReadAt = now;
    it->confirmedAt = now;
    emit changed();
}

// For an unknown name `done` runs before call() returns; otherwise it runs later, from the event
// loop. It may be empty. If this object is destroyed first, it does not run.
void MprisPlayers::call(const QString& busName, const QString& method, Done done)
{
    const QString owner = m_owners.value(busName);
    if (owner.isEmpty()) {
        if (done)
            done(false, QStringLiteral("no such player"));
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(owner, kMprisPath, kMprisPlayer, method);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kMprisCallMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // Any reply but a normal one, a timeout included, reports false with the D-Bus error name.
        if (done)
            done(reply.type() == QDBusMessage::ReplyMessage, reply.errorName());
    });
}

} // namespace qv::platform
