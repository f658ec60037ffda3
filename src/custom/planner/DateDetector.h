#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

// Finds the dates written in a text, in order of appearance, each with the
// characters it covers. The forms it knows:
//   ISO                 2026-03-01
//   dotted              1.3.2026, 1.3.26, 1.3.  (day first)
//   slashed             3/1/2026, 3/1/26, 3/1   (month first in the US region, else day first)
//   with a month name   1 March 2026, March 1, 2026, March 1st, 1. März 2026, 1 Mar
// Month names are English and German, written out or abbreviated, in any
// letter case. A form without a year takes the year of `today`; two-digit
// years are 20yy. Words without digits ("tomorrow", "friday") are no date.
class DateDetector {
public:
    struct Match {
        qsizetype start = 0;
        qsizetype length = 0;
        QDate date;
        bool operator==(const Match&) const = default;
    };

    explicit DateDetector(bool monthFirst = usRegion()) : m_monthFirst(monthFirst) {}

    QList<Match> matches(const QString& text, const QDate& today) const;

    // Whether the system region writes the month first (the US).
    static bool usRegion();

private:
    bool m_monthFirst;
};

} // namespace qv
