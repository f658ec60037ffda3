/*
 * Builds and runs the systemd command lines that put a program into a named scope and later kill
 * what is in it. A caller checks available(), takes a name from newUnit(), starts the line from
 * wrapped() and keeps the name for kill(). That name is the sole link between start and kill, as
 * no state about units is held here.
 */
#include "platform/UserScope.h"

#include "platform/SecureRandom.h"
#include "platform/WidgetStatusCommand.h"

#include <QFileInfo>
#include <QMap>

namespace qv::platform::UserScope {

namespace {

QString systemdTool(const char* name)
{
    // Fixed folders instead of PATH, so the environment cannot choose which binary runs; the first
    // executable match wins.
    for (const char* folder : {"/usr/bin/", "/bin/"}) {
        const QString path = QLatin1String(folder) + QLatin1String(name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// What systemd-run and systemctl need to find the user manager.
QMap<QString, QString> managerEnvironment()
{
    QMap<QString, QString> out;
    for (const char* name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "HOME"})
        if (qEnvironmentVariableIsSet(name))
            out.insert(QLatin1String(name), qEnvironmentVariable(name));
    return out;
}

bool probe()
{
    if (qgetenv("QVX_NO_USER_SCOPE") == "1")
        return false;
    const QString run = systemdTool("systemd-run");
    if (run.isEmpty() || systemdTool("systemctl").isEmpty() || !QFileInfo(QStringLiteral("/bin/true")).isExecutable())
        return false;
    // With --scope, systemd-run runs the program itself and passes on its exit status, so 0 shows
    // that the scope was made and /bin/true ran in it.
    const auto result = WidgetStatusCommand::run(
        run, {QStringLiteral("--user"), QStringLiteral("--scope"), QStringLiteral("--quiet"), QStringLiteral("--collect"),
              QStringLiteral("--"), QStringLiteral("/bin/true")},
        managerEnvironment(), 4096, 3);
    return result.status == 0 && !result.incomplete;
}

} // namespace

bool available()
{
    // The first call may block while the probe runs; later ones return the stored answer, even if
    // the user manager has since come or gone.
    static const bool answers = probe();
    return answers;
}

QString newUnit()
{
    quint64 word = 0;
    SecureRandom::fill(&word, sizeof word);
    // Padded to 16 hex digits, so 0xab gives "00000000000000ab" and all names are equally long.
    return QStringLiteral("quorvane-run-%1.scope").arg(word, 16, 16, QLatin1Char('0'));
}

QStringList wrapped(const QString& unit, const QString& executable, const QStringList& arguments)
{
    // "--" ends systemd-run's own options, so neither the executable nor its arguments are taken
    // for one. The first element is empty if systemd-run is not found.
    QStringList out{systemdTool("systemd-run"),   QStringLiteral("--user"),    QStringLiteral("--scope"),
                    QStringLiteral("--quiet"),    QStringLiteral("--collect"), QStringLiteral("--unit=") + unit,
                    QStringLiteral("--"),         executable};
    out += arguments;
    return out;
}

void kill(const QString& unit)
{
    const QString systemctl = systemdTool("systemctl");
    if (unit.isEmpty() || systemctl.isEmpty())
        return;
    WidgetStatusCommand::run(systemctl,
                             {QStringLiteral("--user"), QStringLiteral("kill"), QStringLiteral("--signal=SIGKILL"),
                              QStringLiteral("--"), unit},
                             managerEnvironment(), 4096, 3);
}

} // namespace qv::platform::UserScope
