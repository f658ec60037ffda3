#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>

// Calendar files that cost a reader dearly, written by the checks and the
// benchmarks that need them (nothing of megabytes is kept in the sources).
namespace qv::test {

inline QByteArray icsStamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

inline QByteArray icsWrapped(const QByteArray& name, const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane tests//EN\r\nX-WR-CALNAME:" + name + "\r\n" + body
        + "END:VCALENDAR\r\n";
}

// 10,000 events, each every second from 400 days before `now` (about 1.2 MB).
inline QByteArray everySecondFile(const QDateTime& now, int events = 10000)
{
    QByteArray body;
    body.reserve(events * 120);
    for (int i = 0; i < events; ++i)
        body += "BEGIN:VEVENT\r\nUID:second-" + QByteArray::number(i) + "\r\nSUMMARY:Every second " + QByteArray::number(i)
            + "\r\nDTSTART:" + icsStamp(now.addDays(-400).addSecs(i)) + "\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    return icsWrapped("Seconds", body);
}

// One yearly event that lists every month, day, hour, minute and second.
inline QByteArray everyValueYearlyFile(const QDateTime& now)
{
    const auto list = [](int from, int to) {
        QByteArray out;
        for (int v = from; v <= to; ++v)
            out += (out.isEmpty() ? "" : ",") + QByteArray::number(v);
        return out;
    };
    const QByteArray rule = "FREQ=YEARLY;BYMONTH=" + list(1, 12) + ";BYMONTHDAY=" + list(1, 31) + ";BYHOUR=" + list(0, 23)
        + ";BYMINUTE=" + list(0, 59) + ";BYSECOND=" + list(0, 59);
    return icsWrapped("Yearly", "BEGIN:VEVENT\r\nUID:every-value\r\nSUMMARY:Every value\r\nDTSTART:"
                                    + icsStamp(now.addDays(-400)) + "\r\nRRULE:" + rule + "\r\nEND:VEVENT\r\n");
}

// About `bytes` of ordinary events over two years around `now`: meetings
// with a description and a place, every tenth a weekly or monthly series.
inline QByteArray ordinaryFile(const QDateTime& now, qint64 bytes, int seed = 0)
{
    QByteArray body;
    body.reserve(bytes + 4096);
    for (int i = 0; body.size() < bytes; ++i) {
        const int n = seed * 1000003 + i;
        const QDateTime start = now.addSecs(qint64((n * 7919) % (730 * 24)) * 3600 - 365LL * 86400);
        body += "BEGIN:VEVENT\r\nUID:ordinary-" + QByteArray::number(n) + "@example.org\r\nSUMMARY:Meeting " + QByteArray::number(n)
            + " about the quarterly plan\r\nDESCRIPTION:Agenda: figures\\, the plan for next quarter\\, any other business.\r\n"
              "LOCATION:Room " + QByteArray::number(n % 40) + "\r\nDTSTART:" + icsStamp(start) + "\r\nDTEND:" + icsStamp(start.addSecs(3600))
            + "\r\nDTSTAMP:" + icsStamp(now) + "\r\n";
        if (i % 20 == 0)
            body += "RRULE:FREQ=WEEKLY;COUNT=52\r\n";
        else if (i % 20 == 10)
            body += "RRULE:FREQ=MONTHLY;BYDAY=2TU;UNTIL=" + icsStamp(now.addDays(365)) + "\r\n";
        body += "END:VEVENT\r\n";
    }
    return icsWrapped("Ordinary " + QByteArray::number(seed), body);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace qv::test
