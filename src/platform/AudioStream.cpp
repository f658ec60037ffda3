#include "platform/AudioStream.h"

#include "platform/PulseSession.h"

#include <QLoggingCategory>
#include <QSemaphore>
#include <algorithm>
#include <atomic>
#include <memory>

#ifdef QV_HAS_PULSE
#include "platform/PulseLibrary.h"
#endif

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcStream, "quorvane.platform.audiostream", QtWarningMsg)

constexpr int kChannels = 2;
constexpr qsizetype kChunkFrames = 1024;
// What the server holds ahead of the speaker: short, so a fade or a pause is heard soon.
constexpr double kBufferSeconds = 0.1;
// How long a start or the first look at the output may wait on the server.
constexpr int kAnswerMs = 3000;

#ifdef QV_HAS_PULSE
// One stream on the session's loop thread: each request of the server
// renders whole frames in chunks into two preallocated channel buffers and
// interleaves them, scaled by the volume. Nothing here allocates or locks
// beyond the loop's own lock.
struct Playback {
    AudioStream::Render render;
    std::atomic<float> volume{1.0f};
    pa_stream* stream = nullptr;
    // Loop thread: the stream came up (or could not), then it broke.
    std::function<void(bool up, const QString& why)> started;
    std::function<void(const QString& why)> broke;
    bool up = false;
    float left[kChunkFrames] = {};
    float right[kChunkFrames] = {};

