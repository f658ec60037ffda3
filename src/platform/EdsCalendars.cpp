/*
 * Opens the calendar store over D-Bus in a chain of asynchronous calls, then keeps its source list
 * current and serves events from it. open() finds the service names, reads the registry and only
 * then hands out a store; later registry signals run through reread(), which swaps the list and
 * calls the `changed` callback. Two sets of calendar clients exist side by side: `readers`, opened
 * by blocking calls in events(), and `watchers`, opened without waiting for the live views. The
 * source list is shared between threads under one lock and the readers under another, while
 * watching stays on the main thread.
 */
#include "platform/EdsCalendars.h"

#include "platform/EdsSources.h"

#include <QDBusObjectPath>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

namespace qv::platform {

namespace {

// A moment as EDS's query language writes it.
QString isoTime(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

// An object of a calendar larger than this is not read (an event is a few KB).
constexpr qsizetype kMaxObject = 4 * 1024 * 1024;

} // namespace

// Lives on the main thread: the registry's and the views' signals arrive there.
struct EdsCalendars::Impl : QObject {
    QDBusConnection bus = QDBusConnection::sessionBus();
    eds::Names names;
    std::function<void()> changed;

    // Guards `sources`, which the main thread replaces while other threads copy it.
    QMutex sourcesLock;
    QList<eds::Source> sources;

    QMutex readLock; // one read at a time
    // Opened calendars by uid, reused by later reads; touched under readLock until the destructor
    // runs.
    QHash<QString, eds::Client> readers;

    QSet<QString> watched;
    struct View {
        QString service;
        QString path;
    };
    QList<View> views;
    QList<eds::Client> watchers;
    bool reading = false;
    bool readAgain = false;

    // Returns a copy, so callers can search it after the lock is released.
    QList<eds::Source> known()
    {
        QMutexLocker locker(&sourcesLock);
        return sources;
    }

    void notify()
    {
        if (changed)
            changed();
    }

    // A source came, went or changed: the registry is read again, and a change told.
    void reread()
    {
        // Signals that arrive during a read are folded into one more: three of them leave
        // readAgain set once, and the reply then starts a single further read.
        if (reading) {
            readAgain = true;
            return;
        }
        reading = true;
        eds::callLater(bus, eds::askSources(names.sources), this, [this](const QDBusMessage& reply) {
            reading = false;
            // An error or a reply of another shape leaves the last good list in place.
            if (auto fresh = eds::sourcesFrom(reply)) {
                bool differs = false;
                {
                    QMutexLocker locker(&sourcesLock);
                    differs = *fresh != sources;
                    if (differs)
                        sources = std::move(*fresh);
                }
                // Told after the lock is released: the callback may call calendars(), which takes
                // the same non-recursive mutex and would deadlock.
                if (differs)
                    notify();
            }
            if (std::exchange(readAgain, false))
                reread();
        });
    }

    void followRegistry()
    {
        const auto again = [this](const QDBusMessage&) { reread(); };
        const QString manager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
        eds::relaySignal(bus, names.sources, eds::kManagerPath, manager, QStringLiteral("InterfacesAdded"), this, again);
        eds::relaySignal(bus, names.sources, eds::kManagerPath, manager, QStringLiteral("InterfacesRemoved"), this, again);
        // The empty path matches every object of the service, since each source is an object with
        // a path of its own.
        eds::relaySignal(bus, names.sources, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                         QStringLiteral("PropertiesChanged"), this, again);
    }

    void watch(const QString& uid, bool tasks)
    {
        if (watched.contains(uid))
            return;
        const QList<eds::Source> all = known();
        const auto source = std::find_if(all.begin(), all.end(), [&uid](const eds::Source& s) { return s.uid == uid; });
        // An unknown uid is not marked, so it can still be watched once the registry lists it.
        if (source == all.end())
            return;
        // Marked before the replies come, so a second call meanwhile opens no second view.
        watched.insert(uid);
        // Each step answers on the main thread; none waits.
        eds::callLater(bus, eds::factoryCall(names.calendars, uid, tasks), this, [this](const QDBusMessage& reply) {
            const auto client = eds::clientFrom(reply);
            if (!client)
                return;
            // Kept before Open is answered, so the destructor closes this client even when a later
            // step fails.
            watchers << *client;
            eds::callLater(bus, eds::calendarCall(*client, QStringLiteral("Open")), this, [this, client = *client](const QDBusMessage& opened) {
                if (opened.type() != QDBusMessage::ReplyMessage)
                    return;
                QDBusMessage ask = eds::calendarCall(client, QStringLiteral("GetView"));
                // This query is true for every object, so the view covers the whole calendar.
                ask << QStringLiteral("#t");
                eds::callLater(bus, ask, this, [this, client](const QDBusMessage& answer) { startView(client, answer); });
            });
        });
    }

    void startView(const eds::Client& client, const QDBusMessage& answer)
    {
        // The signature check guarantees the one object path that is read below.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != u"o")
            return;
        const QString path = answer.arguments().constFirst().value<QDBusObjectPath>().path();
        if (!eds::isObjectPath(path))
            return;
        views << View{client.service, path};
        // Connected before Start, so no change is missed in between.
        for (const char* name : {"ObjectsAdded", "ObjectsModified", "ObjectsRemoved"})
            eds::relaySignal(bus, client.service, path, eds::kViewInterface, QString::fromLatin1(name), this,
                             [this](const QDBusMessage&) { notify(); });
        // No notices for what is there already: only for what changes from now on.
        QDBusMessage flags = eds::viewCall(client.service, path, QStringLiteral("SetFlags"));
        // The suffix makes this a D-Bus uint32; a plain 0 would be sent as an int32.
        flags << 0u;
        bus.send(flags);
        bus.send(eds::viewCall(client.service, path, QStringLiteral("Start")));
    }

