/*
 * Finds the desktop's text/calendar handler and runs it with a day on its command line, or plainly
 * where that is not possible. The opener itself touches neither desktop nor processes: it asks the
 * handler function for an entry and passes program and arguments to the runner. The runner's exit
 * report drives the fallback from the day run to the plain one.
 */
#include "platform/CalendarDayOpener.h"

#include "platform/DefaultApplication.h"

#include <QHash>
#include <QProcess>

namespace qv::platform {

CalendarDayOpener::CalendarDayOpener(Handler handler, Runner runner)
    : m_handler(std::move(handler))
    , m_runner(std::move(runner))
{
}

CalendarDayOpener& CalendarDayOpener::shared()
{
    static CalendarDayOpener opener(
        []() -> std::optional<DesktopEntries::Entry> {
            const auto id = DefaultApplication::forType(QStringLiteral("text/calendar"));
            return id ? DesktopEntries().entry(*id) : std::nullopt;
        },
        [](const QString& program, const QStringList& arguments, std::function<void(std::optional<int>)> finished) {
            // Never deleted while it runs: the calendar application stays
            // open when this program quits (a QProcess would end it).
            auto* process = new QProcess;
            process->setProgram(program);
            process->setArguments(arguments);
            // Qt's default pipes would collect unread output here and break once this program
            // quits while the application stays open.
            process->setStandardInputFile(QProcess::nullDevice());
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
            // Both connections below share this one callback; whichever reports first empties it,
            // so it runs at most once.
            auto done = std::make_shared<std::function<void(std::optional<int>)>>(std::move(finished));
            QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
                if (*done)
                    (*done)(status == QProcess::NormalExit ? std::optional<int>(code) : std::optional<int>(-1));
                *done = nullptr;
                process->deleteLater();
            });
            QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
                // A crash also emits finished, which reports it as -1; only a failed start never
                // gets there, so it is reported and cleaned up here.
                if (error != QProcess::FailedToStart)
                    return;
                if (*done)
                    (*done)(std::nullopt);
                *done = nullptr;
                process->deleteLater();
            });
            process->start();
        });
    return opener;
}

std::optional<QStringList> CalendarDayOpener::dayArguments(const QString& desktopId, const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    // Only applications known to take a day on their command line.
    static const QHash<QString, QString> dateOption = {
        {QStringLiteral("org.gnome.Calendar"), QStringLiteral("--date")},
        {QStringLiteral("gnome-calendar"), QStringLiteral("--date")},
    };
    const auto it = dateOption.constFind(desktopId);
    if (it == dateOption.constEnd())
        return std::nullopt;
    // For gnome-calendar and 5 March 2024 this gives "--date", "2024-03-05".
    return QStringList{*it, day.toString(Qt::ISODate)};
}

void CalendarDayOpener::open(const QDate& day)
{
    const auto entry = m_handler ? m_handler() : std::nullopt;
    if (!entry)
        return;
    const auto extra = dayArguments(entry->id, day);
    const auto base = DesktopEntries::execArguments(*entry);
    // An invalid day also ends here, and opens the application without one.
    if (!extra || !base || base->isEmpty()) {
        openApp();
        return;
    }
    m_runner(base->first(), base->mid(1) + *extra, [this](std::optional<int> code) {
        // No code means it never started; -1 after a crash counts as a failed run too.
        if (!code || *code != 0)
            openApp();
    });
}

void CalendarDayOpener::openApp()
{
    const auto entry = m_handler ? m_handler() : std::nullopt;
    if (!entry)
        return;
    const auto base = DesktopEntries::execArguments(*entry);
    if (!base || base->isEmpty())
        return;
    // The result is ignored, so a failing plain start is not tried again.
    m_runner(base->first(), base->mid(1), [](std::optional<int>) {});
}

} // namespace qv::platform
