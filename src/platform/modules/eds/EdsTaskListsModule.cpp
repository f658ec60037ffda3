// GLib first: its headers use "signals" as a name, which Qt defines as a macro.
#include <libecal/libecal.h>

#include "platform/EdsModule.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace qv::platform {

namespace {

// Copies a borrowed string and frees nothing, so a string the caller owns still has to be released
// by the caller. Null gives a null QString.
QString edsText(const gchar* raw) { return raw ? QString::fromUtf8(raw) : QString(); }

// Seconds EDS may take to open a list's backend.
constexpr guint32 kOpenWaitSeconds = 10;

// Holds the registry connection and one opened client per list uid. Each hash entry owns one
// reference. Nothing in here takes the lock itself: callers of client() must already hold it.
struct Impl {
    QMutex lock;
    ESourceRegistry* registry = nullptr;
    QHash<QString, ECalClient*> clients;

    ~Impl()
    {
        for (ECalClient* c : std::as_const(clients))
            g_object_unref(c);
        if (registry)
            g_object_unref(registry);
    }

    // Returns a borrowed pointer, because the reference stays with the hash, so callers must not
    // unref it. Null means an unknown uid, a source that is no task list, or a failed connection.
    // Failures are not remembered, so the next call tries again.
    ECalClient* client(const QString& uid)
    {
        if (ECalClient* c = clients.value(uid))
            return c;
        ESource* source = e_source_registry_ref_source(registry, uid.toUtf8().constData());
        if (!source)
            return nullptr;
        // A uid can name any kind of source in the registry, such as a calendar or an address
        // book, so the kind is checked before connecting.
        if (!e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST)) {
            g_object_unref(source);
            return nullptr;
        }
        GError* error = nullptr;
        EClient* opened = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, kOpenWaitSeconds, nullptr, &error);
        // Our reference to the source is dropped here, before the result is tested, so that both
        // outcomes release it.
        g_object_unref(source);
        if (!opened) {
            g_clear_error(&error);
            return nullptr;
        }
        // The new reference from the connect call passes to the hash, which releases it in the
        // destructor.
        clients.insert(uid, E_CAL_CLIENT(opened));
        return E_CAL_CLIENT(opened);
    }
};

// Each of the three calls holds the lock from start to end, including blocking calls to EDS, so a
// slow list makes callers on other threads wait.
class TaskListStore final : public TaskListSource {
public:
    explicit TaskListStore(std::unique_ptr<Impl> impl)
        : d(std::move(impl))
    {
    }
    QList<TaskList> lists() override;
    std::optional<QList<QByteArray>> todos(const QString& listUid) override;
    bool modify(const QString& listUid, const QByteArray& vtodo) override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace

// Blocks until the registry answers and returns null when it can't be reached, so a store always
// has a registry. Lists are not opened here but on first use, through client().
std::unique_ptr<TaskListSource> connectTaskListStore()
{
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->registry = registry;
    return std::make_unique<TaskListStore>(std::move(impl));
}

QList<TaskListSource::TaskList> TaskListStore::lists()
{
    QMutexLocker locker(&d->lock);
    QList<TaskList> out;
    // The returned list carries a reference to each source, which is why the end of the method
    // frees both the links and the sources.
    GList* sources = e_source_registry_list_enabled(d->registry, E_SOURCE_EXTENSION_TASK_LIST);
    for (GList* it = sources; it; it = it->next) {
        ESource* source = E_SOURCE(it->data);
        TaskList l;
        l.uid = edsText(e_source_get_uid(source));
        l.title = edsText(e_source_get_display_name(source));
        auto* extension = static_cast<ESourceTaskList*>(e_source_get_extension(source, E_SOURCE_EXTENSION_TASK_LIST));
        l.color = edsText(e_source_selectable_get_color(E_SOURCE_SELECTABLE(extension)));
        // Opening the client is the way to learn whether the list is read-only. A list that fails
        // to open is still reported, with `writable` left at its initial value.
        if (ECalClient* c = d->client(l.uid))
            l.writable = !e_client_is_readonly(E_CLIENT(c));
        out << l;
    }
    g_list_free_full(sources, g_object_unref);
    return out;
}

std::optional<QList<QByteArray>> TaskListStore::todos(const QString& listUid)
{
    QMutexLocker locker(&d->lock);
    ECalClient* client = d->client(listUid);
    // No value means the list could not be opened or queried; a list without tasks gives an empty
    // QList instead.
    if (!client)
        return std::nullopt;
    GSList* components = nullptr;
    GError* error = nullptr;
    // "#t" is the query that matches every object.
    if (!e_cal_client_get_object_list_as_comps_sync(client, "#t", &components, nullptr, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    QList<QByteArray> out;
    for (GSList* it = components; it; it = it->next) {
        ECalComponent* component = E_CAL_COMPONENT(it->data);
        if (e_cal_component_get_vtype(component) != E_CAL_COMPONENT_TODO)
            continue;
        gchar* ical = e_cal_component_get_as_string(component);
        if (ical)
            out << QByteArray(ical);
        g_free(ical);
    }
    g_slist_free_full(components, g_object_unref);
    return out;
}

// Takes the text of one bare VTODO. A VCALENDAR wrapped around it fails the kind check below and
// nothing is sent.
bool TaskListStore::modify(const QString& listUid, const QByteArray& vtodo)
{
    QMutexLocker locker(&d->lock);
    ECalClient* client = d->client(listUid);
    if (!client)
        return false;
    ICalComponent* component = i_cal_component_new_from_string(vtodo.constData());
    if (!component)
        return false;
    if (i_cal_component_isa(component) != I_CAL_VTODO_COMPONENT) {
        g_object_unref(component);
        return false;
    }
    GError* error = nullptr;
    // MOD_THIS limits the change to the given instance of a recurring task.
    const gboolean done = e_cal_client_modify_object_sync(client, component, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE,
                                                          nullptr, &error);
    g_object_unref(component);
    if (!done) {
        g_clear_error(&error);
        // A client whose daemon went away is opened afresh next time.
        g_object_unref(client);
        // The hash's reference is already gone, so the entry must go too; otherwise client() would
        // hand out a dead pointer and the destructor would unref it again. Any failed change ends
        // up here.
        d->clients.remove(listUid);
        return false;
    }
    return true;
}

} // namespace qv::platform
