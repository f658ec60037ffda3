#pragma once

#include "services/audio/AmbientSound.h"
#include "services/audio/NoiseGenerator.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class Preferences;
namespace platform {
class AudioStream;
}

// The one ambient sound player: plays the generated sounds through the sound
// output with a fade, keeps the chosen sound, volume and sleep-timer length in
// the preferences, runs the sleep timer and pauses when the computer goes to
// sleep. Every Ambient Sound tile and its settings drive it. While the kind is
// held back it starts nothing; with QVX_SILENT or QVX_NO_KEYCHAIN "1" it
// plays without sound. Main thread only.
class AmbientSoundService : public QObject {
    Q_OBJECT
public:
    // The kind of the widget that drives the player: while it is held back, nothing plays.
    static constexpr char kindId[] = "ambientsound";
    // Preferences keys without the program's prefix.
    static const QString soundKey;  // "ambient.sound": the sound's key
    static const QString volumeKey; // "ambient.volume": 0...1
    static const QString timerKey;  // "ambient.timer": minutes, 0 off
    static constexpr double defaultVolume = 0.6;
    static constexpr int maxTimerMinutes = 1440;
    static constexpr int stopDelayMs = 1200;

    using StreamFactory = std::function<std::unique_ptr<platform::AudioStream>()>;
    using Clock = std::function<QDateTime()>;

    // Reads the three keys; writes nothing until a setter runs. The stream is
    // made at the first play; `clock` gives the wall time (none: the system's).
    AmbientSoundService(Preferences* preferences, StreamFactory makeStream, Clock clock = {}, QObject* parent = nullptr);
    ~AmbientSoundService() override;

    // The program's player over its preferences and the sound server, made on
    // first use; it pauses when logind says the computer is about to sleep.
    static AmbientSoundService& shared();

    bool isPlaying() const { return m_playing; }
    AmbientSound sound() const { return m_sound; }
    double volume() const { return m_volume; }
    int timerMinutes() const { return m_timerMinutes; }
    std::optional<QDateTime> timerEnd() const { return m_timerEnd; }
    bool failed() const { return m_failed; }
    // The generator's output level, 0...1; 0 before the first real start.
    double level() const;

    void play();
    void pause();
    // Stores the sound and switches the generator to it; starts playing when paused.
    void select(AmbientSound sound);
    void setVolume(double value);
    void setTimer(int minutes);
    void cycleTimer();
    // Pauses when a timer end is set and `now` is at or after it.
    void checkTimer(const QDateTime& now);

    // The sleep-timer presets 0, 15, 30, 60, and the one after a length.
    static const QList<int>& timerPresets();
    static int nextTimerPreset(int minutes);
    // 0...1; not a number, or infinite, gives 0.
    static double boundVolume(double value);
    // 0...1440 minutes, whole; not a number gives 0.
    static int boundTimer(double minutes);

    // What tests follow.
    const platform::AudioStream* stream() const { return m_stream.get(); }
    const NoiseGenerator* generator() const { return m_generator.get(); }
    bool stopPending() const { return m_stopTask.isActive(); }
    bool timerRunning() const { return m_timerTask.isActive(); }
    void setStopDelayForTesting(int ms) { m_stopTask.setInterval(ms); }

signals:
    void changed();

private:
    bool buildEngine();
    void armTimer();
    void timerDue();
    void streamBroke(const QString& why);
    void store(const QString& key, const QVariant& value);
    void shutDown();
    QDateTime now() const;

    Preferences* m_prefs;
    StreamFactory m_makeStream;
    Clock m_clock;
    bool m_playing = false;
    AmbientSound m_sound;
    double m_volume = defaultVolume;
    int m_timerMinutes = 0;
    std::optional<QDateTime> m_timerEnd;
    bool m_failed = false;
    // The generator outlives the stream that renders it: declared first, gone last.
    std::unique_ptr<NoiseGenerator> m_generator;
    std::unique_ptr<platform::AudioStream> m_stream;
    QTimer m_timerTask;
    QTimer m_stopTask;
    QTimer m_saveTask;
};

} // namespace qv