    // Sends without waiting for replies; the views end before the calendars that made them are
    // closed.
    ~Impl() override
    {
        for (const View& v : std::as_const(views)) {
            bus.send(eds::viewCall(v.service, v.path, QStringLiteral("Stop")));
            bus.send(eds::viewCall(v.service, v.path, QStringLiteral("Dispose")));
        }
        for (const eds::Client& c : std::as_const(watchers))
            bus.send(eds::calendarCall(c, QStringLiteral("Close")));
        for (const eds::Client& c : std::as_const(readers))
            bus.send(eds::calendarCall(c, QStringLiteral("Close")));
    }
};

void EdsCalendars::ImplDeleter::operator()(Impl* impl) const
{
    // The store may be let go on a reading thread; its signals live on the main thread.
    if (QThread::currentThread() == impl->thread())
        delete impl;
    else
        impl->deleteLater();
}

EdsCalendars::EdsCalendars(Impl* impl)
    : d(impl)
{
}

EdsCalendars::~EdsCalendars() = default;

void EdsCalendars::open(std::function<void(std::shared_ptr<EdsCalendars>, QString)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(nullptr, QStringLiteral("the calendar store's source registry did not answer (no session bus)"));
        return;
    }
    // Owns the calls until the registry has answered.
    auto* impl = new Impl;
    eds::namesLater(bus, impl, [impl, done](eds::Names names) {
        if (names.sources.isEmpty() || names.calendars.isEmpty()) {
            // Deferred, because this runs in a callback delivered to impl itself.
            impl->deleteLater();
            done(nullptr, QStringLiteral("the session bus offers no calendar store"));
            return;
        }
        impl->names = names;
        eds::callLater(impl->bus, eds::askSources(names.sources), impl, [impl, done](const QDBusMessage& reply) {
            auto sources = eds::sourcesFrom(reply);
            if (!sources) {
                impl->deleteLater();
                done(nullptr, QStringLiteral("the calendar store's source registry did not answer"));
                return;
            }
            // Set without the lock: no other thread can reach impl before `done` gets the store.
            impl->sources = std::move(*sources);
            impl->followRegistry();
            done(std::shared_ptr<EdsCalendars>(new EdsCalendars(impl)), QString());
        });
    });
}

QList<EdsCalendars::Calendar> EdsCalendars::calendars()
{
    // One snapshot serves both the filter and the parent titles, so the two agree.
    const QList<eds::Source> all = d->known();
    QList<Calendar> out;
    for (const eds::Source& s : eds::enabledOf(all, eds::Source::Kind::Calendar))
        out << Calendar{s.uid, s.title, s.parent.isEmpty() ? QString() : eds::titleOf(all, s.parent), s.calendar.color,
                        s.calendar.backend == u"contacts"};
    return out;
}

std::optional<QList<QByteArray>> EdsCalendars::events(const QString& uid, const QDateTime& from, const QDateTime& to)
{
    // Held across the blocking bus calls as well; known() takes sourcesLock inside it, never the
    // other way round.
    QMutexLocker locker(&d->readLock);
    auto client = d->readers.constFind(uid);
    if (client == d->readers.constEnd()) {
        const QList<eds::Source> all = d->known();
        // A uid that is gone, or that has no calendar part, is turned down without asking the bus.
        if (std::none_of(all.begin(), all.end(), [&uid](const eds::Source& s) { return s.uid == uid && s.calendar.present; }))
            return std::nullopt;
        const auto opened = eds::openNow(d->bus, d->names.calendars, uid, false);
        if (!opened)
            return std::nullopt;
        client = d->readers.insert(uid, *opened);
    }
    // Both ends go out in UTC: 02:30 at UTC+2 is written with the time T003000Z.
    const QString sexp = QStringLiteral("(occur-in-time-range? (make-time \"%1\") (make-time \"%2\"))").arg(isoTime(from), isoTime(to));
    const auto objects = eds::objectsNow(d->bus, *client, sexp);
    if (!objects) {
        // A calendar whose daemon went away is opened afresh next time.
        d->readers.erase(client);
        return std::nullopt;
    }
    QList<QByteArray> out;
    // The text match keeps only objects that hold an event; the size is counted in UTF-16 units,
    // before the conversion to UTF-8.
    for (const QString& object : *objects)
        if (object.size() <= kMaxObject && object.contains(QLatin1String("BEGIN:VEVENT")))
            out << object.toUtf8();
    return out;
}

void EdsCalendars::setChanged(std::function<void()> changed) { d->changed = std::move(changed); }

void EdsCalendars::watchEvents(const QString& uid) { d->watch(uid, false); }

void EdsCalendars::watchTasks(const QString& uid) { d->watch(uid, true); }

QStringList EdsCalendars::taskListUids()
{
    QStringList out;
    for (const eds::Source& s : eds::enabledOf(d->known(), eds::Source::Kind::TaskList))
        out << s.uid;
    return out;
}

} // namespace qv::platform
