#include "platform/SoundPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcSound, "quorvane.platform.sound", QtInfoMsg)

QString tonePath(const QString& name) { return QStringLiteral(":/qv/sounds/%1.wav").arg(name); }

// One loaded effect per tone, kept for the life of the program so a repeat
// plays without reloading.
class SoundEffectPlayer final : public SoundPlayer {
public:
    void play(const QString& name) override
    {
        if (!SoundPlayer::hasTone(name))
            return;
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            if (!m_toldSilent)
                qCInfo(lcSound) << "No sound output is available, so widget sounds stay silent.";
            m_toldSilent = true;
            return;
        }
        QSoundEffect*& effect = m_effects[name];
        if (!effect) {
            effect = new QSoundEffect;
            effect->setSource(QUrl(QStringLiteral("qrc") + tonePath(name)));
            effect->setVolume(1.0);
        }
        // An effect still loading starts once it has loaded.
        effect->play();
    }

private:
    QHash<QString, QSoundEffect*> m_effects;
    bool m_toldSilent = false;
};

} // namespace

SoundPlayer& SoundPlayer::system()
{
    // Never destroyed: effects must not outlive the audio backend at exit.
    static auto* player = new SoundEffectPlayer;
    return *player;
}

bool SoundPlayer::hasTone(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(tonePath(name));
}

} // namespace qv::platform
