/*
 * Brings the taskbar entry in line with the hideDockIcon wish by comparing two readings, the
 * application's policy and the windows' policy, and requesting a change when one disagrees. apply
 * does this once; keepChecking schedules checkOnce, which calls apply again and turns the outcome
 * into a log line. The policies themselves live in the shared TaskbarPresence.
 */
#include "DockPolicy.h"

#include "platform/TaskbarPresence.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace qv {

using platform::TaskbarPresence;

QString DockPolicy::stepName(Step step)
{
    switch (step) {
    case Step::set:
        return QStringLiteral("set");
    case Step::force:
        return QStringLiteral("force");
    case Step::none:
        break;
    }
    return QStringLiteral("none");
}

bool DockPolicy::apply(bool hideDockIcon, bool activateAfterChange)
{
    TaskbarPresence& presence = TaskbarPresence::shared();
    const auto wanted = hideDockIcon ? TaskbarPresence::Policy::accessory : TaskbarPresence::Policy::regular;
    // With both readings right this returns before any request, so activateAfterChange has no
    // effect in that case.
    if (presence.applicationPolicy() == wanted) {
        if (presence.windowPolicy() == wanted)
            return true;
        // Go through the opposite policy so the request below is a real change.
        presence.request(hideDockIcon ? TaskbarPresence::Policy::regular : TaskbarPresence::Policy::accessory);
    }
    if (!presence.request(wanted))
        return false;
    if (activateAfterChange)
        presence.activate();
    return presence.applicationPolicy() == wanted;
}

QList<int> DockPolicy::checkDelaysMs()
{
    return {600, 2000, 5000};
}

QString DockPolicy::checkOnce(bool hidden, double delaySeconds)
{
    TaskbarPresence& presence = TaskbarPresence::shared();
    const auto wanted = hidden ? TaskbarPresence::Policy::accessory : TaskbarPresence::Policy::regular;
    const bool appAgrees = presence.applicationPolicy() == wanted;
    if (appAgrees && presence.windowPolicy() == wanted)
        return {};
    // Chosen before apply changes the readings: force when only the windows lag, set when the
    // application policy itself differs.
    const Step step = appAgrees ? Step::force : Step::set;
    const bool applied = apply(hidden, false);
    QString delay = QString::number(delaySeconds, 'f', 3);
    // Strips zeros but keeps one decimal: 0.6 starts as 0.600 and ends as 0.6; 2 starts as 2.000
    // and ends as 2.0.
    while (delay.endsWith(QLatin1Char('0')) && !delay.endsWith(QLatin1String(".0")))
        delay.chop(1);
    return QStringLiteral("Dock policy after %1 s: %2 -> %3")
        .arg(delay, stepName(step), applied ? QStringLiteral("applied") : QStringLiteral("refused"));
}

void DockPolicy::keepChecking(std::function<bool()> hidden, std::function<void(const QString&)> log, QObject* context)
{
    QPointer<QObject> guard(context);
    // A null guard could mean that no context was given or that it was destroyed; this flag tells
    // the two apart.
    const bool guarded = context != nullptr;
    for (int ms : checkDelaysMs()) {
        QTimer::singleShot(ms, Qt::PreciseTimer, qApp, [=] {
            if (guarded && !guard)
                return;
            const QString line = checkOnce(hidden ? hidden() : false, ms / 1000.0);
            if (!line.isEmpty() && log)
                log(line);
        });
    }
}

bool DockPolicy::isPinned(const QString& executablePath)
{
    Q_UNUSED(executablePath);
    return false;
}

} // namespace qv
