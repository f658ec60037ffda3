/*
 * Plays a sound and repeats it by re-arming a one-shot timer after each play until the counted
 * time reaches the length. Both a natural end and stop() go through setRinging(), which keeps the
 * signal in step with the flag.
 */
#include "services/sound/Alarm.h"

#include "platform/SoundPlayer.h"

#include <QTimer>

namespace qv {

namespace {

class AlarmQtTimer final : public Alarm::Timer {
public:
    AlarmQtTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fired)
                m_fired();
        });
    }
    void wait(int milliseconds, std::function<void()> fired) override
    {
        m_fired = std::move(fired);
        m_timer.start(milliseconds);
    }
    void cancel() override
    {
        m_timer.stop();
        m_fired = {};
    }

private:
    QTimer m_timer;
    std::function<void()> m_fired;
};

} // namespace

Alarm::Alarm(platform::SoundPlayer* player, std::unique_ptr<Timer> timer, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_timer(timer ? std::move(timer) : std::make_unique<AlarmQtTimer>())
{
}

// Drops the pending callback, which captures this object.
Alarm::~Alarm() { m_timer->cancel(); }

void Alarm::start(WidgetSound sound, AlarmLength length)
{
    // Runs before the checks, so starting with no sound or while silenced still ends an earlier
    // ringing.
    stop();
    if (sound == WidgetSound::none || WidgetSound::silenced())
        return;
    if (m_player)
        sound.play(*m_player);
    else
        sound.play();
    // A length of zero plays the sound once, without ringing state or signal.
    if (length.ringingMilliseconds() <= 0)
        return;
    m_sound = sound;
    m_length = length.ringingMilliseconds();
    m_elapsed = 0;
    setRinging(true);
    m_timer->wait(repeatMilliseconds, [this] { repeat(); });
}

void Alarm::repeat()
{
    // Counted in steps, not read from a clock: 9 plays for 10 s, 522 for 600 s.
    const int next = m_elapsed + repeatMilliseconds;
    // For 10000 ms, plays fall at 0, 1150 and so on up to 9200; the next step, 10350, ends the
    // ringing.
    if (m_length <= next) {
        setRinging(false);
        return;
    }
    if (m_player)
        m_sound.play(*m_player);
    else
        m_sound.play();
    m_elapsed = next;
    m_timer->wait(repeatMilliseconds, [this] { repeat(); });
}

void Alarm::stop()
{
    m_timer->cancel();
    setRinging(false);
}

void Alarm::setRinging(bool ringing)
{
    // Signals changes only, so stopping an idle alarm emits nothing.
    if (m_ringing == ringing)
        return;
    m_ringing = ringing;
    emit ringingChanged(ringing);
}

} // namespace qv
