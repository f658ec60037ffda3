#include "platform/AudioStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcStream, "quorvane.platform.audiostream", QtWarningMsg)

constexpr int kChannels = 2;
constexpr qsizetype kChunkFrames = 1024;
// What the server holds ahead of the speaker: short, so a fade or a pause is heard soon.
constexpr double kBufferSeconds = 0.1;

QString errorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError: return QStringLiteral("no error");
    case QAudio::OpenError: return QStringLiteral("the sound server refused the stream");
    case QAudio::IOError: return QStringLiteral("the stream could not be written");
    case QAudio::UnderrunError: return QStringLiteral("the stream ran dry");
    case QAudio::FatalError: return QStringLiteral("the sound server is not available");
    }
    return QStringLiteral("unknown error");
}

// The device the sink pulls from: each read renders whole frames in chunks
// into two preallocated channel buffers and interleaves them. Nothing here
// allocates or locks.
class PullSource final : public QIODevice {
public:
    void setRender(AudioStream::Render render) { m_render = std::move(render); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<qint32>::max(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qsizetype frameBytes = qsizetype(kChannels * sizeof(float));
        const qsizetype frames = qsizetype(maxSize) / frameBytes;
        for (qsizetype done = 0; done < frames;) {
            const qsizetype n = std::min(kChunkFrames, frames - done);
            if (m_render)
                m_render(n, m_left, m_right);
            else
                std::fill_n(m_left, n, 0.0f), std::fill_n(m_right, n, 0.0f);
            for (qsizetype i = 0; i < n; ++i) {
                m_frames[2 * i] = m_left[i];
                m_frames[2 * i + 1] = m_right[i];
            }
            std::memcpy(data + done * frameBytes, m_frames, size_t(n * frameBytes));
            done += n;
        }
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioStream::Render m_render;
    float m_left[kChunkFrames] = {};
    float m_right[kChunkFrames] = {};
    float m_frames[kChunkFrames * kChannels] = {};
};

// Lives on the audio thread: makes, starts and stops the sink there.
class SinkWorker final : public QObject {
    Q_OBJECT
public:
    // The number of the stream started, or 0 when it could not start.
    int start(const QAudioDevice& device, const QAudioFormat& format, AudioStream::Render render, double volume,
              QString* why)
    {
        stop();
        const int generation = ++m_generation;
        m_source.setRender(std::move(render));
        m_source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(int(format.bytesForDuration(qint64(kBufferSeconds * 1e6))));
        m_sink->setVolume(volume);
        m_sink->start(&m_source);
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            if (why)
                *why = errorText(m_sink->error());
            stop();
            return 0;
        }
        connect(m_sink.get(), &QAudioSink::stateChanged, this, [this, generation](QAudio::State state) {
            if (state != QAudio::StoppedState || !m_sink || m_sink->error() == QAudio::NoError)
                return;
            const QString why = errorText(m_sink->error());
            // Not from inside the sink's own signal: stopping deletes it.
            QMetaObject::invokeMethod(
                this,
                [this, why, generation] {
                    if (generation != m_generation)
                        return;
                    stop();
                    emit broken(why, generation);
                },
                Qt::QueuedConnection);
        });
        return generation;
    }

    void stop()
    {
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink.reset();
        }
        m_source.close();
        m_source.setRender({});
    }

    void setVolume(double volume)
    {
        if (m_sink)
            m_sink->setVolume(volume);
    }

signals:
    void broken(const QString& why, int generation);

private:
    int m_generation = 0;
    PullSource m_source;
    std::unique_ptr<QAudioSink> m_sink;
};

class QtAudioStream final : public AudioStream {
public:
    QtAudioStream()
    {
        m_thread.setObjectName(QStringLiteral("qv-ambient"));
        m_worker = new SinkWorker;
        m_worker->moveToThread(&m_thread);
        connect(m_worker, &SinkWorker::broken, this, [this](const QString& why, int generation) {
            // A stream stopped or replaced since is not the one that broke.
            if (!m_running || generation != m_generation)
                return;
            m_running = false;
            emit broken(why);
        });
    }

    ~QtAudioStream() override
    {
        if (m_thread.isRunning()) {
            QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stop(); }, Qt::BlockingQueuedConnection);
            m_thread.quit();
            m_thread.wait();
        }
        delete m_worker;
    }

    double sampleRate() override
    {
        if (m_rate > 0)
            return m_rate;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return 0;
        m_rate = std::max(device.preferredFormat().sampleRate(), 0);
        return m_rate;
    }

    bool start(Render render, double volume, QString* why) override
    {
        if (m_running)
            return true;
        // The output that is the default now: the user may have switched since the last start.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || sampleRate() <= 0) {
            if (why)
                *why = QStringLiteral("there is no sound output");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(m_rate);
        format.setChannelCount(kChannels);
        format.setSampleFormat(QAudioFormat::Float);
        format.setChannelConfig(QAudioFormat::ChannelConfigStereo);
        if (!m_thread.isRunning())
            m_thread.start(QThread::TimeCriticalPriority);
        int generation = 0;
        QString reason;
        QMetaObject::invokeMethod(
            m_worker, [&] { generation = m_worker->start(device, format, std::move(render), volume, &reason); },
            Qt::BlockingQueuedConnection);
        if (generation == 0) {
            qCWarning(lcStream, "The sound stream could not start: %s.", qUtf8Printable(reason));
            if (why)
                *why = reason;
            return false;
        }
        m_generation = generation;
        m_running = true;
        return true;
    }

    void stop() override
    {
        m_running = false;
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stop(); }, Qt::QueuedConnection);
    }

    bool isRunning() const override { return m_running; }

    void setVolume(double volume) override
    {
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(m_worker, [w = m_worker, volume] { w->setVolume(volume); }, Qt::QueuedConnection);
    }

private:
    QThread m_thread;
    SinkWorker* m_worker = nullptr;
    int m_rate = 0;
    int m_generation = 0;
    bool m_running = false;
};

} // namespace

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::toDefaultOutput()
{
    return std::make_unique<QtAudioStream>();
}

} // namespace qv::platform

#include "AudioStream.moc"