    static QString why(pa_stream* s)
    {
        pa_context* c = libpulse().stream_get_context(s);
        return c ? QString::fromUtf8(libpulse().strerror(libpulse().context_errno(c))) : QStringLiteral("the stream ended");
    }
    static void stateChanged(pa_stream* s, void* self)
    {
        auto* me = static_cast<Playback*>(self);
        switch (libpulse().stream_get_state(s)) {
        case PA_STREAM_READY:
            if (!me->up) {
                me->up = true;
                me->started(true, {});
            }
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            me->end();
            if (me->up)
                me->broke(why(s));
            else
                me->started(false, why(s));
            break;
        default:
            break;
        }
    }
    static void writable(pa_stream* s, size_t bytes, void* self)
    {
        auto* me = static_cast<Playback*>(self);
        const size_t frameBytes = kChannels * sizeof(float);
        while (bytes >= frameBytes) {
            void* data = nullptr;
            size_t n = bytes;
            if (libpulse().stream_begin_write(s, &data, &n) < 0 || !data)
                return;
            const qsizetype frames = std::min(qsizetype(n / frameBytes), kChunkFrames);
            auto* out = static_cast<float*>(data);
            if (me->render)
                me->render(frames, me->left, me->right);
            else
                std::fill_n(me->left, frames, 0.0f), std::fill_n(me->right, frames, 0.0f);
            const float gain = me->volume.load(std::memory_order_relaxed);
            for (qsizetype i = 0; i < frames; ++i) {
                out[2 * i] = me->left[i] * gain;
                out[2 * i + 1] = me->right[i] * gain;
            }
            if (libpulse().stream_write(s, data, size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= std::min(bytes, size_t(frames) * frameBytes);
        }
    }
    // Under the loop's lock, or with the loop gone.
    void end()
    {
        if (!stream)
            return;
        libpulse().stream_set_state_callback(stream, nullptr, nullptr);
        libpulse().stream_set_write_callback(stream, nullptr, nullptr);
        libpulse().stream_disconnect(stream);
        libpulse().stream_unref(stream);
        stream = nullptr;
    }
};
#else
struct Playback {
    AudioStream::Render render;
    std::atomic<float> volume{1.0f};
    void end() {}
};
#endif

// The stream through the program's own connection to the sound server, which
// exists only while the stream runs: a stopped stream leaves no connection
// and no thread behind.
class PulseAudioStream final : public AudioStream {
public:
    PulseAudioStream()
        : m_session(QStringLiteral("ambient"))
    {
    }

    ~PulseAudioStream() override { stop(); }

    double sampleRate() override
    {
        if (m_rate > 0)
            return m_rate;
        auto rate = std::make_shared<std::atomic<quint32>>(0);
        m_session.runAndWait(
            [rate](pa_context* c, std::function<void()> done) {
#ifdef QV_HAS_PULSE
                struct Ask {
                    std::shared_ptr<std::atomic<quint32>> rate;
                    std::function<void()> done;
                };
                auto* ask = new Ask{rate, std::move(done)};
                pa_operation* op = libpulse().context_get_server_info(
                    c,
                    [](pa_context*, const pa_server_info* info, void* self) {
                        auto* a = static_cast<Ask*>(self);
                        if (info && info->default_sink_name && *info->default_sink_name)
                            *a->rate = info->sample_spec.rate;
                        a->done();
                        delete a;
                    },
                    ask);
                if (op) {
                    libpulse().operation_unref(op);
                } else {
                    ask->done();
                    delete ask;
                }
#else
                Q_UNUSED(c);
                done();
#endif
            },
            kAnswerMs);
        m_rate = int(rate->load());
        if (m_rate <= 0)
            m_session.close();
        return m_rate;
    }

    bool start(Render render, double volume, QString* why) override
    {
        if (m_running)
            return true;
        // The output that is the default now: the user may have switched since the last start.
        if (sampleRate() <= 0) {
            if (why)
                *why = QStringLiteral("there is no sound output");
            return false;
        }
        auto playback = std::make_shared<Playback>();
        playback->render = std::move(render);
        playback->volume = float(std::clamp(volume, 0.0, 1.0));
        const int generation = ++m_generation;
        auto answered = std::make_shared<QSemaphore>();
        auto reason = std::make_shared<QString>(QStringLiteral("the sound server is not available"));
        auto up = std::make_shared<std::atomic<bool>>(false);
        m_playback = playback;
        const int rate = m_rate;
        m_session.run([this, playback, generation, answered, reason, up, rate](pa_context* c) {
#ifdef QV_HAS_PULSE
            playback->started = [answered, reason, up](bool ok, const QString& text) {
                if (!ok)
                    *reason = text;
                *up = ok;
                answered->release();
            };
            playback->broke = [this, generation](const QString& text) {
                PulseSession::toMain(this, [this, generation, text] { streamBroke(generation, text); });
            };
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, quint32(rate), kChannels};
            pa_channel_map map;
            libpulse().channel_map_init_stereo(&map);
            pa_stream* s = c ? libpulse().stream_new(c, "Ambient sound", &spec, &map) : nullptr;
            if (!s) {
                answered->release();
                return;
            }
            playback->stream = s;
            libpulse().stream_set_state_callback(s, &Playback::stateChanged, playback.get());
            libpulse().stream_set_write_callback(s, &Playback::writable, playback.get());
            pa_buffer_attr attr;
            attr.maxlength = quint32(-1);
            attr.tlength = quint32(libpulse().usec_to_bytes(pa_usec_t(kBufferSeconds * 1e6), &spec));
            attr.prebuf = quint32(-1);
            attr.minreq = quint32(-1);
            attr.fragsize = quint32(-1);
            if (libpulse().stream_connect_playback(s, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
                playback->end();
                answered->release();
            }
#else
            Q_UNUSED(c);
            answered->release();
#endif
        });
        if (!answered->tryAcquire(1, kAnswerMs) || !*up) {
            qCWarning(lcStream, "The sound stream could not start: %s.", qUtf8Printable(*reason));
            if (why)
                *why = *reason;
            stop();
            return false;
        }
        m_running = true;
        return true;
    }

    void stop() override
    {
        m_running = false;
        ++m_generation;
        std::shared_ptr<Playback> playback = std::exchange(m_playback, nullptr);
        // Ended under the loop's lock while the connection is up; once the
        // loop has gone no callback runs any more.
        if (playback && m_session.isConnected())
            m_session.run([playback](pa_context*) { playback->end(); });
        m_session.close();
        if (playback)
            playback->end();
    }

    bool isRunning() const override { return m_running; }

    void setVolume(double volume) override
    {
        if (m_playback)
            m_playback->volume = float(std::clamp(volume, 0.0, 1.0));
    }

private:
    void streamBroke(int generation, const QString& why)
    {
        // A stream stopped or replaced since is not the one that broke.
        if (!m_running || generation != m_generation)
            return;
        stop();
        emit broken(why);
    }

    PulseSession m_session;
    std::shared_ptr<Playback> m_playback;
    int m_rate = 0;
    int m_generation = 0;
    bool m_running = false;
};

} // namespace

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::toDefaultOutput()
{
    return std::make_unique<PulseAudioStream>();
}

} // namespace qv::platform
