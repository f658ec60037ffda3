// The other process of the two-process layout test: it holds the standard
// profile and rule stores and reports on stdout what it reloads.
// Argument: the role ("agent", "settings" or "single"). Commands on stdin:
// "create-profile", "add-rule", "quit".
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "settings/AppRole.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // A stdout that is a pipe is block buffered, so without the flush a waiting parent would see
    // no line until the buffer filled or the process ended.
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString role = app.arguments().value(1);
    // Anything but the two names gives Single, a missing argument too: value(1) is then an empty
    // string.
    qv::AppRoles::setCurrent(role == "agent" ? qv::AppRole::Agent
                             : role == "settings" ? qv::AppRole::Settings
                                                  : qv::AppRole::Single);
    const QList<qv::LayoutDisplay> displays = {
        {"A", "A", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    qv::LayoutProfileStore profiles(std::nullopt, qv::GridLayout{}, displays);
    qv::SmartLayoutRuleStore rules;
    // These fire for the peer's own changes as well as for reloads, so one line per change is the
    // sign that no reload followed.
    QObject::connect(&profiles, &qv::LayoutProfileStore::profilesChanged,
                     [&] { say(QStringLiteral("profiles %1").arg(profiles.profiles().size())); });
    QObject::connect(&rules, &qv::SmartLayoutRuleStore::rulesChanged,
                     [&] { say(QStringLiteral("rules %1").arg(rules.rules().size())); });

    // The notifier lets the event loop wait on stdin, where a blocking read would hold up the bus
    // notices.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // Zero means the parent closed its end. Without quitting, the notifier would go on firing
        // at the end of the input.
        if (n <= 0) {
            app.quit();
            return;
        }
        // The newline that ends a command leaves an empty last piece, which matches nothing.
        for (const QByteArray& command : QByteArray(buffer, int(n)).split('\n')) {
            if (command == "create-profile")
                profiles.createProfile(QStringLiteral("From peer"), qv::GridLayout{}, displays);
            else if (command == "add-rule")
                rules.add(qv::SmartLayoutRule::make(QUuid::createUuid(), "peer", profiles.activeProfileID(), true,
                                                    qv::SmartLayoutRule::Trigger::power, 0, 0));
            else if (command == "quit")
                app.quit();
        }
    });
    // Said only once the stores and connections exist, so a parent that waits for it misses no
    // report.
    say(QStringLiteral("ready"));
    return app.exec();
}
