// A process of the look sync test, started in the test's data folder on its
// session bus:
//   look_sync_peer choose   as the agent: light glass tint, then the Ocean theme
//   look_sync_peer watch    as the settings process: prints "ready", then what
//                           its store announced once the theme changed, and
//                           what its own next choice announced.
#include "look/ThemeStore.h"
#include "settings/AppRole.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs the event loop for `ms` milliseconds or until `done` holds.
void spin(int ms, const std::function<bool()>& done = {})
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    if (done) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
    }
    timeout.start(ms);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);

    if (mode == QLatin1String("choose")) {
        qv::AppRoles::setCurrent(qv::AppRole::Agent);
        qv::ThemeStore store;
        store.setGlassTint(qv::GlassTint::light);
        store.selectPalette(QStringLiteral("ocean"));
        spin(200); // let the notice leave before the process does
        qv::Preferences::standard().sync();
        say(QStringLiteral("selected ") + store.current().id);
        return 0;
    }
    if (mode != QLatin1String("watch"))
        return 2;

    qv::AppRoles::setCurrent(qv::AppRole::Settings);
    qv::ThemeStore store;
    QStringList announced;
    auto hook = [&](auto signal, const char* name) {
        QObject::connect(&store, signal, &store, [&announced, name] { announced << QLatin1String(name); });
    };
    hook(&qv::ThemeStore::currentChanged, "current");
    hook(&qv::ThemeStore::glassStrengthChanged, "glassStrength");
    hook(&qv::ThemeStore::tileCornerChanged, "tileCorner");
    hook(&qv::ThemeStore::glassClearChanged, "glassClear");
    hook(&qv::ThemeStore::glassLiquidChanged, "glassLiquid");
    hook(&qv::ThemeStore::glassTintChanged, "glassTint");
    hook(&qv::ThemeStore::uniformColorsChanged, "uniformColors");
    hook(&qv::ThemeStore::exactColorsChanged, "exactColors");
    hook(&qv::ThemeStore::outlineWidthChanged, "outlineWidth");
    hook(&qv::ThemeStore::outlineColorChanged, "outlineColor");
    hook(&qv::ThemeStore::perDisplayChanged, "perDisplay");

    spin(100); // the bus subscription is in place before the test goes on
    say(QStringLiteral("ready"));
    spin(8000, [&] { return store.current().id != qv::Theme::defaultTheme().id; });
    spin(300); // anything announced late would show here
    say(QStringLiteral("reloaded ") + announced.join(QLatin1Char(',')) + QStringLiteral(" theme=") + store.current().id
        + QStringLiteral(" tint=") + qv::GlassTints::rawValue(store.glassTint()));
    announced.clear();

    store.selectPalette(QStringLiteral("forest"));
    spin(300);
    say(QStringLiteral("own ") + announced.join(QLatin1Char(',')));
    return 0;
}
