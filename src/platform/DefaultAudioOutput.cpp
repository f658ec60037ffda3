/*
 * Keeps a cached copy of the default sink that is refreshed when the shared session reports a
 * change, and offers two blocking calls that go through PulseSession::once instead. A refresh
 * holds the session with begin(), asks for the server's default name, then for that sink, and
 * hands the result to the main thread. There answered() lets the session go before deliver()
 * compares, stores and announces. Each begin() and ++m_asking in query() therefore needs one
 * answered(), also when nothing was found.
 */
#include "DefaultAudioOutput.h"

#include "platform/PulseSession.h"
#include "platform/SharedPulseSession.h"

#ifdef QV_HAS_PULSE
#include "platform/PulseTask.h"
#endif

namespace qv::platform {

#ifdef QV_HAS_PULSE
namespace {

// A null or empty description falls back to the sink's name, so the label is not left blank.
QString nameOf(const pa_sink_info* info)
{
    const QString uid = QString::fromUtf8(info->name);
    return info->description && *info->description ? QString::fromUtf8(info->description) : uid;
}

// The default sink: the server's default name, then that sink's description.
struct DefaultSinkQuery : PulseTask {
    DefaultAudioOutput* owner;
    std::function<void()> ended; // main thread, before the answer
    // Stays empty when the server names no default or the sink is not found, and is delivered that
    // way.
    std::optional<DefaultAudioOutput::Device> device;

    static void server(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* me = static_cast<DefaultSinkQuery*>(self);
        // The second request needs the name from the first, so it is issued and tracked inside the
        // first one's callback.
        if (info && info->default_sink_name && *info->default_sink_name)
            me->track(libpulse().context_get_sink_info_by_name(c, info->default_sink_name, &DefaultSinkQuery::sink, self));
    }
    static void sink(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        // PulseAudio makes a last call with eol set and no sink; it must leave the device found
        // before untouched.
        if (!eol && info && info->name)
            static_cast<DefaultSinkQuery*>(self)->device = DefaultAudioOutput::Device{QString::fromUtf8(info->name), nameOf(info)};
    }
    void finished() override
    {
        // The lambda takes copies and moved values, never the task itself, so it does not depend
        // on how long the task lives.
        DefaultAudioOutput* o = owner;
        PulseSession::toMain(o, [o, ended = std::move(ended), device = device] {
            ended();
            o->deliver(device);
        });
    }
};

} // namespace
#endif

DefaultAudioOutput::DefaultAudioOutput(QObject* parent)
    : QObject(parent)
    , m_session(new SharedPulseSession(this))
{
    connect(m_session, &SharedPulseSession::changed, this, &DefaultAudioOutput::query);
    connect(m_session, &SharedPulseSession::disconnected, this, [this] { deliver(std::nullopt); });
    // Another listener may bring the shared connection back before this asks.
    connect(m_session, &SharedPulseSession::connected, this, [this] {
        // A query under way will bring the answer itself, so a second one is started only when
        // none is pending.
        if (!m_current && m_asking == 0)
            query();
    });
    m_session->listen(PulseSession::server | PulseSession::sinks);
    query();
}

DefaultAudioOutput::~DefaultAudioOutput() = default;

std::optional<DefaultAudioOutput::Device> DefaultAudioOutput::current()
{
    // An answer that comes later is announced by changed().
    if (!m_current && !m_session->isConnected())
        query(); // the server may have come back
    return m_current;
}

void DefaultAudioOutput::query()
{
    // Under way until answered: this going first ends it with the connection.
    m_session->begin();
    // A count, not a flag: two quick change events can have two queries open at once.
    ++m_asking;
    m_session->run([this](pa_context* c) {
#ifdef QV_HAS_PULSE
        auto* task = new DefaultSinkQuery;
        task->owner = this;
        task->ended = [this] { answered(); };
        if (c)
            task->track(libpulse().context_get_server_info(c, &DefaultSinkQuery::server, task));
        PulseTask::begin(task);
#else
        Q_UNUSED(c);
        // Without PulseAudio support the begin() above still has to be matched.
        PulseSession::toMain(this, [this] { answered(); });
#endif
    });
}

void DefaultAudioOutput::answered()
{
    --m_asking;
    m_session->end();
}

void DefaultAudioOutput::deliver(std::optional<Device> device)
{
    if (device == m_current)
        return;
    // Stored before the signal, so a slot that calls current() reads the new value.
    m_current = std::move(device);
    emit changed();
}

QList<DefaultAudioOutput::Device> DefaultAudioOutput::outputs(int timeoutMs)
{
    QList<Device> devices;
#ifdef QV_HAS_PULSE
    struct Listing {
        QList<Device>* devices;
        std::function<void()> finish;
    } listing{&devices, {}};
    const bool complete = PulseSession::once(timeoutMs, [&listing](pa_context* c, std::function<void()> finish) {
        // The C callback gets only the listing's address, so finish travels in it. The listing
        // lives on this stack frame, so no callback may run after once() returns.
        listing.finish = std::move(finish);
        pa_operation* op = libpulse().context_get_sink_info_list(
            c,
            [](pa_context*, const pa_sink_info* info, int eol, void* self) {
                auto* me = static_cast<Listing*>(self);
                if (eol)
                    me->finish();
                else if (info && info->name)
                    me->devices->append({QString::fromUtf8(info->name), nameOf(info)});
            },
            &listing);
        // A null operation means no callback will come, so the wait is ended by hand.
        if (op)
            libpulse().operation_unref(op);
        else
            listing.finish();
    });
    if (!complete)
        devices.clear();
#else
    Q_UNUSED(timeoutMs);
#endif
    return devices;
}

DefaultAudioOutput::Switch DefaultAudioOutput::makeDefault(const QString& uid, int timeoutMs)
{
#ifdef QV_HAS_PULSE
    if (uid.isEmpty())
        return Switch::failed;
    // The server's default is read first and left alone when it is the
    // asked one already.
    struct Change {
        // Held here so that the bytes passed to the nested request outlive the callback that sends
        // it.
        QByteArray uid;
        std::function<void()> finish;
        bool ok = false;
        bool wasDefault = false;
    } change{uid.toUtf8(), {}};
    const bool complete = PulseSession::once(timeoutMs, [&change](pa_context* c, std::function<void()> finish) {
        change.finish = std::move(finish);
        pa_operation* op = libpulse().context_get_server_info(
            c,
            [](pa_context* c, const pa_server_info* info, void* self) {
                auto* me = static_cast<Change*>(self);
                if (info && info->default_sink_name && me->uid == info->default_sink_name) {
                    me->ok = me->wasDefault = true;
                    me->finish();
                    return;
                }
                pa_operation* set = libpulse().context_set_default_sink(
                    c, me->uid.constData(),
                    [](pa_context*, int success, void* self) {
                        auto* me = static_cast<Change*>(self);
                        // A refusal leaves ok false, which ends as Switch::failed.
                        me->ok = success != 0;
                        me->finish();
                    },
                    self);
                if (set)
                    libpulse().operation_unref(set);
                else
                    me->finish();
            },
            &change);
        if (op)
            libpulse().operation_unref(op);
        else
            change.finish();
    });
    if (!complete || !change.ok)
        return Switch::failed;
    return change.wasDefault ? Switch::already : Switch::made;
#else
    Q_UNUSED(uid);
    Q_UNUSED(timeoutMs);
    return Switch::failed;
#endif
}

} // namespace qv::platform
