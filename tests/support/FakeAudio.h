/*
 * Plays a sound server out of plain public fields. Reads and changes go through answer(), which
 * either queues the reply on the event loop or parks it in `held` until the test releases it. A
 * read captures the state when it is asked, while a change touches the state only when its reply
 * runs, so the order of release decides the final state.
 */
#pragma once

#include "platform/AudioDevices.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace qv::test {

inline platform::AudioDevice output(const char* uid, const char* name)
{
    platform::AudioDevice d;
    d.uid = uid;
    d.name = name;
    d.hasOutput = true;
    return d;
}

// A sound server in memory: answers on the next turn of the event loop, or
// only when the test says so (`holding`).
class FakeAudio : public platform::AudioDeviceBackend {
    using AudioDevice = platform::AudioDevice;
    using AudioLevels = platform::AudioLevels;
    using AudioSystemState = platform::AudioSystemState;

public:
    QList<AudioDevice> devices = {output("a", "A"), output("b", "B"), output("c", "C")};
    QString defaultOutput = "a";
    QHash<QString, AudioLevels> levels = {{"a", {0.4f, false, false}}, {"b", {0.5f, true, false}}, {"c", {0.6f, true, false}}};
    bool reachable = true;
    bool holding = false;
    QStringList calls;
    int listening = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    QList<std::function<void()>> held;

    void answer(std::function<void()> f)
    {
        // Counted from the request until its reply starts, so mostInFlight above 1 shows that
        // requests overlapped.
        ++inFlight;
        mostInFlight = std::max(mostInFlight, inFlight);
        auto done = [this, f] {
            // Lowered before the reply runs: a follow-up request made inside it goes 1, 0, 1 and
            // leaves mostInFlight at 1.
            --inFlight;
            f();
        };
        if (holding)
            held.append(done);
        else
            QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
    }
    void releaseOne()
    {
        if (!held.isEmpty())
            held.takeFirst()();
    }
    void releaseLast()
    {
        // Answers out of order: with volumes 0.2 and then 0.8 held, releaseLast() followed by
        // releaseOne() ends at 0.2.
        if (!held.isEmpty())
            held.takeLast()();
    }
    // What the server had when it was asked.
    void read(Read done) override
    {
        AudioSystemState s;
        s.reachable = reachable;
        if (reachable) {
            s.devices = devices;
            s.defaultOutput = defaultOutput;
            s.outputLevels = levels.value(defaultOutput);
        }
        answer([s, done] { done(s); });
    }
    void makeDefault(const AudioDevice& device, bool, Done done) override
    {
        calls << "default " + device.uid;
        answer([this, uid = device.uid, done] {
            // Looked up when the reply runs, so a device removed while the request was held makes
            // it fail and keeps the old default.
            const bool known = std::any_of(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.uid == uid; });
            if (known)
                defaultOutput = uid;
            done(known);
        });
    }
    void setVolume(const QString& uid, float level, Done done) override
    {
        calls << QStringLiteral("volume %1 %2").arg(uid).arg(double(level));
        answer([this, uid, level, done] {
            levels[uid].volume = level;
            done(true);
        });
    }
    void setMute(const QString& uid, bool muted, Done done) override
    {
        calls << QStringLiteral("mute %1 %2").arg(uid).arg(muted);
        answer([this, uid, muted, done] {
            levels[uid].muted = muted;
            done(true);
        });
    }
    void listen(bool on) override { listening += on ? 1 : -1; }
};

} // namespace qv::test
