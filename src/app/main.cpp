#include "app/AppDelegate.h"
#include "app/BusyHook.h"
#include "app/CustomWidgetsSetup.h"
#include "custom/view/CustomWidgetViews.h"
#include "app/Entry.h"
#include "app/EntryModes.h"
#include "app/PresetArtRenderer.h"
#include "app/LaunchHandoff.h"
#include "app/TerminationSignals.h"
#include "app/Usage.h"
#include "app/Version.h"
#include "custom/importer/CustomSymbols.h"
#include "kit/SymbolLibrary.h"
#include "platform/MallocSettings.h"
#include "platform/PaintThreads.h"
#include "services/agentlink/AgentMode.h"
#include "services/shortcuts/ShortcutActions.h"
#include "services/weather/WeatherServiceSource.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/BadgePictures.h"
#include "widgets/WidgetViews.h"
#include "widgets/web/engine/WebEngine.h"
#include "desktop/DesktopPorts.h"
#include "desktop/LaunchDrawnMark.h"
#include "host/AccessibleControls.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// While the application object connects to the window system, a platform
// that cannot start ends the process in one line instead of an abort; the
// platform's own warnings are held back and shown only when it does start.
QtMessageHandler g_previousHandler = nullptr;
const qv::ModeRequest* g_mode = nullptr; // the decided mode, while the platform starts
bool g_glOff = false; // the connection's GL turned off on purpose: its warning is no news
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> g_held;

