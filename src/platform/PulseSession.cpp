/*
 * Keeps one libpulse connection on a threaded main loop, made when a request or a subscription
 * needs it. run() and listen() take the loop's lock and either use a ready context at once or
 * leave the work to stateChanged(), which subscribes and then empties the queue. Word from the
 * loop's thread returns through toMain() with the number of its context, and the main thread drops
 * it when that number is no longer current. once() stands apart, with a loop and context of its
 * own on the calling thread. Without QV_HAS_PULSE the same methods exist but reach no server.
 */
#include "PulseSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <atomic>
#include <vector>

#ifdef QV_HAS_PULSE
#include "platform/PulseLibrary.h"
#endif

namespace qv::platform {

void PulseSession::toMain(QObject* receiver, std::function<void()> work)
{
    // Queued to the receiver: Qt drops the call when it is gone by then.
    QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
}

#ifdef QV_HAS_PULSE

namespace {

pa_context* newContext(pa_mainloop_api* api, const QByteArray& role)
{
    pa_proplist* properties = libpulse().proplist_new();
    libpulse().proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quorvane");
    libpulse().proplist_sets(properties, PA_PROP_APPLICATION_ID, "io.quorvane.Quorvane");
    libpulse().proplist_sets(properties, "quorvane.session", role.constData());
    pa_context* context = libpulse().context_new_with_proplist(api, "Quorvane", properties);
    libpulse().proplist_free(properties);
    return context;
}

// The two sets of bits differ, so they cannot be cast: `server` is 1u << 3, or 8, while 8 in
// libpulse's mask means source outputs. 0 gives the null mask, which ends the reports.
pa_subscription_mask_t maskOf(unsigned facilities)
{
    unsigned mask = PA_SUBSCRIPTION_MASK_NULL;
    if (facilities & PulseSession::sinks)
        mask |= PA_SUBSCRIPTION_MASK_SINK;
    if (facilities & PulseSession::sources)
        mask |= PA_SUBSCRIPTION_MASK_SOURCE;
    if (facilities & PulseSession::sinkInputs)
        mask |= PA_SUBSCRIPTION_MASK_SINK_INPUT;
    if (facilities & PulseSession::server)
        mask |= PA_SUBSCRIPTION_MASK_SERVER;
    if (facilities & PulseSession::sourceOutputs)
        mask |= PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT;
    return pa_subscription_mask_t(mask);
}

// The mask strips whether the thing is new, changed or removed. 0 stands for a facility nobody can
// listen to here, and event() drops it.
unsigned facilityOf(pa_subscription_event_type_t type)
{
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        return PulseSession::sinks;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        return PulseSession::sources;
    case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
        return PulseSession::sinkInputs;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        return PulseSession::server;
    case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT:
        return PulseSession::sourceOutputs;
    default:
        return 0;
    }
}

} // namespace

// Everything but the main-thread entry points runs on the loop's thread,
// which holds the loop's lock in its callbacks.
struct PulseSession::Loop {
    PulseSession* owner; // outlives the loop, which stops first
    QByteArray role;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    unsigned facilities = 0;
    std::vector<Request> waiting;
    // A new number for every context, so that word from an older one (of this
    // loop or one before it) is ignored.
    std::atomic<unsigned> generation{0};
    // Shared by all loops, so a new one cannot reuse a number: word marked 3 fails the comparison
    // once the next context has got 4.
    static inline std::atomic<unsigned> contexts{0};

