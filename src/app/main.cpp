#include "app/Version.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvane %s (%s)\n", qv::AppVersion, qv::AppBuild);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(qv::AppVersion));
    QApplication::setQuitOnLastWindowClosed(false);
    qv::Preferences::standard();
    return app.exec();
}
