/*
 * Plays short tones from the program's resources on the sound server. play() decodes a tone on
 * first use, keeps it by name, counts it as playing and hands the session a request; Playback then
 * feeds one stream on the session's loop thread and reports back. The report hops to the main
 * thread, where ended() lowers the count and starts the timer that closes the idle connection. The
 * count, the cache and the timer are therefore touched on the main thread only, while the samples
 * are shared read-only between both.
 */
#include "platform/SoundPlayer.h"

#include "platform/PulseSession.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>
#include <memory>

#ifdef QV_HAS_PULSE
#include "platform/PulseLibrary.h"
#endif

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcSound, "quorvane.platform.sound", QtInfoMsg)

QString tonePath(const QString& name) { return QStringLiteral(":/qv/sounds/%1.wav").arg(name); }

// How long the server's connection stays after the last tone ended: a sound
// repeated (an alarm ringing) does not connect again each time.
constexpr int kGraceMs = 10000;

// One tone decoded once and kept: 16-bit PCM samples, little-endian as the
// server takes them here.
struct Tone {
    quint32 rate = 0;
    quint8 channels = 0;
    QByteArray samples;
};

// The 16-bit PCM WAV files the program carries; null on anything else.
std::shared_ptr<const Tone> decode(const QByteArray& file)
{
    // The 12-byte RIFF header comes first: "RIFF", a length that is not checked here, then "WAVE".
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return {};
    auto tone = std::make_shared<Tone>();
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more than the file still holds rejects the whole file, so the reads
        // below stay inside it.
        if (size > file.size() - body)
            return {};
        if (id == "fmt " && size >= 16) {
            const char* f = file.constData() + body;
            // Within the chunk, format 1 is plain PCM, and the bits per sample stand at offset 14.
            if (qFromLittleEndian<quint16>(f) != 1 || qFromLittleEndian<quint16>(f + 14) != 16)
                return {};
            tone->channels = quint8(qFromLittleEndian<quint16>(f + 2));
            tone->rate = qFromLittleEndian<quint32>(f + 4);
        } else if (id == "data") {
            tone->samples = file.mid(body, size);
        }
        // Chunks are padded to an even length: one at 12 with 5 bytes has its body at 20 and the
        // next chunk at 26, not 25.
        at = body + size + (size & 1);
    }
    // A zero rate or channel count also means that no "fmt " chunk was found.
    if (!tone->rate || !tone->channels || tone->samples.isEmpty())
        return {};
    return tone;
}

#ifdef QV_HAS_PULSE
// One tone on its way to the default output, on the session's loop thread: it
// writes what the server asks for, drains, and reports once, when it is done
// or the server failed it.
struct Playback {
    std::shared_ptr<const Tone> tone;
    qsizetype written = 0;
    pa_stream* stream = nullptr;
    std::function<void(bool played)> done;

