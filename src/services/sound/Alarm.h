#pragma once

#include "services/sound/AlarmLength.h"
#include "services/sound/WidgetSound.h"

#include <QObject>
#include <functional>
#include <memory>

namespace qv {

namespace platform {
class SoundPlayer;
}

// Rings one sound for one length and can be stopped; one per tile that rings.
// The sound plays at once and then every 1.15 s while the ringing time has
// not run out. Main thread only.
class Alarm : public QObject {
    Q_OBJECT
public:
    // Waits between two plays. Tests hand in one they fire by hand.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Calls `fired` once after `milliseconds`, replacing any earlier wait.
        virtual void wait(int milliseconds, std::function<void()> fired) = 0;
        virtual void cancel() = 0;
    };

    static constexpr int repeatMilliseconds = 1150;

    // Null arguments take the system's player and a real timer.
    explicit Alarm(platform::SoundPlayer* player = nullptr, std::unique_ptr<Timer> timer = nullptr,
                   QObject* parent = nullptr);
    ~Alarm() override;

    // Ends any ringing, then plays `sound`; repeating lengths keep ringing.
    // Nothing plays for none or while sounds are silenced.
    void start(WidgetSound sound, AlarmLength length);
    void stop();
    bool isRinging() const { return m_ringing; }

signals:
    void ringingChanged(bool ringing);

private:
    void setRinging(bool ringing);
    void repeat();

    platform::SoundPlayer* m_player;
    std::unique_ptr<Timer> m_timer;
    bool m_ringing = false;
    WidgetSound m_sound;
    int m_length = 0;
    int m_elapsed = 0;
};

} // namespace qv
