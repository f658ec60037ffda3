// The other process of the two-process tests: it keeps a grid file and the
// preferences in step over the bus, and reports what it reloads on stdout.
// Arguments: <notice namespace> <grid file> <preferences file>.
// Commands on stdin: "write-grid", "quit".
#include "settings/AppRole.h"
#include "settings/AppSettings.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"
#include "settings/ProcessBridge.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Stdout into a pipe is buffered in blocks, so without the flush the test would wait for a
    // line still held here.
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name and three arguments make four.
    if (args.size() != 4)
        return 2;
    // Set before sync.start(), which does nothing in the Single role.
    qv::AppRoles::setCurrent(qv::AppRole::Settings);
    qv::ProcessBridge bridge(args[1]);
    const QString gridPath = args[2];

    int gridReloads = 0;
    qv::FileSync grid(gridPath, qv::ProcessBridge::Channel::grid, true,
                      [&] { say(QStringLiteral("grid-reload %1").arg(++gridReloads)); }, bridge);

    qv::Preferences prefs(args[3]);
    qv::AppSettings settings(prefs, {});
    qv::PrefsSync sync(&prefs, &bridge);
    int prefsReloads = 0;
    sync.addReloader(&settings, [&] {
        // Reload first, so that the reported energy mode is the new one, as in "prefs-reload 1
        // saver".
        settings.reloadFromOtherProcess();
        say(QStringLiteral("prefs-reload %1 %2")
                .arg(++prefsReloads)
                .arg(qv::EnergyModes::rawValue(settings.energyMode())));
    });
    sync.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        // One byte stays free for the closing zero, so n is at most 255.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // Zero means that stdin was closed: the peer ends with the process that drives it, even
        // without "quit".
        if (n <= 0) {
            app.quit();
            return;
        }
        buffer[n] = 0;
        // One read may deliver several commands at once.
        const QStringList commands = QString::fromUtf8(buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& c : commands) {
            if (c == QLatin1String("write-grid")) {
                nlohmann::ordered_json doc = {{"writer", "peer"}};
                qv::JsonFile::writeAtomic(gridPath, doc);
                // Called once the new file is in place: it tells the other process, and the peer's
                // own notice then causes no reload here.
                grid.didWrite();
                say(QStringLiteral("wrote"));
            } else if (c == QLatin1String("quit")) {
                app.quit();
            }
        }
    });
    // Sent last, when both syncs and the command input are set up, so the test may write or send
    // commands from here on.
    say(QStringLiteral("ready"));
    return app.exec();
}
