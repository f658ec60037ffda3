#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace qv::platform {

class FileWatch;

// A date or date-time as an iCalendar file writes it: a DATE value has no
// time; a DATE-TIME is in UTC ("Z"), in the zone its TZID names, or floating.
struct ICalendarTime {
    QDate date;
    std::optional<QTime> time; // absent: a DATE value
    bool utc = false;
    QString tzid; // as written; empty for UTC and floating times

    bool isDate() const { return !time.has_value(); }
    bool isValid() const { return date.isValid(); }
    // The zone the time is read in: UTC, the zone its TZID names (an IANA id,
    // also behind a path prefix, or a Windows zone name), else the system zone.
    // A TZID the system does not know is floating, as if it were absent.
    QTimeZone zone() const;
    // The moment: a DATE is the start of that day in the system zone.
    QDateTime toDateTime() const;

    bool operator==(const ICalendarTime&) const = default;
};

enum class ICalendarKind { Event = 1, Todo = 2 };
Q_DECLARE_FLAGS(ICalendarKinds, ICalendarKind)

// One VEVENT or VTODO as read, before any recurrence is expanded. Text values
// are unescaped and may hold anything: they are outside input.
struct ICalendarComponent {
    ICalendarKind kind = ICalendarKind::Event;
    QString uid;
    QString summary; // empty when the file has none
    QString description;
    QString location;
    QString status; // upper case as written ("CONFIRMED", "CANCELLED", "COMPLETED", ...), or empty
    std::optional<ICalendarTime> start; // DTSTART
    std::optional<ICalendarTime> end;   // DTEND
    std::optional<ICalendarTime> due;   // DUE
    std::optional<qint64> durationSeconds; // DURATION
    std::optional<ICalendarTime> recurrenceId; // this component replaces that instance of its series
    std::optional<QDateTime> completed;    // COMPLETED
    std::optional<QDateTime> lastModified; // LAST-MODIFIED
    int priority = 0; // 0 undefined, 1 highest … 9 lowest
    QString rrule;    // the first RRULE as written, or empty
    QList<ICalendarTime> exdates;
    QList<ICalendarTime> rdates;

    bool recurs() const { return !rrule.isEmpty() || !rdates.isEmpty(); }
    bool operator==(const ICalendarComponent&) const = default;
};

// One instance of an event inside a window of time.
struct ICalendarOccurrence {
    int component = -1; // index into the document's components
    QDateTime start;
    QDateTime end; // never before start
    bool allDay = false;
    // Empty for an event that does not recur; else which instance of the series
    // this is (its original start), unique within the series.
    QString recurrenceKey;

    bool operator==(const ICalendarOccurrence&) const = default;
};

// What one reading may spend, over every file it reads and every series it
// expands: instances produced and CPU time of the reading thread. A raised
// `cancel` flag, or the program quitting, stops it at the next step. Used on
// one thread.
class ICalendarBudget {
public:
    static constexpr qint64 defaultInstances = 20000;
    static constexpr qint64 defaultCpuMs = 1500;

    explicit ICalendarBudget(qint64 instances = defaultInstances, qint64 cpuMs = defaultCpuMs,
                             std::shared_ptr<const std::atomic_bool> cancel = {});

    // One step of work; false once the time is spent or the reading cancelled.
    bool step();
    // One instance produced; false when none is left. A single event's
    // instance may pass the share of its file (it costs no walk).
    bool take(bool withinShare = true);
    bool spent() const { return m_spent; }
    bool cancelled() const { return m_cancelled; }
    qint64 instancesLeft() const { return m_shareLeft >= 0 ? std::min(m_shareLeft, m_instancesLeft) : m_instancesLeft; }
    // At most `instances` of what is left go to what is read next (one file
    // of several); a negative number lifts the share.
    void setShare(qint64 instances) { m_shareLeft = instances; }
    qint64 cpuMsUsed() const;

    // A series whose instances in the window were not all produced.
    void noteUnexpanded() { ++m_unexpanded; }
    int unexpanded() const { return m_unexpanded; }

private:
    bool check();

