// Drives the application's secret store from the command line for the
// keyring session test. Usage:
//   secret_probe set ACCOUNT VALUE   prints "stored" or "failed" (exit 0 / 1); through setLater
//   secret_probe get ACCOUNT         prints "value=TEXT" or "none"
//   secret_probe remove ACCOUNT      prints "removed"
//   secret_probe mode                prints "memory" or "service"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <cstdio>

using namespace qv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString verb = args.value(0);
    if (verb == QLatin1String("mode") && args.size() == 1) {
        std::puts(SecretStore::inMemory() ? "memory" : "service");
        return 0;
    }
    if (verb == QLatin1String("set") && args.size() == 3) {
        int status = 1;
        SecretStore::setLater(&app, args[2], args[1], [&](bool stored) {
            std::puts(stored ? "stored" : "failed");
            status = stored ? 0 : 1;
            app.quit();
        });
        app.exec();
        return status;
    }
    if (verb == QLatin1String("get") && args.size() == 2) {
        const auto value = SecretStore::get(args[1]);
        std::puts(value ? ("value=" + value->toUtf8()).constData() : "none");
        return 0;
    }
    if (verb == QLatin1String("remove") && args.size() == 2) {
        SecretStore::remove(args[1]);
        std::puts("removed");
        return 0;
    }
    std::fputs("usage: secret_probe set ACCOUNT VALUE | get ACCOUNT | remove ACCOUNT | mode\n", stderr);
    return 2;
}
