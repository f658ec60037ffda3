#include "DefaultAudioOutput.h"


#include <QElapsedTimer>

#ifdef QV_HAS_PULSE
#include <pulse/pulseaudio.h>
#endif


namespace qv::platform {

#ifdef QV_HAS_PULSE

// Everything here but start() and the destructor runs on the loop's thread.
struct DefaultAudioOutput::Connection {
    DefaultAudioOutput* owner; // outlives the loop, which stops first
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool connected = false;

    explicit Connection(DefaultAudioOutput* o)
        : owner(o)
    {
    }
    ~Connection()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_stop(loop);
        dropContext();
        pa_threaded_mainloop_free(loop);
    }
    void dropContext()
    {
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    // Main thread: a new context when there is none that works.
    void start()
    {
        if (!loop) {
            loop = pa_threaded_mainloop_new();
            if (!loop || pa_threaded_mainloop_start(loop) < 0)
                return;
        }
        pa_threaded_mainloop_lock(loop);
        const bool alive = context && PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
        if (!alive) {
            dropContext();
            context = pa_context_new(pa_threaded_mainloop_get_api(loop), "quorvane");
            if (context) {
                pa_context_set_state_callback(context, &Connection::stateChanged, this);
                if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
                    dropContext();
            }
        }
        pa_threaded_mainloop_unlock(loop);
    }
    void hand(std::optional<Device> device)
    {
        // Queued to the owner: Qt drops it if the owner is gone by then.
        QMetaObject::invokeMethod(
            owner, [o = owner, device] { o->deliver(device); }, Qt::QueuedConnection);
    }
    void query()
    {
        if (pa_operation* op = pa_context_get_server_info(context, &Connection::serverInfo, this))
            pa_operation_unref(op);
    }
    static void stateChanged(pa_context* c, void* self)
    {
        auto* me = static_cast<Connection*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            pa_context_set_subscribe_callback(c, &Connection::event, self);
            if (pa_operation* op = pa_context_subscribe(
                    c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK), nullptr, nullptr))
                pa_operation_unref(op);
            me->query();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me->hand(std::nullopt);
            break;
        default:
            break;
        }
    }
    static void event(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
    {
        static_cast<Connection*>(self)->query();
    }
    static void serverInfo(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* me = static_cast<Connection*>(self);
        if (!info || !info->default_sink_name || !*info->default_sink_name) {
            me->hand(std::nullopt);
            return;
        }
        if (pa_operation* op = pa_context_get_sink_info_by_name(c, info->default_sink_name, &Connection::sinkInfo, self))
            pa_operation_unref(op);
    }
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        if (eol || !info || !info->name)
            return;
        static_cast<Connection*>(self)->hand(
            Device{QString::fromUtf8(info->name), QString::fromUtf8(info->description ? info->description : info->name)});
    }
};

#else

struct DefaultAudioOutput::Connection {
    explicit Connection(DefaultAudioOutput*) { }
    void start() { }
};

#endif

#ifdef QV_HAS_PULSE
namespace {
// One listing on a main loop of its own, driven here until it ends.
struct SinkListing {
    QList<DefaultAudioOutput::Device> devices;
    bool done = false;

    static void stateChanged(pa_context* c, void* self)
    {
        auto* me = static_cast<SinkListing*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            if (pa_operation* op = pa_context_get_sink_info_list(c, &SinkListing::sink, self))
                pa_operation_unref(op);
            else
                me->done = true;
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me->done = true;
            break;
        default:
            break;
        }
    }
    static void sink(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        auto* me = static_cast<SinkListing*>(self);
        if (eol) {
            me->done = true;
            return;
        }
        if (!info || !info->name)
            return;
        const QString uid = QString::fromUtf8(info->name);
        const QString name = info->description && *info->description ? QString::fromUtf8(info->description) : uid;
        me->devices.append({uid, name});
    }
};
} // namespace
#endif

QList<DefaultAudioOutput::Device> DefaultAudioOutput::outputs(int timeoutMs)
{
#ifdef QV_HAS_PULSE
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return {};
    SinkListing listing;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "quorvane");
    if (context) {
        pa_context_set_state_callback(context, &SinkListing::stateChanged, &listing);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            listing.done = true;
        QElapsedTimer clock;
        clock.start();
        while (!listing.done && clock.elapsed() < timeoutMs) {
            if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        const bool complete = listing.done;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        if (!complete)
            listing.devices.clear();
    }
    pa_mainloop_free(loop);
    return listing.devices;
#else
    Q_UNUSED(timeoutMs);
    return {};
#endif
}

DefaultAudioOutput::DefaultAudioOutput(QObject* parent)
    : QObject(parent)
    , m_connection(std::make_unique<Connection>(this))
{
    m_connection->start();
}

DefaultAudioOutput::~DefaultAudioOutput() = default;

std::optional<DefaultAudioOutput::Device> DefaultAudioOutput::current()
{
    if (!m_current)
        m_connection->start(); // the server may have come back
    return m_current;
}

void DefaultAudioOutput::deliver(std::optional<Device> device)
{
    if (device == m_current)
        return;
    m_current = std::move(device);
    emit changed();
}

#ifdef QV_HAS_PULSE
namespace {
// One switch of the default output on a main loop of its own: the server's
// default is read first and left alone when it is the asked one already.
struct SinkSwitch {
    QByteArray uid;
    bool done = false;
    bool ok = false;
    bool wasDefault = false;

    static void stateChanged(pa_context* c, void* self)
    {
        auto* me = static_cast<SinkSwitch*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            if (pa_operation* op = pa_context_get_server_info(c, &SinkSwitch::serverInfo, self))
                pa_operation_unref(op);
            else
                me->done = true;
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me->done = true;
            break;
        default:
            break;
        }
    }
    static void serverInfo(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* me = static_cast<SinkSwitch*>(self);
        if (info && info->default_sink_name && me->uid == info->default_sink_name) {
            me->ok = me->wasDefault = true;
            me->done = true;
            return;
        }
        if (pa_operation* op = pa_context_set_default_sink(c, me->uid.constData(), &SinkSwitch::set, self))
            pa_operation_unref(op);
        else
            me->done = true;
    }
    static void set(pa_context*, int success, void* self)
    {
        auto* me = static_cast<SinkSwitch*>(self);
        me->ok = success != 0;
        me->done = true;
    }
};
} // namespace
#endif

DefaultAudioOutput::Switch DefaultAudioOutput::makeDefault(const QString& uid, int timeoutMs)
{
#ifdef QV_HAS_PULSE
    if (uid.isEmpty())
        return Switch::failed;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return Switch::failed;
    SinkSwitch change{uid.toUtf8()};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "quorvane");
    if (context) {
        pa_context_set_state_callback(context, &SinkSwitch::stateChanged, &change);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            change.done = true;
        QElapsedTimer clock;
        clock.start();
        while (!change.done && clock.elapsed() < timeoutMs) {
            if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    if (!change.done || !change.ok)
        return Switch::failed;
    return change.wasDefault ? Switch::already : Switch::made;
#else
    Q_UNUSED(uid);
    Q_UNUSED(timeoutMs);
    return Switch::failed;
#endif
}

} // namespace qv::platform
