#include "platform/SoundPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcSound, "quorvane.platform.sound", QtInfoMsg)

QString tonePath(const QString& name) { return QStringLiteral(":/qv/sounds/%1.wav").arg(name); }

// Plays each tone on an effect of its own that goes once it has played.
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
        // A fresh effect for every play: a reused one skips some of its
        // repeats on the 6.4 sound backend.
        // Owned by the application, so one still playing at quit is gone
        // before the sound backend is torn down under it.
        auto* effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc") + tonePath(name)));
        effect->setVolume(1.0);
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        // An effect still loading starts once it has loaded.
        effect->play();
    }

private:
    bool m_toldSilent = false;
};

} // namespace

SoundPlayer& SoundPlayer::system()
{
    // Lives as long as the program.
    static auto* player = new SoundEffectPlayer;
    return *player;
}

bool SoundPlayer::silencedByEnvironment()
{
    return qgetenv("QVX_SILENT") == "1" || qgetenv("QVX_NO_KEYCHAIN") == "1";
}

bool SoundPlayer::hasTone(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(tonePath(name));
}

} // namespace qv::platform
