/*
 * Reads and changes the sound server's devices through asynchronous requests on one shared
 * session. Each public call opens a begin on the session, then hands run a function that starts a
 * heap-allocated task with the context, or marks it failed when there is none. libpulse's
 * callbacks fill the task in, and its finished passes the result through PulseSession::toMain,
 * where the session's matching end runs before the caller's done. A build without QV_HAS_PULSE
 * keeps the same methods but answers at once with an empty state or false.
 */
#include "PulseAudioDevices.h"

#include "platform/SharedPulseSession.h"

#include <algorithm>
#include <cmath>

#ifdef QV_HAS_PULSE
#include "platform/PulseTask.h"
#endif

namespace qv::platform {

// The order of the tests decides. The way a device is attached comes before its port, so a USB
// device with an HDMI port is usb, while a PCI card is builtIn only when its active port names
// neither hdmi nor displayport. Only the port is compared without regard to case.
AudioTransport PulseAudioDevices::transportOf(const QString& bus, const QString& api, const QString& driver,
                                              const QString& activePort)
{
    const QString port = activePort.toLower();
    if (api == QLatin1String("bluez") || bus == QLatin1String("bluetooth"))
        return AudioTransport::bluetooth;
    if (bus == QLatin1String("usb"))
        return AudioTransport::usb;
    if (api == QLatin1String("raop") || driver.contains(QLatin1String("raop")))
        return AudioTransport::airPlay;
    if (port.contains(QLatin1String("hdmi")))
        return AudioTransport::hdmi;
    if (port.contains(QLatin1String("displayport")))
        return AudioTransport::displayPort;
    if (bus == QLatin1String("pci"))
        return AudioTransport::builtIn;
    return AudioTransport::unknown;
}

PulseAudioDevices::PulseAudioDevices(QObject* parent)
    : AudioDeviceBackend(parent)
    , m_session(new SharedPulseSession(this))
{
    connect(m_session, &SharedPulseSession::changed, this, &AudioDeviceBackend::changed);
    // A lost connection counts as a change too, so whoever follows the signal learns that the
    // devices may be gone.
    connect(m_session, &SharedPulseSession::disconnected, this, &AudioDeviceBackend::changed);
}

PulseAudioDevices::~PulseAudioDevices() = default;

void PulseAudioDevices::listen(bool on)
{
    // An empty mask ends the subscription; requests under way hold the session by their own begin
    // and end.
    m_session->listen(on ? PulseSession::sinks | PulseSession::sources | PulseSession::server : 0u);
}

#ifdef QV_HAS_PULSE

namespace {

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

QString property(const pa_proplist* properties, const char* key)
{
    return properties ? text(libpulse().proplist_gets(properties, key)) : QString();
}

template <typename Info>
AudioDevice deviceOf(const Info* info, bool output)
{
    AudioDevice d;
    d.id = info->index;
    d.uid = text(info->name);
    // A device with a missing or empty description is shown by its uid.
    d.name = info->description && *info->description ? text(info->description) : d.uid;
    d.hasOutput = output;
    d.hasInput = !output;
    d.transport = PulseAudioDevices::transportOf(property(info->proplist, PA_PROP_DEVICE_BUS),
                                                 property(info->proplist, PA_PROP_DEVICE_API), text(info->driver),
                                                 info->active_port ? text(info->active_port->name) : QString());
    return d;
}

// One request whose answer is whether the server did it.
struct Command : PulseTask {
    PulseAudioDevices* owner;
    AudioDeviceBackend::Done done;
    QByteArray uid;
    bool ok = false;
    std::function<void()> ended;

    static void success(pa_context*, int success, void* self) { static_cast<Command*>(self)->ok = success != 0; }
    void finished() override
    {
        // ok starts false and is set only by the server's answer, so a request that never started
        // or got no answer counts as not done.
        const bool result = ok && !failed;
        // Both callbacks are moved out of the task, so finished may run only once for each task.
        PulseSession::toMain(owner, [done = std::move(done), ended = std::move(ended), result] {
            ended();
            done(result);
        });
    }
};

struct Reading : PulseTask {
    PulseAudioDevices* owner;
    AudioDeviceBackend::Read done;
    std::function<void()> ended;
    QByteArray defaultSink;
    QByteArray defaultSource;
    QList<AudioDevice> outputs;
    QList<AudioDevice> inputs;
    AudioLevels levels;

