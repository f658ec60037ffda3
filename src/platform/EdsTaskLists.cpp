#include "platform/EdsTaskLists.h"

#include "platform/EdsSources.h"

#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace qv::platform {

namespace {

// A to-do larger than this is not read or written (a task is a few KB).
constexpr qsizetype kMaxTodo = 4 * 1024 * 1024;

// Looks at the two ends only, not at what lies between. A VTODO still wrapped in BEGIN:VCALENDAR
// does not pass; blanks around the text and lower case do.
bool isTodo(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("BEGIN:VTODO"), Qt::CaseInsensitive)
           && trimmed.endsWith(QLatin1String("END:VTODO"), Qt::CaseInsensitive);
}

} // namespace

// The helpers here take no lock themselves: the caller holds `lock`. connect() may go without it,
// as no one else has the object yet.
struct EdsTaskLists::Impl {
    QMutex lock;
    QDBusConnection bus = QDBusConnection::sessionBus();
    eds::Names names;
    QList<eds::Source> sources; // as the registry last answered
    QHash<QString, eds::Client> clients;

    // send() does not wait for an answer, so closing many lists cannot hold up the destructor for
    // a reply from each.
    ~Impl()
    {
        for (const eds::Client& c : std::as_const(clients))
            bus.send(eds::calendarCall(c, QStringLiteral("Close")));
    }

    // A failed read leaves the earlier `sources` as they were.
    bool readSources()
    {
        auto fresh = eds::sourcesFrom(bus.call(eds::askSources(names.sources), QDBus::Block, eds::kCallMs));
        if (!fresh)
            return false;
        sources = std::move(*fresh);
        return true;
    }

    // The pointer leads into `clients`: use it before the next insert or remove, either of which
    // may make it invalid.
    const eds::Client* client(const QString& uid)
    {
        if (const auto it = clients.constFind(uid); it != clients.constEnd())
            return &*it;
        const auto isList = [this, &uid] {
            return std::any_of(sources.begin(), sources.end(), [&uid](const eds::Source& s) { return s.uid == uid && s.tasks.present; });
        };
        // The cached sources are tried first. A uid not among them costs one fresh read of the
        // registry, so a list added since the last read is found and an unknown uid is refused
        // without asking the factory to open it.
        if (!isList() && (!readSources() || !isList()))
            return nullptr;
        const auto opened = eds::openNow(bus, names.calendars, uid, true);
        if (!opened)
            return nullptr;
        return &*clients.insert(uid, *opened);
    }

    // None means no usable answer, which the caller must tell apart from a plain false.
    std::optional<bool> writable(const eds::Client& c)
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(c.service, c.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        ask << QStringLiteral("org.gnome.evolution.dataserver.Calendar") << QStringLiteral("Writable");
        const QDBusMessage reply = bus.call(ask, QDBus::Block, eds::kCallMs);
        // The signature "v" guarantees one argument, so constFirst() below has something to take.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"v")
            return std::nullopt;
        const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
        if (value.userType() != QMetaType::Bool)
            return std::nullopt;
        return value.toBool();
    }
};

EdsTaskLists::EdsTaskLists(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

EdsTaskLists::~EdsTaskLists() = default;

std::shared_ptr<EdsTaskLists> EdsTaskLists::connect()
{
    auto impl = std::make_unique<Impl>();
    if (!impl->bus.isConnected())
        return nullptr;
    impl->names = eds::namesNow(impl->bus);
    if (impl->names.sources.isEmpty() || impl->names.calendars.isEmpty() || !impl->readSources())
        return nullptr;
    return std::shared_ptr<EdsTaskLists>(new EdsTaskLists(std::move(impl)));
}

QList<EdsTaskLists::TaskList> EdsTaskLists::lists()
{
    QMutexLocker locker(&d->lock);
    QList<TaskList> out;
    if (!d->readSources())
        return out;
    for (const eds::Source& s : eds::enabledOf(d->sources, eds::Source::Kind::TaskList)) {
        TaskList l{s.uid, s.title, s.tasks.color};
        // A list that cannot be opened, or does not say, is still listed and keeps the default of
        // writable.
        if (const eds::Client* c = d->client(s.uid))
            l.writable = d->writable(*c).value_or(l.writable);
        out << l;
    }
    return out;
}

std::optional<QList<QByteArray>> EdsTaskLists::todos(const QString& listUid)
{
    QMutexLocker locker(&d->lock);
    const eds::Client* client = d->client(listUid);
    if (!client)
        return std::nullopt;
    const auto objects = eds::objectsNow(d->bus, *client, QStringLiteral("#t"));
    if (!objects) {
        // A list whose daemon went away is opened afresh next time.
        d->clients.remove(listUid);
        return std::nullopt;
    }
    QList<QByteArray> out;
    // An object that is too long or not a bare VTODO is skipped; the others are still returned.
    for (const QString& object : *objects)
        if (object.size() <= kMaxTodo && isTodo(object))
            out << object.toUtf8();
    return out;
}

bool EdsTaskLists::modify(const QString& listUid, const QByteArray& vtodo)
{
    // fromUtf8() would put replacement characters in place of bad bytes and the altered text would
    // be stored, so such input is refused first. These checks come before the lock and so never
    // wait for another call's bus traffic.
    if (vtodo.size() > kMaxTodo || !QUtf8StringView(vtodo).isValidUtf8())
        return false;
    const QString text = QString::fromUtf8(vtodo);
    if (!isTodo(text))
        return false;
    QMutexLocker locker(&d->lock);
    const eds::Client* client = d->client(listUid);
    if (!client)
        return false;
    QDBusMessage call = eds::calendarCall(*client, QStringLiteral("ModifyObjects"));
    // Only this to-do (not a series), with no flags.
    call << QStringList{text} << QStringLiteral("this") << 0u;
    if (d->bus.call(call, QDBus::Block, eds::kCallMs).type() != QDBusMessage::ReplyMessage) {
        // A list whose daemon went away is opened afresh next time.
        d->clients.remove(listUid);
        return false;
    }
    return true;
}

} // namespace qv::platform
