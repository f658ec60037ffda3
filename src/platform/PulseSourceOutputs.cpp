#include "PulseSourceOutputs.h"

#include <QElapsedTimer>
#include <QSet>
#include <functional>

#ifdef QV_HAS_PULSE
#include <pulse/pulseaudio.h>
#endif

namespace qv::platform {

#ifdef QV_HAS_PULSE

namespace {

// One pass over the server's inputs and then its recording streams, the way
// both the kept connection and a single reading ask. Runs on whichever
// thread drives the context; `finished` gets the snapshot once.
struct Collector {
    pa_context* context = nullptr;
    std::function<void(const PulseSourceOutputs::Snapshot&)> finished;
    QSet<quint32> inputs; // sources that are no monitor
    bool running = false;
    PulseSourceOutputs::Snapshot snapshot;

    void begin(pa_context* c)
    {
        context = c;
        inputs.clear();
        running = false;
        snapshot = {};
        snapshot.connected = true;
        if (pa_operation* op = pa_context_get_source_info_list(c, &Collector::source, this))
            pa_operation_unref(op);
        else
            end();
    }
    void end() { finished(snapshot); }

    static void source(pa_context* c, const pa_source_info* info, int eol, void* self)
    {
        auto* me = static_cast<Collector*>(self);
        if (eol) {
            me->snapshot.inputRunning = me->running;
            if (pa_operation* op = pa_context_get_source_output_info_list(c, &Collector::output, self))
                pa_operation_unref(op);
            else
                me->end();
            return;
        }
        if (!info || info->monitor_of_sink != PA_INVALID_INDEX)
            return;
        me->inputs.insert(info->index);
        if (info->state == PA_SOURCE_RUNNING)
            me->running = true;
    }
    static void output(pa_context*, const pa_source_output_info* info, int eol, void* self)
    {
        auto* me = static_cast<Collector*>(self);
        if (eol) {
            me->end();
            return;
        }
        if (!info || info->corked || !me->inputs.contains(info->source))
            return;
        const auto text = [info](const char* key) {
            const char* v = info->proplist ? pa_proplist_gets(info->proplist, key) : nullptr;
            return v ? QString::fromUtf8(v) : QString();
        };
        PulseSourceOutputs::Stream s;
        bool ok = false;
        const qint64 pid = text(PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
        s.pid = ok && pid > 0 ? pid : 0;
        s.applicationName = text(PA_PROP_APPLICATION_NAME);
        s.binary = text(PA_PROP_APPLICATION_PROCESS_BINARY);
        me->snapshot.streams.append(s);
    }
};

} // namespace

// Everything here but start() and the destructor runs on the loop's thread.
struct PulseSourceOutputs::Connection {
    PulseSourceOutputs* owner; // outlives the loop, which stops first
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    Collector collector;
    bool querying = false;
    bool again = false;

    explicit Connection(PulseSourceOutputs* o)
        : owner(o)
    {
        collector.finished = [this](const Snapshot& s) {
            hand(s);
            querying = false;
            if (again) {
                again = false;
                query();
            }
        };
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
        querying = false;
        again = false;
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
                if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                    dropContext();
                    hand({});
                }
            }
        }
        pa_threaded_mainloop_unlock(loop);
    }
    void hand(const Snapshot& snapshot)
    {
        // Queued to the owner: Qt drops it if the owner is gone by then.
        QMetaObject::invokeMethod(
            owner, [o = owner, snapshot] { o->deliver(snapshot); }, Qt::QueuedConnection);
    }
    void query()
    {
        if (querying) {
            again = true;
            return;
        }
        querying = true;
        collector.begin(context);
    }
    static void stateChanged(pa_context* c, void* self)
    {
        auto* me = static_cast<Connection*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            pa_context_set_subscribe_callback(c, &Connection::event, self);
            if (pa_operation* op = pa_context_subscribe(
                    c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT), nullptr,
                    nullptr))
                pa_operation_unref(op);
            me->query();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me->querying = false;
            me->hand({});
            break;
        default:
            break;
        }
    }
    static void event(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
    {
        static_cast<Connection*>(self)->query();
    }
};

#else

struct PulseSourceOutputs::Connection {
    explicit Connection(PulseSourceOutputs*) { }
    void start() { }
};

#endif

PulseSourceOutputs::Snapshot PulseSourceOutputs::read(int timeoutMs)
{
#ifdef QV_HAS_PULSE
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return {};
    struct Reading {
        Collector collector;
        Snapshot result;
        bool done = false;
    } reading;
    reading.collector.finished = [&reading](const Snapshot& s) {
        reading.result = s;
        reading.done = true;
    };
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "quorvane");
    if (context) {
        pa_context_set_state_callback(
            context,
            [](pa_context* c, void* self) {
                auto* r = static_cast<Reading*>(self);
                switch (pa_context_get_state(c)) {
                case PA_CONTEXT_READY: r->collector.begin(c); break;
                case PA_CONTEXT_FAILED:
                case PA_CONTEXT_TERMINATED: r->done = true; break;
                default: break;
                }
            },
            &reading);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            reading.done = true;
        QElapsedTimer clock;
        clock.start();
        while (!reading.done && clock.elapsed() < timeoutMs) {
            if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        if (!reading.done)
            reading.result = {};
    }
    pa_mainloop_free(loop);
    return reading.result;
#else
    Q_UNUSED(timeoutMs);
    return {};
#endif
}

PulseSourceOutputs::PulseSourceOutputs(QObject* parent)
    : QObject(parent)
    , m_connection(std::make_unique<Connection>(this))
{
    m_retry.setInterval(10000);
    m_retry.setSingleShot(true);
    m_retry.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_started)
            m_connection->start();
    });
}

PulseSourceOutputs::~PulseSourceOutputs() = default;

void PulseSourceOutputs::start()
{
    m_started = true;
    m_connection->start();
}

void PulseSourceOutputs::stop()
{
    m_started = false;
    m_retry.stop();
    m_connection = std::make_unique<Connection>(this);
    deliver({});
}

void PulseSourceOutputs::deliver(const Snapshot& snapshot)
{
    if (!m_started && snapshot.connected)
        return; // a late answer of a connection already given up
    if (m_started && !snapshot.connected && !m_retry.isActive())
        m_retry.start();
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    emit changed();
}

} // namespace qv::platform
