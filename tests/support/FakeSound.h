#pragma once

#include "platform/SoundPlayer.h"
#include "services/sound/Alarm.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace qv::test {

// Plays nothing; keeps the names it was asked to play.
class RecordingSoundPlayer : public platform::SoundPlayer {
public:
    void play(const QString& name) override { played << name; }
    QStringList played;
};

// An alarm timer that waits until the test fires it.
class ManualAlarmTimer : public Alarm::Timer {
public:
    void wait(int milliseconds, std::function<void()> fired) override
    {
        interval = milliseconds;
        m_fired = std::move(fired);
    }
    void cancel() override { m_fired = {}; }
    bool waiting() const { return bool(m_fired); }
    // Ends the current wait; returns false when nothing was waiting.
    bool fire()
    {
        if (!m_fired)
            return false;
        auto fired = std::move(m_fired);
        m_fired = {};
        elapsed += interval;
        fired();
        return true;
    }
    int interval = 0;
    int elapsed = 0; // milliseconds of waits fired so far
private:
    std::function<void()> m_fired;
};

// An alarm over a recording player and a manual timer. The alarm can be
// handed to an owner with take(); the player and timer stay reachable here.
struct FakeAlarm {
    RecordingSoundPlayer player;
    ManualAlarmTimer* timer = nullptr;
    std::unique_ptr<Alarm> owned;
    Alarm* alarm = nullptr;

    FakeAlarm()
    {
        auto t = std::make_unique<ManualAlarmTimer>();
        timer = t.get();
        owned = std::make_unique<Alarm>(&player, std::move(t));
        alarm = owned.get();
    }
    std::unique_ptr<Alarm> take() { return std::move(owned); }
};

// Lets sounds play for the lifetime of the object (the suite runs silenced):
// only for players that record instead of sounding.
class ScopedUnsilenced {
public:
    ScopedUnsilenced()
        : m_silent(qgetenv("QVX_SILENT"))
        , m_keychain(qgetenv("QVX_NO_KEYCHAIN"))
        , m_hadSilent(qEnvironmentVariableIsSet("QVX_SILENT"))
        , m_hadKeychain(qEnvironmentVariableIsSet("QVX_NO_KEYCHAIN"))
    {
        qunsetenv("QVX_SILENT");
        qunsetenv("QVX_NO_KEYCHAIN");
    }
    ~ScopedUnsilenced()
    {
        if (m_hadSilent)
            qputenv("QVX_SILENT", m_silent);
        if (m_hadKeychain)
            qputenv("QVX_NO_KEYCHAIN", m_keychain);
    }
    ScopedUnsilenced(const ScopedUnsilenced&) = delete;
    ScopedUnsilenced& operator=(const ScopedUnsilenced&) = delete;

private:
    QByteArray m_silent, m_keychain;
    bool m_hadSilent, m_hadKeychain;
};

} // namespace qv::test