void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // A mode that needed the display says so in its own result line.
        if (g_mode)
            std::_Exit(qv::Entry::refuse(*g_mode, QStringLiteral("no display")));
        std::fputs("quorvane: no display\n", stderr);
        std::_Exit(1);
    }
    if (g_glOff && message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")))
        return;
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        g_held.append({type, QByteArray(context.category), message});
        return;
    }
    g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qv::platform::MallocSettings::apply(); // before any thread starts
    // The usage, whatever else was asked: nothing starts, no display needed.
    if (qv::Usage::asked(argc, argv))
        return qv::Usage::print();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvane %s (%s)\n", qv::AppVersion, qv::AppBuild);
            return 0;
        }
    }
    qv::LaunchDrawnMark::step("main");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qv::EntryDecision entry = qv::decideEntry(arguments);
    // An option the program does not know, or a mode without its arguments,
    // starts nothing.
    if (const auto refusal = qv::Usage::refusal(arguments, entry)) {
        std::fputs(refusal->c_str(), stderr);
        return 2;
    }
    // Imported widgets name only symbols this build can draw.
    qv::CustomSymbols::setExists(&qv::SymbolLibrary::isNamed);
    // Command-line modes draw off screen; only the panel capture needs a real
    // window system.
    if (entry.mode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !entry.mode->needsWindowSystem)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop places its own windows, which only X11 (or XWayland) allows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // A mode that needs the display fails in its own result line without one,
    // before the platform could end the process.
    if (entry.mode && entry.mode->needsWindowSystem && qgetenv("QT_QPA_PLATFORM").startsWith("xcb")
        && qEnvironmentVariableIsEmpty("DISPLAY"))
        return qv::Entry::refuse(*entry.mode, QStringLiteral("no display"));

    // One of the pair reaches the other only over the session bus: without
    // one named, it ends here, before the application object could start a
    // bus of its own for the display.
    if (!entry.mode && qv::LaunchHandoff::checkBusAddress(arguments) == qv::LaunchHandoff::Outcome::noBus) {
        std::fputs("quorvane: no session bus\n", stderr);
        return 1;
    }

    // Each mode gets the application object it needs: a report that draws
    // nothing starts without window system and fonts, one that reads the
    // screens without widgets.
    using App = qv::Entry::Application;
    const App kind = entry.mode ? qv::Entry::applicationFor(*entry.mode) : App::widgets;
    const bool core = kind == App::core;
    g_mode = entry.mode ? &*entry.mode : nullptr;
    g_previousHandler = qInstallMessageHandler(platformStartHandler);
    std::unique_ptr<QCoreApplication> app;
    qv::PaintThreads::prepare();
    // Before the application object: its first answer to a screen reader
    // already leaves the hidden holders out.
    qv::accessible::installApplication();
    g_glOff = !core && qv::WebEngine::prepareStart();
    if (core)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else if (kind == App::gui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    qv::LaunchDrawnMark::step("application");
    g_mode = nullptr;
    for (const HeldMessage& held : std::as_const(g_held))
        qt_message_output(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category.constData()), held.text);
    g_held.clear();
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(qv::AppVersion));
    if (!core)
        QGuiApplication::setQuitOnLastWindowClosed(false);
    qv::PaintThreads::bound();
    qv::WebEngine::started();

    // A mode reads the user's preferences but never writes them, and its
    // standard error carries its own lines, not the components' debug notes
    // (QT_LOGGING_RULES still turns them on).
    if (entry.mode) {
        qv::Preferences::standard().setVolatileOverlay(true);
        // A captured desktop's live weather tile notes only what fails, and its
        // panels keep their notes on what they draw behind the glass.
        // The web engine's start-up note is no line of the mode's.
        QLoggingCategory::setFilterRules(QStringLiteral(
            "quorvane.*.debug=false\nquorvane.weather.info=false\nquorvane.desktop.info=false\nqt.webenginecontext.info=false"));
    }

    // The interface language is settled before any text is looked up.
    qv::AppSettings::applyLanguagePreferenceAtStartup();
    qv::Localization::language(); // chosen once, here on the main thread

    // Custom kinds' tiles, for the desktop and the modes alike.
    qv::CustomWidgetViews::install();
    // Modes draw custom kinds as the desktop does, from the stored file.
    if (entry.mode)
        qv::CustomWidgetsSetup::installForModes();
    if (const auto status = qv::Entry::runDecided(entry))
        return *status;

    QString problem;
    if (!qv::AppPaths::checkWritable(&problem))
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(problem));

    qv::LaunchDrawnMark::step("modes");
    qv::Preferences& preferences = qv::Preferences::standard();
    const QStringList launchArguments = QApplication::arguments();
    qv::AppRoles::setCurrent(qv::AppRoles::fromArguments(launchArguments, qv::AgentMode::isEnabled(preferences)));
    // One process per role: a later launch hands over to the running one.
    switch (qv::LaunchHandoff::claimOrHandOver(qv::AppRoles::current(), launchArguments)) {
    case qv::LaunchHandoff::Outcome::handedOver:
        std::fputs("quorvane: handed to the running instance\n", stderr);
        return 0;
    case qv::LaunchHandoff::Outcome::stop:
        return 0;
    case qv::LaunchHandoff::Outcome::failed:
        std::fputs("quorvane: the running instance did not answer\n", stderr);
        return 1;
    case qv::LaunchHandoff::Outcome::noBus:
        std::fputs("quorvane: no session bus\n", stderr);
        return 1;
    case qv::LaunchHandoff::Outcome::proceed:
        break;
    }
    qv::LaunchDrawnMark::step("handoff");
    qv::registerBuiltInWidgetViews();
    qv::installDesktopPorts();
    qv::PresetArtRenderer::installForApplication();
    qv::WebEngine::installPanes();
    qv::BadgePictures::install();
    qv::TerminationSignals::install();
    qv::BusyHook::installIfAsked();
    qv::LaunchDrawnMark::step("installed");
    qv::AppDelegate delegate(launchArguments);
    qv::LaunchDrawnMark::step("delegate");
    qv::ShortcutActions::shared().weather = &qv::WeatherServiceSource::shared(); // fetches only when asked
    delegate.applicationDidFinishLaunching();
    QObject::connect(app.get(), &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    if (qv::AppRoles::current() != qv::AppRole::Settings)
        if (const QStringList items = qv::LaunchHandoff::openedItems(launchArguments); !items.isEmpty())
            delegate.open(items);
    if (!preferences.lastError().isEmpty())
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(preferences.lastError()));

    qv::LaunchDrawnMark::step("loop");
    return app->exec();
}