    Loop(PulseSession* o, QByteArray r)
        : owner(o)
        , role(std::move(r))
    {
    }
    ~Loop()
    {
        if (!loop)
            return;
        // This joins the loop's thread, so it must be called without the lock and not from that
        // thread. No callback runs afterwards, and the rest needs no lock.
        libpulse().threaded_mainloop_stop(loop);
        dropContext();
        // Requests still queued get nullptr here, which keeps the promise of one call each.
        failWaiting();
        libpulse().threaded_mainloop_free(loop);
    }
    bool ensureLoop()
    {
        if (loop)
            return true;
        loop = libpulse().threaded_mainloop_new();
        if (loop && libpulse().threaded_mainloop_start(loop) >= 0)
            return true;
        if (loop)
            libpulse().threaded_mainloop_free(loop);
        loop = nullptr;
        return false;
    }
    void dropContext()
    {
        if (!context)
            return;
        // The callbacks go first: disconnecting ends in the terminated state, which stateChanged()
        // would take for a lost server.
        libpulse().context_set_state_callback(context, nullptr, nullptr);
        libpulse().context_set_subscribe_callback(context, nullptr, nullptr);
        libpulse().context_disconnect(context);
        libpulse().context_unref(context);
        context = nullptr;
    }
    void failWaiting()
    {
        std::vector<Request> dropped;
        dropped.swap(waiting);
        for (Request& r : dropped)
            r(nullptr);
    }
    // Under the lock.
    bool connect()
    {
        dropContext();
        failWaiting();
        context = newContext(libpulse().threaded_mainloop_get_api(loop), role);
        if (!context)
            return false;
        // Numbered before the state callback is set, so the first word from this context carries
        // the new number.
        generation = ++contexts;
        libpulse().context_set_state_callback(context, &Loop::stateChanged, this);
        // Success means just that connecting has begun; the outcome comes to stateChanged().
        // NOAUTOSPAWN keeps libpulse from starting a server itself.
        if (libpulse().context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            dropContext();
            return false;
        }
        return true;
    }
    void subscribe()
    {
        // Also changes a running subscription, as the new mask replaces the old. Releasing the
        // operation does not cancel it.
        libpulse().context_set_subscribe_callback(context, &Loop::event, this);
        if (pa_operation* op = libpulse().context_subscribe(context, maskOf(facilities), nullptr, nullptr))
            libpulse().operation_unref(op);
    }
    void state(bool up)
    {
        // Copied, because this loop may be gone when the queued work runs; the lambda must not use
        // `this`.
        const unsigned g = generation;
        PulseSession* o = owner;
        toMain(o, [o, g, up] {
            if (o->m_loop && o->m_loop->generation == g)
                o->deliverState(up);
        });
    }
    static void stateChanged(pa_context* c, void* self)
    {
        auto* me = static_cast<Loop*>(self);
        switch (libpulse().context_get_state(c)) {
        case PA_CONTEXT_READY: {
            // Subscribed before the requests run, so a change right after a request has read
            // something is still reported.
            if (me->facilities)
                me->subscribe();
            std::vector<Request> ready;
            ready.swap(me->waiting);
            for (Request& r : ready)
                r(c);
            me->state(true);
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me->failWaiting();
            // The loop cannot stop its own thread, so the teardown is left to deliverState() on
            // the main thread.
            me->state(false);
            break;
        default:
            break;
        }
    }
    static void event(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self)
    {
        auto* me = static_cast<Loop*>(self);
        const unsigned facility = facilityOf(type);
        if (!facility)
            return;
        const unsigned g = me->generation;
        PulseSession* o = me->owner;
        // m_facilities is checked on arrival, since word queued before listen(0) may come after
        // it.
        toMain(o, [o, g, facility] {
            if (o->m_loop && o->m_loop->generation == g && o->m_facilities)
                emit o->changed(facility);
        });
    }
};

PulseSession::PulseSession(QString role, QObject* parent)
    : QObject(parent)
    , m_role(std::move(role))
{
}

PulseSession::~PulseSession() = default;

void PulseSession::run(Request request)
{
    if (!m_loop) {
        m_loop = std::make_unique<Loop>(this, m_role.toUtf8());
        m_loop->facilities = m_facilities; // subscribed again once ready
    }
    Loop& l = *m_loop;
    if (!l.ensureLoop()) {
        request(nullptr);
        return;
    }
    libpulse().threaded_mainloop_lock(l.loop);
    const pa_context_state_t state = l.context ? libpulse().context_get_state(l.context) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        // Runs on the calling thread under the lock, so no answer to it is handled before it
        // returns.
        request(l.context);
    } else if (PA_CONTEXT_IS_GOOD(state)) {
        l.waiting.push_back(std::move(request)); // connecting
    } else if (l.connect()) {
        // Queued after connect(), which empties the queue; the lock keeps the ready state from
        // being handled before that.
        l.waiting.push_back(std::move(request));
    } else {
        request(nullptr);
    }
    libpulse().threaded_mainloop_unlock(l.loop);
}

void PulseSession::end()
{
    // Surplus calls leave the count at 0. From 2 it goes to 1 and the connection stays; from 1 to
    // 0 it closes unless something is listened to.
    if (--m_underWay <= 0) {
        m_underWay = 0;
        if (!m_facilities)
            close();
    }
}

