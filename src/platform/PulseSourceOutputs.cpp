/*
 * Reads which programs record from real inputs and publishes the result as one snapshot. A reading
 * is a Recorders task of two listings, sources first and then the streams on them; read() runs it
 * on a connection of its own, while query() uses the shared session and brings the result to the
 * main thread. There deliver() stores it, signals a difference and keeps the retries going while
 * no server answers. start() and session changes lead to query(), which lets one reading run at a
 * time.
 */
#include "PulseSourceOutputs.h"

#include "platform/SharedPulseSession.h"

#include <QSet>
#include <functional>

#ifdef QV_HAS_PULSE
#include "platform/PulseTask.h"
#endif

namespace qv::platform {

#ifdef QV_HAS_PULSE

namespace {

// The server's inputs, then its recording streams on those that are no
// monitor; `done` gets the snapshot once, on the loop's thread.
struct Recorders : PulseTask {
    std::function<void(const PulseSourceOutputs::Snapshot&)> done;
    QSet<quint32> inputs;
    PulseSourceOutputs::Snapshot snapshot;

    void start(pa_context* c)
    {
        if (!c)
            failed = true;
        else
            track(libpulse().context_get_source_info_list(c, &Recorders::source, this));
        PulseTask::begin(this);
    }
    static void source(pa_context* c, const pa_source_info* info, int eol, void* self)
    {
        auto* me = static_cast<Recorders*>(self);
        if (eol) {
            // Tracked before this listing ends, so the task waits for it.
            me->track(libpulse().context_get_source_output_info_list(c, &Recorders::output, self));
            return;
        }
        // A monitor names the sink it belongs to; a real input has PA_INVALID_INDEX. Streams on a
        // source left out here are dropped in output(), since `inputs` is complete before that
        // listing is asked for.
        if (!info || info->monitor_of_sink != PA_INVALID_INDEX)
            return;
        me->inputs.insert(info->index);
        if (info->state == PA_SOURCE_RUNNING)
            me->snapshot.inputRunning = true;
    }
    static void output(pa_context*, const pa_source_output_info* info, int eol, void* self)
    {
        auto* me = static_cast<Recorders*>(self);
        if (eol || !info || info->corked || !me->inputs.contains(info->source))
            return;
        const auto text = [info](const char* key) {
            const char* v = info->proplist ? libpulse().proplist_gets(info->proplist, key) : nullptr;
            return v ? QString::fromUtf8(v) : QString();
        };
        PulseSourceOutputs::Stream s;
        bool ok = false;
        const qint64 pid = text(PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
        // "1234" gives 1234; a missing, unreadable or negative value gives 0.
        s.pid = ok && pid > 0 ? pid : 0;
        s.applicationName = text(PA_PROP_APPLICATION_NAME);
        s.binary = text(PA_PROP_APPLICATION_PROCESS_BINARY);
        me->snapshot.streams.append(s);
    }
    void finished() override
    {
        snapshot.connected = !failed;
        // A failed reading yields an empty snapshot, not the part collected so far.
        done(failed ? PulseSourceOutputs::Snapshot{} : snapshot);
    }
};

} // namespace

PulseSourceOutputs::Snapshot PulseSourceOutputs::read(int timeoutMs)
{
    // Captured by reference, which works because once() blocks here; without an answer it stays
    // empty.
    Snapshot result;
    PulseSession::once(timeoutMs, [&result](pa_context* c, std::function<void()> finish) {
        auto* task = new Recorders;
        task->done = [&result, finish](const Snapshot& s) {
            result = s;
            finish();
        };
        task->start(c);
    });
    return result;
}

void PulseSourceOutputs::query()
{
    if (m_querying) {
        // Five changes during one reading lead to one more reading, not five.
        m_again = true;
        return;
    }
    m_querying = true;
    m_session->begin();
    m_session->run([this](pa_context* c) {
        auto* task = new Recorders;
        task->done = [this](const Snapshot& s) {
            PulseSession::toMain(this, [this, s] {
                m_session->end();
                // Cleared before deliver(), whose changed() may lead to stop() and start(), and so
                // to query() again.
                m_querying = false;
                deliver(s);
                if (std::exchange(m_again, false) && m_started)
                    query();
            });
        };
        task->start(c);
    });
}

#else

PulseSourceOutputs::Snapshot PulseSourceOutputs::read(int) { return {}; }

void PulseSourceOutputs::query() { deliver({}); }

#endif

PulseSourceOutputs::PulseSourceOutputs(QObject* parent)
    : QObject(parent)
    , m_session(new SharedPulseSession(this))
    , m_retry(10000, 60000, [this] {
        if (m_started)
            query();
    })
{
    connect(m_session, &SharedPulseSession::changed, this, [this] {
        if (m_started)
            query();
    });
    connect(m_session, &SharedPulseSession::disconnected, this, [this] { deliver({}); });
}

PulseSourceOutputs::~PulseSourceOutputs() = default;

void PulseSourceOutputs::start()
{
    if (m_started)
        return;
    m_started = true;
    // Listening comes before the first reading, so a change during it sets m_again and is not
    // missed.
    m_session->listen(PulseSession::sources | PulseSession::sourceOutputs);
    query();
}

void PulseSourceOutputs::stop()
{
    // Cleared first, so that deliver({}) below does not schedule a retry.
    m_started = false;
    m_retry.stop();
    m_session->listen(0);
    deliver({});
}

void PulseSourceOutputs::deliver(const Snapshot& snapshot)
{
    if (!m_started && snapshot.connected)
        return; // a late answer after stopping
    // No server: the next look comes when its socket appears, else in 10 s
    // (longer each time), whatever happens meanwhile.
    if (m_started && !snapshot.connected)
        m_retry.schedule();
    else if (snapshot.connected)
        m_retry.found();
    // Changes that leave the picture the same, such as a stream on a monitor, stop here.
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    emit changed();
}

} // namespace qv::platform
