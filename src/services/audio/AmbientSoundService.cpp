#include "services/audio/AmbientSoundService.h"

#include "model/WidgetRegistry.h"
#include "platform/AudioStream.h"
#include "platform/SleepWatcher.h"
#include "platform/SoundPlayer.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Its info lines (a sound starting) are off unless QT_LOGGING_RULES asks.
Q_LOGGING_CATEGORY(lcAmbient, "quorvane.ambient", QtWarningMsg)

constexpr float kPlayGain = 0.5f;
// The longest single wait of the sleep timer; its end is checked again then.
constexpr qint64 kLongestWaitMs = 10 * 60 * 1000;
// Preferences written this long after the last change (a volume drag changes it many times).
constexpr int kSaveDelayMs = 300;

// A stored number, or a text that is one; none otherwise (Booleans included).
std::optional<double> storedNumber(const Preferences& prefs, const QString& key)
{
    if (const auto n = prefs.numberObject(key))
        return n;
    const QVariant v = prefs.object(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

const QString AmbientSoundService::soundKey = QStringLiteral("ambient.sound");
const QString AmbientSoundService::volumeKey = QStringLiteral("ambient.volume");
const QString AmbientSoundService::timerKey = QStringLiteral("ambient.timer");

AmbientSoundService::AmbientSoundService(Preferences* preferences, StreamFactory makeStream, Clock clock, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
    , m_makeStream(std::move(makeStream))
    , m_clock(std::move(clock))
{
    if (m_prefs) {
        const QString stored = m_prefs->stringValue(soundKey);
        m_sound = AmbientSound::fromKey(stored.isNull() ? std::nullopt : std::optional<QString>(stored));
        m_volume = boundVolume(storedNumber(*m_prefs, volumeKey).value_or(defaultVolume));
        m_timerMinutes = boundTimer(storedNumber(*m_prefs, timerKey).value_or(0));
    }
    m_timerTask.setSingleShot(true);
    m_timerTask.setTimerType(Qt::PreciseTimer);
    connect(&m_timerTask, &QTimer::timeout, this, [this] { timerDue(); });
    m_stopTask.setSingleShot(true);
    m_stopTask.setInterval(stopDelayMs);
    connect(&m_stopTask, &QTimer::timeout, this, [this] {
        if (!m_playing && m_stream)
            m_stream->stop();
    });
    m_saveTask.setSingleShot(true);
    m_saveTask.setInterval(kSaveDelayMs);
    connect(&m_saveTask, &QTimer::timeout, this, [this] {
        if (m_prefs)
            m_prefs->sync();
    });
    // The stream goes before the sound backend is torn down at the end of the program.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { shutDown(); });
}

AmbientSoundService::~AmbientSoundService()
{
    shutDown();
}

AmbientSoundService& AmbientSoundService::shared()
{
    // Lives as long as the program.
    static AmbientSoundService* service = [] {
        auto* s = new AmbientSoundService(&Preferences::standard(), [] { return platform::AudioStream::toDefaultOutput(); });
        connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::willSleep, s, &AmbientSoundService::pause,
                Qt::QueuedConnection);
        return s;
    }();
    return *service;
}

void AmbientSoundService::shutDown()
{
    if (m_saveTask.isActive()) {
        m_saveTask.stop();
        if (m_prefs)
            m_prefs->sync();
    }
    m_stopTask.stop();
    m_stream.reset();
}

QDateTime AmbientSoundService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

double AmbientSoundService::level() const
{
    return m_generator ? double(m_generator->level()) : 0.0;
}

const QList<int>& AmbientSoundService::timerPresets()
{
    static const QList<int> presets{0, 15, 30, 60};
    return presets;
}

int AmbientSoundService::nextTimerPreset(int minutes)
{
    const QList<int>& p = timerPresets();
    const qsizetype i = p.indexOf(minutes);
    return i < 0 ? 15 : p[(i + 1) % p.size()];
}

double AmbientSoundService::boundVolume(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

int AmbientSoundService::boundTimer(double minutes)
{
    if (!std::isfinite(minutes) || minutes < 0)
        return 0;
    return int(std::min(minutes, double(maxTimerMinutes)));
}

bool AmbientSoundService::buildEngine()
{
    std::unique_ptr<platform::AudioStream> stream = m_makeStream ? m_makeStream() : nullptr;
    if (!stream)
        return false;
    const double rate = stream->sampleRate();
    if (!(rate > 0))
        return false;
    m_stream = std::move(stream);
    m_generator = std::make_unique<NoiseGenerator>(rate);
    connect(m_stream.get(), &platform::AudioStream::broken, this, [this](const QString& why) { streamBroke(why); });
    return true;
}

void AmbientSoundService::play()
{
    if (WidgetRegistry::isHeldNow(QLatin1String(kindId)))
        return;
    m_stopTask.stop();
    if (platform::SoundPlayer::silencedByEnvironment()) {
        m_failed = false;
        m_playing = true;
        armTimer();
        emit changed();
        return;
    }
    if (!m_stream && !buildEngine()) {
        m_failed = true;
        emit changed();
        return;
    }
    m_generator->setSound(m_sound.rawValue());
    m_stream->setVolume(m_volume);
    if (!m_stream->isRunning()) {
        NoiseGenerator* generator = m_generator.get();
        QString why;
        if (!m_stream->start([generator](qsizetype n, float* l, float* r) { generator->render(n, l, r); }, m_volume,
                             &why)) {
            qCCritical(lcAmbient, "engine start failed: %s", qUtf8Printable(why));
            m_failed = true;
            m_playing = false;
            emit changed();
            return;
        }
    }
    m_failed = false;
    m_generator->setGainTarget(kPlayGain);
    m_playing = true;
    armTimer();
    qCInfo(lcAmbient, "playing %s", qUtf8Printable(m_sound.key()));
    emit changed();
}

void AmbientSoundService::pause()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_timerTask.stop();
    m_timerEnd.reset();
    if (m_generator)
        m_generator->setGainTarget(0);
    // The stream leaves the server once the fade is over, unless playing starts again first.
    m_stopTask.start();
    emit changed();
}

void AmbientSoundService::select(AmbientSound sound)
{
    m_sound = sound;
    store(soundKey, sound.key());
    if (m_generator)
        m_generator->setSound(sound.rawValue());
    emit changed();
    if (!m_playing)
        play();
}

void AmbientSoundService::setVolume(double value)
{
    m_volume = boundVolume(value);
    store(volumeKey, m_volume);
    if (m_stream)
        m_stream->setVolume(m_volume);
    emit changed();
}

void AmbientSoundService::setTimer(int minutes)
{
    m_timerMinutes = boundTimer(minutes);
    store(timerKey, m_timerMinutes);
    if (m_playing)
        armTimer();
    emit changed();
}

void AmbientSoundService::cycleTimer()
{
    setTimer(nextTimerPreset(m_timerMinutes));
}

void AmbientSoundService::checkTimer(const QDateTime& at)
{
    if (m_timerEnd && at >= *m_timerEnd)
        pause();
}

void AmbientSoundService::armTimer()
{
    m_timerTask.stop();
    if (m_timerMinutes < 1) {
        m_timerEnd.reset();
        return;
    }
    // A deadline rather than one long timer: bounded waits, each checking the end again.
    m_timerEnd = now().addSecs(qint64(m_timerMinutes) * 60);
    timerDue();
}

void AmbientSoundService::timerDue()
{
    if (!m_timerEnd)
        return;
    const QDateTime at = now();
    if (at >= *m_timerEnd) {
        pause();
        return;
    }
    m_timerTask.start(int(std::clamp(at.msecsTo(*m_timerEnd), qint64(1), kLongestWaitMs)));
}

void AmbientSoundService::streamBroke(const QString& why)
{
    qCWarning(lcAmbient, "The ambient sound stopped: %s.", qUtf8Printable(why));
    m_failed = true;
    if (m_playing) {
        m_playing = false;
        m_timerTask.stop();
        m_timerEnd.reset();
    }
    m_stopTask.stop();
    if (m_generator)
        m_generator->setGainTarget(0);
    emit changed();
}

void AmbientSoundService::store(const QString& key, const QVariant& value)
{
    if (!m_prefs)
        return;
    m_prefs->setValue(key, value);
    m_saveTask.start();
}

} // namespace qv
