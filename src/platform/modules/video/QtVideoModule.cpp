/*
 * Plays a video muted and in a loop, handing each valid frame to the caller as a QImage. The
 * player feeds a sink whose signal calls `onFrame`, while status and error signals set flags that
 * the caller polls.
 */
#include "platform/VideoModule.h"
#include "platform/ModuleEntry.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

namespace qv::platform {

namespace {

class MediaPlayback final : public VideoPlayback {
public:
    explicit MediaPlayback(const QUrl& source)
    {
        m_audio.setMuted(true);
        m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(&m_sink);
        m_player.setLoops(QMediaPlayer::Infinite);
        // `onFrame` may be unset, in which case frames are dropped before the costly conversion to
        // an image.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame& frame) {
            if (onFrame && frame.isValid())
                onFrame(frame.toImage());
        });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_sink, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                m_ended = true;
            if (status == QMediaPlayer::InvalidMedia)
                m_failed = true;
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_sink, [this] { m_failed = true; });
        // Set last, so that errors or status changes raised while loading already reach the
        // handlers above.
        m_player.setSource(source);
    }
    // Stops playback while the sink and audio output still exist; as members declared after the
    // player, they are destroyed before it.
    ~MediaPlayback() override { m_player.stop(); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    bool reachedEnd() const override { return m_ended; }
    bool failed() const override { return m_failed; }

private:
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoSink m_sink;
    // Both flags latch: nothing here sets them back to false, not even another play().
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace

class QtVideoModule final : public VideoModule {
public:
    std::unique_ptr<VideoPlayback> open(const QUrl& source) override { return std::make_unique<MediaPlayback>(source); }
};

} // namespace qv::platform

QV_MODULE(qv::platform::VideoModule, qv::platform::QtVideoModule)
