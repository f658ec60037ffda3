#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace qv::platform {

// A stereo stream of 32-bit floats to the default sound output, pulled from a
// render function on an audio thread of its own: the function fills two
// channel buffers and the stream interleaves them. A stopped stream leaves the
// sound server; starting it again opens a new one on the output that is the
// default then. Controlled from the main thread only.
class AudioStream : public QObject {
    Q_OBJECT
public:
    // Fills `frames` samples of each channel; runs on the audio thread and
    // must neither block nor allocate.
    using Render = std::function<void(qsizetype frames, float* left, float* right)>;

    ~AudioStream() override;

    // The preferred sample rate of the default output, which the stream then
    // uses; 0 when there is no output.
    virtual double sampleRate() = 0;
    // Opens the stream and starts pulling; false, with the reason, when the
    // server refuses it. `render` must outlive the stream's running.
    virtual bool start(Render render, double volume, QString* why) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // 0...1, applied at once while running and kept for the next start.
    virtual void setVolume(double volume) = 0;

    // The stream on the sound server (PulseAudio, or PipeWire's pulse server) through Qt Multimedia.
    static std::unique_ptr<AudioStream> toDefaultOutput();

signals:
    // A running stream ended on its own: the server went away or failed it.
    void broken(const QString& why);
};

} // namespace qv::platform
