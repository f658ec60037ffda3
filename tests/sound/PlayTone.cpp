// Plays one widget sound through the application's player and exits once it
// has sounded: the player's tone is done (played, or failed) and the
// tone's time has passed. A loaded machine may take seconds to load the tone
// and reach the sound server; quitting before then cut the sound off, or
// tore the sound server's connection down while it was still being made.
// Usage: play_tone NAME
#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    qv::platform::SoundPlayer::system().play(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer since;
    since.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        const bool sounding = qv::platform::SoundPlayer::system().isSounding();
        if ((!sounding && since.elapsed() >= 1500) || since.elapsed() >= 15000)
            app.quit();
    });
    look.start(50);
    return app.exec();
}