    qint64 m_instancesLeft;
    qint64 m_shareLeft = -1;
    qint64 m_cpuLimitNs;
    qint64 m_cpuStartNs;
    std::shared_ptr<const std::atomic_bool> m_cancel;
    int m_steps = 0;
    int m_unexpanded = 0;
    bool m_spent = false;
    bool m_cancelled = false;
};

// One iCalendar file (or text): a calendar or a list, and its components.
struct ICalendarDocument {
    QString id;    // the file's name without ".ics"
    QString title; // NAME, else X-WR-CALNAME, else the id
    std::optional<QColor> color; // COLOR (a CSS name or #rrggbb), else X-APPLE-CALENDAR-COLOR
    std::vector<ICalendarComponent> components; // in file order

    // Parses iCalendar text; components of other kinds are left out. Damaged
    // text gives what could be read (possibly nothing), never an error; text
    // fields are cut to their caps. With a budget, a parse it cannot pay for
    // gives nothing and `complete` false.
    static ICalendarDocument parse(const QByteArray& text, ICalendarKinds kinds, const QString& id = {},
                                   ICalendarBudget* budget = nullptr);
    bool complete = true;

    static constexpr int maxTitleChars = 512;  // SUMMARY, LOCATION, NAME
    static constexpr int maxTextChars = 8192;  // DESCRIPTION
    static constexpr int maxUidChars = 1024;
    static constexpr int maxDatesPerComponent = 1000; // EXDATE, RDATE

    // The events that touch [from, to): recurrences expanded (RRULE, RDATE,
    // EXDATE; an instance replaced by a RECURRENCE-ID component is that
    // component's), at most `maxPerEvent` instances of one event, sorted by
    // start with file order between equal starts. An end before the start
    // counts as the start; an event without an end lasts a day when it is a
    // DATE, else no time. A zero-length event touches the window when its
    // start lies in it. Rules are walked from the window on, not from their
    // start; the budget (a default one without) bounds the work, and every
    // series cut short by it or by `maxPerEvent` is noted there.
    static constexpr int maxInstancesPerEvent = 500;
    std::vector<ICalendarOccurrence> occurrences(const QDateTime& from, const QDateTime& to,
                                                 int maxPerEvent = maxInstancesPerEvent,
                                                 ICalendarBudget* budget = nullptr) const;

    // A stable id for an instance: the UID, with the instance's key when the
    // event recurs; without a UID a hash of `calendarKey`, start, end and title,
    // so that equal readings give equal ids.
    QString occurrenceId(const QString& calendarKey, const ICalendarOccurrence& occurrence) const;
};

// A folder of .ics files, one calendar or list per file. Only regular files
// are read: symbolic links and pipes are never opened or followed, and a
// file over the size cap is refused without being read. Reading may run on
// any thread.
class ICalendarFolder {
public:
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    static constexpr int maxFiles = 256;

    explicit ICalendarFolder(QString path);
    QString path() const { return m_path; }

    // The names of the regular ".ics" files, sorted; at most maxFiles.
    QStringList fileNames() const;

    // OverBudget: the reading's budget ran out (or it was cancelled) while
    // this file was parsed; nothing of it is kept.
    enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed, OverBudget };
    struct Read {
        ReadStatus status = ReadStatus::Failed;
        ICalendarDocument document;
    };
    Read read(const QString& fileName, ICalendarKinds kinds, ICalendarBudget* budget = nullptr) const;

    // Every file that reads, in name order; refused files are left out.
    std::vector<ICalendarDocument> readAll(ICalendarKinds kinds) const;

private:
    QString m_path;
};

// Tells when a calendar folder's files change: a file added, removed,
// renamed or rewritten. A folder that does not exist yet is watched for
// through its nearest existing parent. Bursts of changes are reported once,
// shortly after they end.
class ICalendarFolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit ICalendarFolderWatcher(QString path, QObject* parent = nullptr, int settleMs = 150);

Q_SIGNALS:
    void changed();

private:
    void rearm();
    void noticed();

    QString m_path;
    FileWatch* m_watcher;
    QTimer* m_settle;
    bool m_folderSeen = false;
};

} // namespace qv::platform

Q_DECLARE_OPERATORS_FOR_FLAGS(qv::platform::ICalendarKinds)