    // Runs with a null context too, which counts as a failed tone. Once allocated, the Playback
    // owns itself and the stream until finish() deletes it, so no caller keeps a pointer to it.
    static void start(pa_context* c, std::shared_ptr<const Tone> tone, std::function<void(bool)> done)
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, tone->rate, tone->channels};
        pa_stream* s = c ? libpulse().stream_new(c, "Widget sound", &spec, nullptr) : nullptr;
        if (!s) {
            done(false);
            return;
        }
        auto* me = new Playback{std::move(tone), 0, s, std::move(done)};
        libpulse().stream_set_state_callback(s, &Playback::stateChanged, me);
        libpulse().stream_set_write_callback(s, &Playback::writable, me);
        if (libpulse().stream_connect_playback(s, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            me->finish(false);
    }
    static void stateChanged(pa_stream* s, void* self)
    {
        const pa_stream_state_t state = libpulse().stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<Playback*>(self)->finish(false);
    }
    static void writable(pa_stream* s, size_t wanted, void* self)
    {
        auto* me = static_cast<Playback*>(self);
        // The server asks in pieces: 10000 bytes of samples at 4096 a request go out as 4096, 4096
        // and 1808, and the last piece starts the drain.
        const qsizetype left = me->tone->samples.size() - me->written;
        const qsizetype n = std::min(qsizetype(wanted), left);
        if (n > 0 && libpulse().stream_write(s, me->tone->samples.constData() + me->written, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            me->finish(false);
            return;
        }
        me->written += n;
        if (me->written < me->tone->samples.size())
            return;
        // Nothing is left to write, and another call here would start a second drain.
        libpulse().stream_set_write_callback(s, nullptr, nullptr);
        // The operation handle can be dropped at once; the drain goes on and calls drained() when
        // the last sample has played.
        if (pa_operation* op = libpulse().stream_drain(s, &Playback::drained, me))
            libpulse().operation_unref(op);
        else
            me->finish(false);
    }
    static void drained(pa_stream*, int ok, void* self) { static_cast<Playback*>(self)->finish(ok != 0); }
    void finish(bool played)
    {
        // Callbacks go first: disconnecting changes the stream's state, and stateChanged() would
        // enter finish() again on an object about to be deleted. Nothing may touch the Playback
        // after this call, so callers return straight away.
        libpulse().stream_set_state_callback(stream, nullptr, nullptr);
        libpulse().stream_set_write_callback(stream, nullptr, nullptr);
        libpulse().stream_disconnect(stream);
        libpulse().stream_unref(stream);
        done(played);
        delete this;
    }
};
#endif

// Plays each tone as a stream of its own on one connection to the sound
// server, which closes a while after the last tone ended.
class PulseTonePlayer final : public QObject, public SoundPlayer {
public:
    PulseTonePlayer()
        : m_session(QStringLiteral("sound"), this)
    {
        m_grace.setSingleShot(true);
        m_grace.setInterval(kGraceMs);
        connect(&m_grace, &QTimer::timeout, this, [this] {
            if (m_playing == 0)
                m_session.close();
        });
    }

    void play(const QString& name) override
    {
        // Checked before the lookup below, which inserts an entry for any name it is given.
        if (!SoundPlayer::hasTone(name))
            return;
        // A reference into the cache, so a decoded tone is stored by the assignment below. One
        // that fails to decode stays null and is read again on the next call.
        std::shared_ptr<const Tone>& tone = m_tones[name];
        if (!tone) {
            QFile file(tonePath(name));
            if (file.open(QIODevice::ReadOnly))
                tone = decode(file.readAll());
            if (!tone)
                return;
        }
        // Counted before the request runs, so isSounding() is true as soon as play() returns; each
        // counted tone needs exactly one report to bring the count down again.
        ++m_playing;
        m_grace.stop();
        // Called on the loop thread, or wherever the request fails; toMain brings the result to
        // the thread that owns the count.
        auto done = [this](bool played) {
            PulseSession::toMain(this, [this, played] { ended(played); });
        };
        // The lambda holds its own shared pointer to the tone, so later changes to the cache
        // cannot free samples still being played.
        m_session.run([tone, done](pa_context* c) {
#ifdef QV_HAS_PULSE
            Playback::start(c, tone, done);
#else
            Q_UNUSED(c);
            done(false);
#endif
        });
    }

    bool isSounding() const override { return m_playing > 0; }

private:
    void ended(bool played)
    {
        // A tone that failed on a live connection is not reported as missing sound output.
        if (!played && !m_session.isConnected() && !m_toldSilent) {
            qCInfo(lcSound) << "No sound output is available, so widget sounds stay silent.";
            m_toldSilent = true;
        }
        // Of two overlapping tones the first to end leaves 1 and the second 0, and only then does
        // the grace period begin.
        if (--m_playing == 0)
            m_grace.start();
    }

    PulseSession m_session;
    QTimer m_grace;
    QHash<QString, std::shared_ptr<const Tone>> m_tones;
    int m_playing = 0;
    bool m_toldSilent = false;
};

} // namespace

SoundPlayer& SoundPlayer::system()
{
    // Lives as long as the program.
    static auto* player = new PulseTonePlayer;
    return *player;
}

bool SoundPlayer::silencedByEnvironment()
{
    // Only the exact value "1" counts; "true" or "yes" leaves sounds on.
    return qgetenv("QVX_SILENT") == "1" || qgetenv("QVX_NO_KEYCHAIN") == "1";
}

bool SoundPlayer::hasTone(const QString& name)
{
    // The name becomes part of a resource path, so a slash is refused to keep the lookup inside
    // the sounds folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(tonePath(name));
}

} // namespace qv::platform
