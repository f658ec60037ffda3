#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>

namespace qv::test {

// The calendar file of the folder checks, around `now`: "Budget review" in
// an hour, an all-day event tomorrow, a weekly event begun 10 days ago eight
// times, and an event 20 days ago. The upcoming window holds 8 of them.
inline bool writeWorkCalendar(const QString& path, const QDateTime& now)
{
    const auto stamp = [](const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); };
    const QDate tomorrow = now.toLocalTime().date().addDays(1);
    const QString text = QStringLiteral(
                             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane tests//EN\r\nX-WR-CALNAME:Work\r\n"
                             "BEGIN:VEVENT\r\nUID:budget\r\nSUMMARY:Budget review\r\nDTSTART:%1\r\nDTEND:%2\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:offsite\r\nSUMMARY:Offsite\r\nDTSTART;VALUE=DATE:%3\r\nDTEND;VALUE=DATE:%4\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly sync\r\nDTSTART:%5\r\nDTEND:%6\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:old\r\nSUMMARY:Old review\r\nDTSTART:%7\r\nDTEND:%8\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n")
                             .arg(stamp(now.addSecs(3600)), stamp(now.addSecs(7200)), tomorrow.toString(QStringLiteral("yyyyMMdd")),
                                  tomorrow.addDays(1).toString(QStringLiteral("yyyyMMdd")), stamp(now.addDays(-10)),
                                  stamp(now.addDays(-10).addSecs(1800)), stamp(now.addDays(-20)), stamp(now.addDays(-20).addSecs(1800)));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(text.toUtf8()) > 0;
}

} // namespace qv::test
