/*
 * Picks the shell that runs Terminal commands: forThisUser() gathers the account shell and $SHELL,
 * and chosen() takes the first one runnable() accepts, swapping it for /bin/sh when speaksSh()
 * does not know its file name.
 */
#include "services/terminal/TerminalShell.h"

#include <QFileInfo>
#include <QSet>

#include <pwd.h>
#include <unistd.h>

namespace qv::TerminalShell {

namespace {

bool runnable(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

bool speaksSh(const QString& shell)
{
    static const QSet<QString> family{
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("dash"),  QStringLiteral("ash"),
        QStringLiteral("ksh"),  QStringLiteral("ksh93"), QStringLiteral("mksh"), QStringLiteral("lksh"),
        QStringLiteral("pdksh"), QStringLiteral("oksh"), QStringLiteral("zsh"),  QStringLiteral("yash"),
        QStringLiteral("posh"), QStringLiteral("rbash"),
    };
    return family.contains(QFileInfo(shell).fileName());
}

QString chosen(const QString& accountShell, const QString& environmentShell)
{
    // The first runnable candidate settles it: with a runnable fish as the account shell the
    // answer is /bin/sh, and $SHELL is not asked, even if it names bash.
    for (const QString& candidate : {accountShell, environmentShell})
        if (runnable(candidate))
            return speaksSh(candidate) ? candidate : QStringLiteral("/bin/sh");
    return QStringLiteral("/bin/sh");
}

QString forThisUser()
{
    QString account;
    // Without an account entry `account` stays empty, which runnable() turns down.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell)
        account = QString::fromLocal8Bit(entry->pw_shell);
    return chosen(account, qEnvironmentVariable("SHELL"));
}

} // namespace qv::TerminalShell