    static void server(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* me = static_cast<Reading*>(self);
        if (!info) {
            me->failed = true;
            return;
        }
        // The default names must be stored before the sink list is asked for, since the sink
        // callback compares each sink with them to pick the levels. Sources are requested only if
        // the sink request was taken on.
        me->defaultSink = info->default_sink_name ? info->default_sink_name : "";
        me->defaultSource = info->default_source_name ? info->default_source_name : "";
        if (me->track(libpulse().context_get_sink_info_list(c, &Reading::sink, self)))
            me->track(libpulse().context_get_source_info_list(c, &Reading::source, self));
    }
    static void sink(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        auto* me = static_cast<Reading*>(self);
        if (eol || !info || !info->name)
            return;
        me->outputs.append(deviceOf(info, true));
        if (me->defaultSink == info->name) {
            // The average over the channels, as a share of the normal volume. A sink amplified to
            // 1.5 times normal reads as 1.0.
            me->levels.volume = std::min(1.0f, float(double(libpulse().cvolume_avg(&info->volume)) / double(PA_VOLUME_NORM)));
            me->levels.hardwareMute = true;
            me->levels.muted = info->mute != 0;
        }
    }
    static void source(pa_context*, const pa_source_info* info, int eol, void* self)
    {
        auto* me = static_cast<Reading*>(self);
        // A source with a valid monitor_of_sink only plays back what a sink puts out, so it is no
        // input device.
        if (eol || !info || !info->name || info->monitor_of_sink != PA_INVALID_INDEX)
            return;
        me->inputs.append(deviceOf(info, false));
    }
    void finished() override
    {
        AudioSystemState state;
        if (!failed) {
            state.reachable = true;
            state.devices = outputs + inputs;
            const auto listed = [](const QList<AudioDevice>& list, const QString& uid) {
                return std::any_of(list.begin(), list.end(), [&](const AudioDevice& d) { return d.uid == uid; });
            };
            const QString sinkName = QString::fromUtf8(defaultSink);
            const QString sourceName = QString::fromUtf8(defaultSource);
            // A default that is not among the listed devices is reported as none. This happens
            // when the default source is a monitor, which the source callback leaves out. The
            // levels follow the same rule, as they belong to the default sink.
            state.defaultOutput = listed(outputs, sinkName) ? sinkName : QString();
            state.defaultInput = listed(inputs, sourceName) ? sourceName : QString();
            if (!state.defaultOutput.isEmpty())
                state.outputLevels = levels;
        }
        PulseSession::toMain(owner, [done = std::move(done), ended = std::move(ended), state = std::move(state)] {
            ended();
            done(state);
        });
    }
};

// Sets the volume once the sink's channel count is known.
struct VolumeChange : Command {
    pa_volume_t volume = PA_VOLUME_NORM;

    // First of two requests: the lookup by name gives the channel count and index, and the change
    // itself is then tracked on the same task. All channels get the same level, so a difference
    // between left and right is evened out. For an unknown name no info arrives and ok stays
    // false.
    static void sink(pa_context* c, const pa_sink_info* info, int eol, void* self)
    {
        auto* me = static_cast<VolumeChange*>(self);
        if (eol || !info)
            return;
        pa_cvolume v;
        libpulse().cvolume_set(&v, info->volume.channels, me->volume);
        me->track(libpulse().context_set_sink_volume_by_index(c, info->index, &v, &Command::success, self));
    }
};

} // namespace

void PulseAudioDevices::read(Read done)
{
    m_session->begin();
    m_session->run([this, done = std::move(done)](pa_context* c) mutable {
        auto* task = new Reading;
        task->owner = this;
        task->done = std::move(done);
        task->ended = [this] { m_session->end(); };
        // Even without a context the task is begun, so that finished still runs end and done.
        if (!c)
            task->failed = true;
        else
            task->track(libpulse().context_get_server_info(c, &Reading::server, task));
        PulseTask::begin(task);
    });
}

namespace {

// Task is the concrete type, so start receives a VolumeChange where one was made and can reach its
// volume. With no context, start is not called at all.
template <typename Task, typename Start>
void command(SharedPulseSession* session, PulseAudioDevices* owner, std::function<void()> ended,
             AudioDeviceBackend::Done done, Task* task, Start start)
{
    task->owner = owner;
    task->done = std::move(done);
    task->ended = std::move(ended);
    session->run([task, start](pa_context* c) {
        if (!c)
            task->failed = true;
        else
            task->track(start(c, task));
        PulseTask::begin(task);
    });
}

} // namespace

void PulseAudioDevices::makeDefault(const AudioDevice& device, bool output, Done done)
{
    m_session->begin();
    auto* task = new Command;
    // The name is kept in the task because the request is made later, inside run, and needs bytes
    // that are still alive then.
    task->uid = device.uid.toUtf8();
    command(m_session, this, [this] { m_session->end(); }, std::move(done), task, [output](pa_context* c, Command* t) {
        return output ? libpulse().context_set_default_sink(c, t->uid.constData(), &Command::success, t)
                      : libpulse().context_set_default_source(c, t->uid.constData(), &Command::success, t);
    });
}

void PulseAudioDevices::setVolume(const QString& uid, float level, Done done)
{
    m_session->begin();
    auto* task = new VolumeChange;
    task->uid = uid.toUtf8();
    // NaN and both infinities become silence rather than full volume. A level of 0.5 gives 32768
    // of the normal 65536.
    const double clamped = std::isfinite(level) ? std::clamp(double(level), 0.0, 1.0) : 0.0;
    task->volume = pa_volume_t(std::lround(clamped * double(PA_VOLUME_NORM)));
    command(m_session, this, [this] { m_session->end(); }, std::move(done), task, [](pa_context* c, VolumeChange* t) {
        return libpulse().context_get_sink_info_by_name(c, t->uid.constData(), &VolumeChange::sink, t);
    });
}

void PulseAudioDevices::setMute(const QString& uid, bool muted, Done done)
{
    m_session->begin();
    auto* task = new Command;
    task->uid = uid.toUtf8();
    command(m_session, this, [this] { m_session->end(); }, std::move(done), task, [muted](pa_context* c, Command* t) {
        return libpulse().context_set_sink_mute_by_name(c, t->uid.constData(), muted ? 1 : 0, &Command::success, t);
    });
}

#else

// Here done is called before read returns, unlike in the build with libpulse.
void PulseAudioDevices::read(Read done)
{
    done(AudioSystemState{});
}

void PulseAudioDevices::makeDefault(const AudioDevice&, bool, Done done) { done(false); }

void PulseAudioDevices::setVolume(const QString&, float, Done done) { done(false); }

void PulseAudioDevices::setMute(const QString&, bool, Done done) { done(false); }

#endif

} // namespace qv::platform
