#pragma once

#include <QString>

namespace qv {

// What the timer needs of an alarm: rings a sound for a length ("once",
// "tenSeconds", "thirtySeconds", "untilStopped") and stops on demand. The
// default rings nothing, for previews and hosts without sound.
class TimerAlarm {
public:
    virtual ~TimerAlarm() = default;
    virtual void start(const QString& sound, const QString& length) { (void)sound, (void)length; }
    virtual void stop() {}
    virtual bool isRinging() const { return false; }
};

} // namespace qv
