// Plays one widget sound through the application's player and exits once it
// has had time to sound. Usage: play_tone NAME
#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    qv::platform::SoundPlayer::system().play(QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    return app.exec();
}
