#include "app/DesktopLaunch.h"
#include "app/Entry.h"
#include "app/EntryModes.h"
#include "app/Version.h"
#include "services/WeatherService.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"
#include "widgets/WidgetViews.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// While the application object connects to the window system, a platform
// that cannot start ends the process in one line instead of an abort; the
// platform's own warnings are held back and shown only when it does start.
QtMessageHandler g_previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> g_held;

void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs("quorvane: no display\n", stderr);
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        g_held.append({type, QByteArray(context.category), message});
        return;
    }
    g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvane %s (%s)\n", qv::AppVersion, qv::AppBuild);
            return 0;
        }
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qv::EntryDecision entry = qv::decideEntry(arguments);
    // Command-line modes draw off screen; only the live and panel captures need
    // a real window system.
    if (entry.mode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !entry.mode->needsWindowSystem)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop places its own windows, which only X11 (or XWayland) allows.
    if (!entry.mode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    g_previousHandler = qInstallMessageHandler(platformStartHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    for (const HeldMessage& held : std::as_const(g_held))
        qt_message_output(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category.constData()), held.text);
    g_held.clear();
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(qv::AppVersion));
    QApplication::setQuitOnLastWindowClosed(false);

    // A mode reads the user's preferences but never writes them.
    if (entry.mode)
        qv::Preferences::standard().setVolatileOverlay(true);

    // The interface language is settled before any text is looked up.
    qv::AppSettings::applyLanguagePreferenceAtStartup();
    qv::Localization::language(); // chosen once, here on the main thread

    if (const auto status = qv::Entry::runDecided(entry))
        return *status;

    QString problem;
    if (!qv::AppPaths::checkWritable(&problem))
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(problem));

    qv::Preferences& preferences = qv::Preferences::standard();
    qv::AppRoles::setCurrent(qv::AppRoles::fromArguments(
        QApplication::arguments(), preferences.boolValue(QStringLiteral("quorvane.agentMode"))));
    qv::registerBuiltInWidgetViews();
    qv::AppSettings settings;
    qv::AppSettings::checkAndRecordUpdateLaunch();
    qv::PrefsSync::shared().start();
    qv::WeatherService::shared(); // the one weather source; it fetches only when a view asks
    if (!preferences.lastError().isEmpty())
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(preferences.lastError()));

    std::optional<qv::DesktopLaunch> desktop;
    if (qv::AppRoles::current() != qv::AppRole::Settings)
        desktop.emplace(settings, QApplication::arguments());

    return app.exec();
}
