#pragma once

#include "platform/AudioStream.h"
#include "services/audio/AmbientSoundService.h"
#include "settings/Preferences.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace qv::test {

// What the fake streams of one test were asked, shared by every stream its factory made.
struct AudioStreamLog {
    int made = 0;
    int starts = 0;
    int stops = 0;
    double volume = -1;
    double rate = 48000;     // what sampleRate() answers; 0: no output
    bool refuseStart = false; // start() fails with a reason
    platform::AudioStream::Render render;
};

// A sound stream that plays nothing: it keeps the render function and counts.
class FakeAudioStream : public platform::AudioStream {
public:
    explicit FakeAudioStream(AudioStreamLog* log) : m_log(log) { ++m_log->made; }

    double sampleRate() override { return m_log->rate; }
    bool start(Render render, double volume, QString* why) override
    {
        if (m_log->refuseStart) {
            if (why)
                *why = QStringLiteral("refused by the test");
            return false;
        }
        ++m_log->starts;
        m_log->volume = volume;
        m_log->render = std::move(render);
        m_running = true;
        return true;
    }
    void stop() override
    {
        if (m_running)
            ++m_log->stops;
        m_running = false;
    }
    bool isRunning() const override { return m_running; }
    void setVolume(double volume) override { m_log->volume = volume; }
    // The server going away under a running stream.
    void breakDown()
    {
        m_running = false;
        emit broken(QStringLiteral("the test's server went away"));
    }

private:
    AudioStreamLog* m_log;
    bool m_running = false;
};

// A player over fake streams, a clock the test sets and preferences in a
// temporary folder.
struct FakeAmbientPlayer {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    AudioStreamLog log;
    FakeAudioStream* last = nullptr;
    QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(22, 0), Qt::UTC);
    std::unique_ptr<AmbientSoundService> service;

    // `defaults` is the preferences file's text, written before the player reads it.
    explicit FakeAmbientPlayer(const QByteArray& defaults = {})
    {
        if (!defaults.isEmpty()) {
            QFile f(path());
            f.open(QIODevice::WriteOnly);
            f.write(defaults);
        }
        preferences = std::make_unique<Preferences>(path());
        service = std::make_unique<AmbientSoundService>(
            preferences.get(),
            [this] {
                auto s = std::make_unique<FakeAudioStream>(&log);
                last = s.get();
                return std::unique_ptr<platform::AudioStream>(std::move(s));
            },
            [this] { return now; });
        service->setStopDelayForTesting(10);
    }
    ~FakeAmbientPlayer() { service.reset(); }
    QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
    AmbientSoundService& operator*() { return *service; }
    AmbientSoundService* operator->() { return service.get(); }
};

} // namespace qv::test
