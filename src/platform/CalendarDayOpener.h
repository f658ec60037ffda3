#pragma once

#include "platform/DesktopEntries.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::platform {

// Opens the desktop's calendar application (the default handler of
// text/calendar), at a day where the application takes one on its command
// line. Programs start from their entry's Exec line as an argument list,
// never through a shell.
class CalendarDayOpener {
public:
    // Starts a program; `finished` gets its exit code on the main thread, or
    // none when it could not be started.
    using Runner = std::function<void(const QString& program, const QStringList& arguments,
                                      std::function<void(std::optional<int>)> finished)>;
    // The handler's entry, or none when the desktop has no calendar application.
    using Handler = std::function<std::optional<DesktopEntries::Entry>()>;

    CalendarDayOpener(Handler handler, Runner runner);
    // The desktop's handler, started as a child that outlives this program.
    static CalendarDayOpener& shared();

    // The handler at that day; without a way to pass a day (or when that
    // run fails) the handler alone. Returns at once.
    void open(const QDate& day);
    // The handler alone; nothing when there is none.
    void openApp();

    // What a handler is given to show a day: none for handlers that take none.
    static std::optional<QStringList> dayArguments(const QString& desktopId, const QDate& day);

private:
    Handler m_handler;
    Runner m_runner;
};

} // namespace qv::platform
