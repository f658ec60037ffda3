/*
 * Decides whether a launch becomes the running process for its role or passes its request to the
 * one that already is. checkBusAddress only tests whether a bus address is known, while
 * claimOrHandOver tries to own the role's name and, when it is taken, calls the owner over the
 * bus. Both return an Outcome and leave acting on it to the caller.
 */
#include "LaunchHandoff.h"

#include "platform/InstanceBus.h"
#include "services/agentlink/AgentLink.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace qv::LaunchHandoff {

namespace {
const QString kPath = QStringLiteral("/io/quorvane/Quorvane");
const QString kInterface = QStringLiteral("io.quorvane.Quorvane.Instance");
constexpr int kCallTimeoutMs = 5000;

bool isBoardPath(const QString& path) { return path.endsWith(QLatin1String(".qvnboard"), Qt::CaseInsensitive); }
} // namespace

QStringList openedItems(const QStringList& arguments)
{
    // Without a scheme the capture is empty, which is how plain paths and options are told from
    // URIs below.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    QStringList out;
    // Starts at 1 because the first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        const QString prefix = scheme.match(arg).captured(1).toLower();
        if (prefix == QLatin1String("quorvane")) {
            out << arg;
        } else if (prefix == QLatin1String("file")) {
            const QUrl url(arg);
            if (url.isValid() && url.isLocalFile() && isBoardPath(url.toLocalFile()))
                out << QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath()).toString(QUrl::FullyEncoded);
        } else if (prefix.isEmpty() && !arg.startsWith(QLatin1Char('-')) && isBoardPath(arg)) {
            out << QUrl::fromLocalFile(QFileInfo(arg).absoluteFilePath()).toString(QUrl::FullyEncoded);
        }
    }
    return out;
}

bool asksForWhatsNew(const QStringList& arguments)
{
    return arguments.contains(QLatin1String("--whats-new")) && !arguments.contains(QLatin1String("--new-user"));
}

bool startsOneOfThePair(const QStringList& arguments)
{
    return arguments.contains(QLatin1String("--settings")) || arguments.contains(QLatin1String("--agent"));
}

Outcome checkBusAddress(const QStringList& arguments)
{
    return startsOneOfThePair(arguments) && !platform::InstanceBus::addressKnown() ? Outcome::noBus : Outcome::proceed;
}

Outcome claimOrHandOver(AppRole role, const QStringList& arguments)
{
    const QString name = role == AppRole::Settings ? AgentLink::settingsBusName() : AgentLink::mainBusName();
    const bool asked = arguments.contains(QLatin1String(role == AppRole::Settings ? "--settings" : "--agent"));
    switch (platform::InstanceBus::claim(name)) {
    case platform::InstanceBus::Claim::Owned:
        return Outcome::proceed;
    case platform::InstanceBus::Claim::NoBus:
        // Without a bus, a process started as one of the pair cannot go on, but a single one can,
        // as can a role that no argument asked for.
        return role != AppRole::Single && asked ? Outcome::noBus : Outcome::proceed;
    case platform::InstanceBus::Claim::Taken:
        break;
    }
    if (role == AppRole::Agent && asked)
        return Outcome::stop;
    // A settings launch passes on no items, so it ends in ShowWhatsNew or Reopen.
    const QStringList items = role == AppRole::Settings ? QStringList() : openedItems(arguments);
    QString error;
    if (!items.isEmpty())
        error = platform::InstanceBus::call(name, kPath, kInterface, QStringLiteral("Open"), {items}, kCallTimeoutMs);
    // Each call is made only if the one before it succeeded. Links together with "--whats-new"
    // give Open, then ShowWhatsNew; links alone give just Open; Reopen is sent when there is
    // neither.
    if (error.isEmpty() && asksForWhatsNew(arguments))
        error = platform::InstanceBus::call(name, kPath, kInterface, QStringLiteral("ShowWhatsNew"), {}, kCallTimeoutMs);
    else if (error.isEmpty() && items.isEmpty())
        error = platform::InstanceBus::call(name, kPath, kInterface, QStringLiteral("Reopen"), {}, kCallTimeoutMs);
    return error.isEmpty() ? Outcome::handedOver : Outcome::failed;
}

} // namespace qv::LaunchHandoff
