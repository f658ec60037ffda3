/*
 * Lists the playback streams of programs and sets their gain through the shared sound-server
 * session. list() and setGain() hand a task to the session and bring its result to the main thread
 * queued, while setGainsAndWait() starts one task for each change and blocks until all have
 * answered or the time is up. begin() and end() of the session enclose the work, so the connection
 * stays while answers are due.
 */
#include "PulseStreams.h"

#include "platform/SharedPulseSession.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#ifdef QV_HAS_PULSE
#include "platform/PulseTask.h"
#endif

namespace qv::platform {

PulseStreams::PulseStreams(QObject* parent)
    : AppStreamBackend(parent)
    , m_session(new SharedPulseSession(this))
{
    connect(m_session, &SharedPulseSession::changed, this, &AppStreamBackend::changed);
    // A lost server counts as a change too, as the streams listed before no longer hold.
    connect(m_session, &SharedPulseSession::disconnected, this, &AppStreamBackend::changed);
}

PulseStreams::~PulseStreams() = default;

void PulseStreams::listen(bool on)
{
    m_session->listen(on ? PulseSession::sinkInputs : 0u);
}

#ifdef QV_HAS_PULSE

namespace {

QString property(const pa_proplist* properties, const char* key)
{
    const char* value = properties ? libpulse().proplist_gets(properties, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

struct Listing : PulseTask {
    PulseStreams* owner;
    AppStreamBackend::Listed done;
    std::function<void()> ended;
    QList<AppStream> streams;

    static void input(pa_context*, const pa_sink_input_info* info, int eol, void* self)
    {
        auto* me = static_cast<Listing*>(self);
        if (eol || !info)
            return;
        AppStream s;
        s.index = info->index;
        s.applicationID = property(info->proplist, PA_PROP_APPLICATION_ID);
        s.applicationName = property(info->proplist, PA_PROP_APPLICATION_NAME);
        s.iconName = property(info->proplist, PA_PROP_APPLICATION_ICON_NAME);
        s.binary = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        bool ok = false;
        const qint64 pid = property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
        // -1 when the property is missing or no number.
        s.pid = ok ? pid : -1;
        s.corked = info->corked != 0;
        s.channels = info->volume.channels;
        // The average is taken before the conversion, which is cubic: one channel at full volume
        // and one at 0 average to half, and 0.5 cubed gives 0.125. A stream without a volume
        // counts as 1.0.
        s.gain = info->has_volume ? libpulse().sw_volume_to_linear(libpulse().cvolume_avg(&info->volume)) : 1.0;
        me->streams.append(s);
    }
    void finished() override
    {
        const bool ok = !failed;
        // Without the owner neither function is called. ended() goes first, so begin() is matched
        // before `done` runs and perhaps asks for another list.
        PulseSession::toMain(owner, [done = std::move(done), ended = std::move(ended), ok, streams = std::move(streams)] {
            ended();
            done(ok, ok ? streams : QList<AppStream>());
        });
    }
};

struct GainTask : PulseTask {
    std::function<void(bool)> done; // called on the loop's thread
    bool ok = true;

    static void success(pa_context*, int success, void* self)
    {
        if (!success)
            static_cast<GainTask*>(self)->ok = false;
    }
    void start(pa_context* c, const AppStreamBackend::GainChange& change)
    {
        // Refused before anything is sent; the caller still begins the task, and finished()
        // reports false.
        if (change.channels <= 0 || unsigned(change.channels) > PA_CHANNELS_MAX) {
            ok = false;
            return;
        }
        // 1.7 becomes 1.0 and -0.2 becomes 0.0; NaN and infinity become 1.0, as clamp does not
        // repair NaN.
        const double gain = std::isfinite(change.gain) ? std::clamp(change.gain, 0.0, 1.0) : 1.0;
        pa_cvolume v;
        // All channels get the same volume, so an uneven stream comes out level: 0.125 sets each
        // to half.
        libpulse().cvolume_set(&v, unsigned(change.channels), libpulse().sw_volume_from_linear(gain));
        track(libpulse().context_set_sink_input_volume(c, change.index, &v, &GainTask::success, this));
    }
    void finished() override { done(ok && !failed); }
};

} // namespace

void PulseStreams::list(Listed done)
{
    m_session->begin();
    m_session->run([this, done = std::move(done)](pa_context* c) mutable {
        auto* task = new Listing;
        task->owner = this;
        task->done = std::move(done);
        task->ended = [this] { m_session->end(); };
        if (!c)
            task->failed = true;
        else
            task->track(libpulse().context_get_sink_input_info_list(c, &Listing::input, task));
        PulseTask::begin(task);
    });
}

void PulseStreams::setGain(const GainChange& change, Done done)
{
    m_session->begin();
    m_session->run([this, change, done = std::move(done)](pa_context* c) mutable {
        auto* task = new GainTask;
        task->done = [this, done = std::move(done)](bool ok) {
            PulseSession::toMain(this, [this, done, ok] {
                m_session->end();
                done(ok);
            });
        };
        if (!c)
            task->failed = true;
        else
            task->start(c, change);
        PulseTask::begin(task);
    });
}

bool PulseStreams::setGainsAndWait(const QList<GainChange>& changes, int timeoutMs)
{
    // With no changes no task would count down to `done`, and the wait would run into the timeout.
    if (changes.isEmpty())
        return true;
    auto allTaken = std::make_shared<std::atomic<bool>>(true);
    m_session->begin();
    const bool finished = m_session->runAndWait(
        [changes, allTaken](pa_context* c, std::function<void()> done) {
            // Set to the full number before the first task starts: with three changes it goes 3,
            // 2, 1, 0, and the last one calls `done`, even if a task ends at once.
            auto left = std::make_shared<int>(int(changes.size()));
            for (const GainChange& change : changes) {
                auto* task = new GainTask;
                task->done = [left, done, allTaken](bool ok) {
                    if (!ok)
                        *allTaken = false;
                    if (--*left == 0)
                        done();
                };
                task->start(c, change);
                PulseTask::begin(task);
            }
        },
        timeoutMs);
    m_session->end();
    // After a timeout the result is false, though changes already sent may still take effect.
    return finished && *allTaken;
}

#else

// Answers inside the call, not queued.
void PulseStreams::list(Listed done) { done(false, {}); }

void PulseStreams::setGain(const GainChange&, Done done) { done(false); }

bool PulseStreams::setGainsAndWait(const QList<GainChange>& changes, int) { return changes.isEmpty(); }

#endif

} // namespace qv::platform
