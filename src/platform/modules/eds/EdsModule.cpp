// GLib first: its headers use "signals" as a name, which Qt defines as a macro.
#include <libecal/libecal.h>
#include "platform/ModuleEntry.h"

#include "platform/EdsModule.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace qv::platform {

namespace {

QString text(const gchar* raw) { return raw ? QString::fromUtf8(raw) : QString(); }

// A moment as EDS's query language writes it.
QByteArray isoTime(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// What a store shares with its GLib callbacks. The lock guards the readers, which may be used from
// several threads; the watched set and the watchers are used without it and so belong to the main
// thread alone.
struct Impl {
    QMutex lock;
    ESourceRegistry* registry = nullptr;
    QHash<QString, ECalClient*> readers; // made on the threads that read
    QSet<QString> watched;
    QList<GObject*> watchers;             // clients and views made on the main thread
    // Shared with GLib's callbacks, which may come after the store is gone.
    struct Notices {
        // Empty until setChanged() is called; notify() then does nothing.
        std::function<void()> changed;
        bool alive = true;
    };
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();
    QList<gulong> registrySignals;

    // A notice can arrive after the store is destroyed, so this reaches only the shared Notices
    // and never the Impl itself.
    static void notify(gpointer data)
    {
        auto* holder = static_cast<std::shared_ptr<Notices>*>(data);
        if ((*holder)->alive && (*holder)->changed)
            (*holder)->changed();
    }
    static void onSource(ESourceRegistry*, ESource*, gpointer data) { notify(data); }
    static void onObjects(ECalClientView*, gpointer, gpointer data) { notify(data); }
    static void dropHolder(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Notices>*>(data); }

    // Each connection gets its own heap-allocated shared pointer, which keeps the Notices alive as
    // long as the handler exists. GLib calls dropHolder when the closure goes away, which frees
    // it.
    gulong connect(gpointer instance, const char* signal, GCallback callback)
    {
        return g_signal_connect_data(instance, signal, callback, new std::shared_ptr<Notices>(notices), dropHolder,
                                     GConnectFlags(0));
    }

    ~Impl()
    {
        // Comes first: from here on late signals and unfinished watch() steps see that the store
        // is gone and do not touch the Impl.
        notices->alive = false;
        for (GObject* o : std::as_const(watchers)) {
            if (E_IS_CAL_CLIENT_VIEW(o))
                e_cal_client_view_stop(E_CAL_CLIENT_VIEW(o), nullptr);
            g_object_unref(o);
        }
        for (ECalClient* c : std::as_const(readers))
            g_object_unref(c);
        if (registry) {
            // The registry may have other holders and outlive this reference, so its handlers are
            // taken off by id rather than left to end with it.
            for (gulong id : std::as_const(registrySignals))
                g_signal_handler_disconnect(registry, id);
            g_object_unref(registry);
        }
    }
};

class EdsStore final : public EdsCalendarStore {
public:
    using Calendar = EdsCalendars::Calendar;
    explicit EdsStore(std::unique_ptr<Impl> impl)
        : d(std::move(impl))
    {
    }
    QList<Calendar> calendars() override;
    std::optional<QList<QByteArray>> events(const QString& uid, const QDateTime& from, const QDateTime& to) override;
    void setChanged(std::function<void()> changed) override;
    void watchEvents(const QString& uid) override { watch(uid, false); }
    void watchTasks(const QString& uid) override { watch(uid, true); }
    QStringList taskListUids() override;

private:
    void watch(const QString& uid, bool tasks);
    std::unique_ptr<Impl> d;
};

// Asks for the source registry asynchronously and calls done once: with a store and an empty
// string, or with null and a reason. The function object travels as a heap copy, because a GLib
// callback can carry only a plain pointer.
void openStore(std::function<void(std::unique_ptr<EdsCalendarStore>, QString)> done)
{
    using Done = std::function<void(std::unique_ptr<EdsCalendarStore>, QString)>;
    e_source_registry_new(
        nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            // Takes the heap copy back, so it is freed on both the failing and the successful
            // path.
            std::unique_ptr<Done> callback(static_cast<Done*>(data));
            GError* error = nullptr;
            ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
            if (!registry) {
                g_clear_error(&error);
                (*callback)(nullptr, QStringLiteral("the calendar store's source registry did not answer"));
                return;
            }
            auto impl = std::make_unique<Impl>();
            impl->registry = registry;
            for (const char* name : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
                impl->registrySignals << impl->connect(registry, name, G_CALLBACK(Impl::onSource));
            (*callback)(std::make_unique<EdsStore>(std::move(impl)), QString());
        },
        new Done(std::move(done)));
}

QList<EdsCalendars::Calendar> EdsStore::calendars()
{
    QList<Calendar> out;
    // The list holds a reference to each source, which is why it is freed below together with its
    // elements.
    GList* sources = e_source_registry_list_enabled(d->registry, E_SOURCE_EXTENSION_CALENDAR);
    for (GList* it = sources; it; it = it->next) {
        ESource* source = E_SOURCE(it->data);
        Calendar c;
        c.uid = text(e_source_get_uid(source));
        c.title = text(e_source_get_display_name(source));
        // The extension belongs to the source and must not be unreferenced. ESourceCalendar
        // derives from both ESourceSelectable and ESourceBackend, so the one pointer serves for
        // the colour and for the backend name.
        auto* extension = static_cast<ESourceCalendar*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
        c.color = text(e_source_selectable_get_color(E_SOURCE_SELECTABLE(extension)));
        c.birthdays = text(e_source_backend_get_backend_name(E_SOURCE_BACKEND(extension))) == QLatin1String("contacts");
        if (const gchar* parent = e_source_get_parent(source)) {
            // Unlike the extension, this is a new reference that has to be given back. When the
            // parent is not found, the account name stays empty.
            if (ESource* account = e_source_registry_ref_source(d->registry, parent)) {
                c.account = text(e_source_get_display_name(account));
                g_object_unref(account);
            }
        }
        out << c;
    }
    g_list_free_full(sources, g_object_unref);
    return out;
}

// Gives the events in the range as iCalendar text. No value means the calendar could not be found,
// opened or queried; an empty list means it has no events then. This blocks, and the lock is held
// throughout, so queries from several threads run one after another.
std::optional<QList<QByteArray>> EdsStore::events(const QString& uid, const QDateTime& from, const QDateTime& to)
{
    QMutexLocker locker(&d->lock);
    ECalClient* client = d->readers.value(uid);
    if (!client) {
        ESource* source = e_source_registry_ref_source(d->registry, uid.toUtf8().constData());
        if (!source)
            return std::nullopt;
        GError* error = nullptr;
        // Connecting may wait up to 10 seconds for the backend. A failure is not remembered, so
        // the next call tries again, while an opened client is reused until the store ends.
        EClient* opened = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr, &error);
        g_object_unref(source);
        if (!opened) {
            g_clear_error(&error);
            return std::nullopt;
        }
        client = E_CAL_CLIENT(opened);
        d->readers.insert(uid, client);
    }
    // With from at 10:00 on 1 March 2024 in UTC+1, the first moment is written as
    // 20240301T090000Z.
    const QByteArray sexp = "(occur-in-time-range? (make-time \"" + isoTime(from) + "\") (make-time \"" + isoTime(to) + "\"))";
    GSList* components = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_as_comps_sync(client, sexp.constData(), &components, nullptr, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    QList<QByteArray> out;
    for (GSList* it = components; it; it = it->next) {
        gchar* ical = e_cal_component_get_as_string(E_CAL_COMPONENT(it->data));
        if (ical)
            out << QByteArray(ical);
        // The text was allocated for the caller and QByteArray has copied it. g_free() accepts
        // null, so a component without text needs no case of its own.
        g_free(ical);
    }
    g_slist_free_full(components, g_object_unref);
    return out;
}

// The handlers look the function up through the shared Notices at each signal, so a new one also
// takes effect for connections made earlier.
void EdsStore::setChanged(std::function<void()> changed) { d->notices->changed = std::move(changed); }

QStringList EdsStore::taskListUids()
{
    QStringList out;
    GList* sources = e_source_registry_list_enabled(d->registry, E_SOURCE_EXTENSION_TASK_LIST);
    for (GList* it = sources; it; it = it->next)
        out << text(e_source_get_uid(E_SOURCE(it->data)));
    g_list_free_full(sources, g_object_unref);
    return out;
}

// Starts watching one calendar or task list in two asynchronous steps, connect and then view, and
// returns at once. A failure in either step is silent: no notices come from that source.
void EdsStore::watch(const QString& uid, bool tasks)
{
    if (d->watched.contains(uid))
        return;
    ESource* source = e_source_registry_ref_source(d->registry, uid.toUtf8().constData());
    if (!source)
        return;
    // Recorded before the connection is made, so a second call meanwhile does not open another
    // client. An unknown uid returned above without being recorded and can be tried again later.
    d->watched.insert(uid);
    // The client and its view are made here, on the main thread, so their
    // notices come in its main context; each step waits for nothing.
    struct Step {
        // A plain pointer that is valid only while notices->alive is true, so each callback checks
        // that flag before using it.
        Impl* impl;
        std::shared_ptr<Impl::Notices> notices;
    };
    e_cal_client_connect(
        source, tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Step> step(static_cast<Step*>(data));
            EClient* opened = e_cal_client_connect_finish(result, nullptr);
            if (!opened)
                return;
            if (!step->notices->alive) {
                // With the store gone nobody else will release the new client, so it is released
                // here. Otherwise the watchers list takes over the reference and ~Impl() gives it
                // back.
                g_object_unref(opened);
                return;
            }
            step->impl->watchers << G_OBJECT(opened);
            // The query "#t" is true for any object, so the view covers the whole source.
            e_cal_client_get_view(
                E_CAL_CLIENT(opened), "#t", nullptr,
                [](GObject* client, GAsyncResult* viewResult, gpointer viewData) {
                    std::unique_ptr<Step> next(static_cast<Step*>(viewData));
                    ECalClientView* view = nullptr;
                    if (!e_cal_client_get_view_finish(E_CAL_CLIENT(client), viewResult, &view, nullptr) || !view)
                        return;
                    if (!next->notices->alive) {
                        g_object_unref(view);
                        return;
                    }
                    next->impl->watchers << G_OBJECT(view);
                    // Without flags the view reports only later changes. By default it would first
                    // announce the objects already there, and each start would look like a change.
                    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
                    // Connected before the view starts, so that no notice is missed.
                    for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                        next->impl->connect(view, name, G_CALLBACK(Impl::onObjects));
                    e_cal_client_view_start(view, nullptr);
                },
                new Step(*step));
        },
        new Step{d.get(), d->notices});
    g_object_unref(source);
}

} // namespace

// A caller of open() has no store yet when it returns; the store reaches it through the callback,
// once the registry has answered in the main loop.
class EdsCalendarModule final : public EdsModule {
public:
    void open(std::function<void(std::unique_ptr<EdsCalendarStore>, QString)> done) override { openStore(std::move(done)); }
    std::unique_ptr<TaskListSource> connectTaskLists() override { return connectTaskListStore(); }
};

} // namespace qv::platform

QV_MODULE(qv::platform::EdsModule, qv::platform::EdsCalendarModule)