void PulseSession::listen(unsigned facilities)
{
    if (!facilities && m_underWay == 0) {
        close();
        return;
    }
    if (facilities == m_facilities)
        return;
    // 0 gets here while a request is under way: the connection stays for it, and end() closes it
    // later.
    m_facilities = facilities;
    if (!m_loop) {
        if (!facilities)
            return;
        m_loop = std::make_unique<Loop>(this, m_role.toUtf8());
    }
    Loop& l = *m_loop;
    if (!l.ensureLoop())
        return;
    libpulse().threaded_mainloop_lock(l.loop);
    l.facilities = facilities;
    const pa_context_state_t state = l.context ? libpulse().context_get_state(l.context) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY)
        l.subscribe();
    else if (!PA_CONTEXT_IS_GOOD(state) && facilities)
        l.connect(); // subscribes once ready
    libpulse().threaded_mainloop_unlock(l.loop);
}

void PulseSession::close()
{
    m_facilities = 0;
    // Blocks until the loop's thread has stopped; with m_facilities cleared, the next run()
    // connects without subscribing.
    m_loop.reset();
    m_connected = false;
}

// m_facilities stays as it is, for run() to copy into the next loop.
void PulseSession::deliverState(bool up)
{
    // A connection that failed leaves no idle loop thread behind: the next
    // request starts one again, and listening resumes on it.
    if (!up)
        m_loop.reset();
    if (up == m_connected)
        return;
    m_connected = up;
    if (up)
        emit connected();
    else
        emit disconnected();
}

bool PulseSession::runAndWait(const std::function<void(pa_context*, std::function<void()> done)>& request, int timeoutMs)
{
    // Shared, as the request may still answer after this call has timed out and returned.
    auto finished = std::make_shared<QSemaphore>();
    auto reached = std::make_shared<std::atomic<bool>>(false);
    run([request, finished, reached](pa_context* c) {
        if (!c) {
            finished->release();
            return;
        }
        *reached = true;
        request(c, [finished] { finished->release(); });
    });
    // Without a context the semaphore is released too, which ends the wait early; `reached` tells
    // that case from a finished request.
    return finished->tryAcquire(1, timeoutMs) && *reached;
}

bool PulseSession::once(int timeoutMs, const std::function<void(pa_context*, std::function<void()> finish)>& request)
{
    pa_mainloop* loop = libpulse().mainloop_new();
    if (!loop)
        return false;
    struct State {
        const std::function<void(pa_context*, std::function<void()>)>* request;
        bool done = false;
        bool failed = false;
    } state{&request};
    pa_context* context = newContext(libpulse().mainloop_get_api(loop), QByteArrayLiteral("once"));
    if (context) {
        libpulse().context_set_state_callback(
            context,
            [](pa_context* c, void* self) {
                auto* s = static_cast<State*>(self);
                switch (libpulse().context_get_state(c)) {
                case PA_CONTEXT_READY:
                    (*s->request)(c, [s] { s->done = true; });
                    break;
                case PA_CONTEXT_FAILED:
                case PA_CONTEXT_TERMINATED:
                    s->done = s->failed = true;
                    break;
                default:
                    break;
                }
            },
            &state);
        if (libpulse().context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            state.done = state.failed = true;
        QElapsedTimer clock;
        clock.start();
        while (!state.done && clock.elapsed() < timeoutMs) {
            // prepare takes microseconds: 50 * 1000 is 50 ms, so an idle loop looks at the clock
            // about 20 times a second and overruns timeoutMs by about 50 ms.
            if (libpulse().mainloop_prepare(loop, 50 * 1000) < 0 || libpulse().mainloop_poll(loop) < 0 || libpulse().mainloop_dispatch(loop) < 0)
                break;
        }
        // Removed first, or the terminated state from disconnecting would set `failed` after a
        // request that succeeded.
        libpulse().context_set_state_callback(context, nullptr, nullptr);
        libpulse().context_disconnect(context);
        libpulse().context_unref(context);
    } else {
        state.failed = true;
    }
    libpulse().mainloop_free(loop);
    return state.done && !state.failed;
}

#else

// Empty, but unique_ptr needs a complete type to destroy m_loop.
struct PulseSession::Loop {
};

PulseSession::PulseSession(QString role, QObject* parent)
    : QObject(parent)
    , m_role(std::move(role))
{
}

PulseSession::~PulseSession() = default;

void PulseSession::run(Request request) { request(nullptr); }

void PulseSession::end() { m_underWay = std::max(0, m_underWay - 1); }

void PulseSession::listen(unsigned facilities) { m_facilities = facilities; }

void PulseSession::close() { m_facilities = 0; }

void PulseSession::deliverState(bool up) { m_connected = up; }

bool PulseSession::runAndWait(const std::function<void(pa_context*, std::function<void()> done)>& request, int)
{
    request(nullptr, [] {});
    return true;
}

bool PulseSession::once(int, const std::function<void(pa_context*, std::function<void()> finish)>&) { return false; }

#endif

} // namespace qv::platform
