#include "ICalendarFolder.h"

#include "MailboxFolder.h"
#include "platform/FileWatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <libical/ical.h>
#include <sys/stat.h>

namespace qv::platform {

namespace {

// libical keeps error state and zone caches in globals; one reader at a time.
QMutex& icalLock()
{
    static QMutex lock;
    return lock;
}

constexpr int maxComponents = 50000;
// Steps of one recurrence walk: bounds rules like FREQ=SECONDLY from long ago.
constexpr int maxRecurrenceSteps = 100000;

// The zone a TZID names, or an invalid zone when the system knows none.
QTimeZone resolveZone(const QString& tzid)
{
    // Only ids the system lists: Qt would read any word as a POSIX zone rule.
    const QByteArray raw = tzid.trimmed().toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(raw))
        return QTimeZone(raw);
    // Writers put a path before the IANA id ("/freeassociation.sourceforge.net/Europe/Berlin").
    for (qsizetype slash = raw.indexOf('/'); slash >= 0; slash = raw.indexOf('/', slash + 1)) {
        const QByteArray rest = raw.mid(slash + 1);
        if (!rest.isEmpty() && QTimeZone::isTimeZoneIdAvailable(rest))
            return QTimeZone(rest);
    }
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(raw);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    return {};
}

// Floating times follow the system zone of the moment, so it is never cached.
QTimeZone cachedZone(const QString& tzid)
{
    if (tzid.trimmed().isEmpty())
        return QTimeZone::systemTimeZone();
    static QMutex lock;
    static QHash<QString, QTimeZone> zones;
    QTimeZone zone;
    {
        QMutexLocker locker(&lock);
        const auto found = zones.constFind(tzid);
        if (found != zones.constEnd()) {
            zone = *found;
        } else {
            zone = resolveZone(tzid);
            if (zones.size() < 512)
                zones.insert(tzid, zone);
        }
    }
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString text(const char* raw) { return raw ? QString::fromUtf8(raw) : QString(); }

QString textOf(icalproperty* p)
{
    icalvalue* v = icalproperty_get_value(p);
    if (!v)
        return {};
    switch (icalvalue_isa(v)) {
    case ICAL_TEXT_VALUE:
        return text(icalvalue_get_text(v));
    case ICAL_X_VALUE:
        return text(icalvalue_get_x(v));
    default:
        return text(icalvalue_as_ical_string(v));
    }
}

std::optional<ICalendarTime> fromIcal(const icaltimetype& t, const QString& tzid)
{
    if (icaltime_is_null_time(t))
        return std::nullopt;
    ICalendarTime out;
    out.date = QDate(t.year, t.month, t.day);
    if (!out.date.isValid())
        return std::nullopt;
    if (!icaltime_is_date(t)) {
        out.time = QTime(std::clamp(t.hour, 0, 23), std::clamp(t.minute, 0, 59), std::clamp(t.second, 0, 59));
        out.utc = icaltime_is_utc(t);
        if (!out.utc)
            out.tzid = tzid;
    }
    return out;
}

QString tzidOf(icalproperty* p)
{
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return param ? text(icalparameter_get_tzid(param)) : QString();
}

std::optional<ICalendarTime> timeOf(icalproperty* p)
{
    icalvalue* v = icalproperty_get_value(p);
    if (!v)
        return std::nullopt;
    const QString tzid = tzidOf(p);
    switch (icalvalue_isa(v)) {
    case ICAL_DATE_VALUE:
        return fromIcal(icalvalue_get_date(v), tzid);
    case ICAL_DATETIME_VALUE:
        return fromIcal(icalvalue_get_datetime(v), tzid);
    case ICAL_DATETIMEPERIOD_VALUE: {
        const icaldatetimeperiodtype dp = icalvalue_get_datetimeperiod(v);
        return icaltime_is_null_time(dp.time) ? fromIcal(dp.period.start, tzid) : fromIcal(dp.time, tzid);
    }
    case ICAL_PERIOD_VALUE:
        return fromIcal(icalvalue_get_period(v).start, tzid);
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> momentOf(icalproperty* p)
{
    const auto t = timeOf(p);
    if (!t)
        return std::nullopt;
    return t->toDateTime();
}

// "#rrggbb", "#rrggbbaa" (alpha last, as calendar apps write it) or a CSS name.
std::optional<QColor> colorFrom(const QString& written)
{
    const QString s = written.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(QLatin1Char('#')) && s.size() == 9) {
        bool ok = false;
        const uint rgba = s.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return QColor(int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff), int(rgba & 0xff));
    }
    const QColor c = QColor::fromString(s);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

ICalendarComponent componentFrom(icalcomponent* c, ICalendarKind kind)
{
    ICalendarComponent out;
    out.kind = kind;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY:
            out.uid = textOf(p).trimmed();
            break;
        case ICAL_SUMMARY_PROPERTY:
            out.summary = textOf(p);
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            out.description = textOf(p);
            break;
        case ICAL_LOCATION_PROPERTY:
            out.location = textOf(p);
            break;
        case ICAL_STATUS_PROPERTY:
            out.status = textOf(p).trimmed().toUpper();
            break;
        case ICAL_DTSTART_PROPERTY:
            out.start = timeOf(p);
            break;
        case ICAL_DTEND_PROPERTY:
            out.end = timeOf(p);
            break;
        case ICAL_DUE_PROPERTY:
            out.due = timeOf(p);
            break;
        case ICAL_RECURRENCEID_PROPERTY:
            out.recurrenceId = timeOf(p);
            break;
        case ICAL_EXDATE_PROPERTY:
            if (auto t = timeOf(p))
                out.exdates << *t;
            break;
        case ICAL_RDATE_PROPERTY:
            if (auto t = timeOf(p))
                out.rdates << *t;
            break;
        case ICAL_DURATION_PROPERTY: {
            const icaldurationtype d = icalproperty_get_duration(p);
            if (!icaldurationtype_is_bad_duration(d))
                out.durationSeconds = icaldurationtype_as_int(d);
            break;
        }
        case ICAL_COMPLETED_PROPERTY:
            out.completed = momentOf(p);
            break;
        case ICAL_LASTMODIFIED_PROPERTY:
            out.lastModified = momentOf(p);
            break;
        case ICAL_PRIORITY_PROPERTY: {
            const int priority = icalproperty_get_priority(p);
            out.priority = priority >= 0 && priority <= 9 ? priority : 0;
            break;
        }
        case ICAL_RRULE_PROPERTY:
            if (out.rrule.isEmpty())
                out.rrule = textOf(p).trimmed();
            break;
        default:
            break;
        }
    }
    return out;
}

void readCalendar(icalcomponent* calendar, ICalendarKinds kinds, ICalendarDocument& doc, QString& name,
                  QString& wrName)
{
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind k = icalproperty_isa(p);
        if (k == ICAL_NAME_PROPERTY && name.isEmpty()) {
            name = textOf(p).trimmed();
        } else if (k == ICAL_COLOR_PROPERTY) {
            if (auto c = colorFrom(textOf(p)))
                doc.color = c;
        } else if (k == ICAL_X_PROPERTY) {
            const QByteArray x = QByteArray(icalproperty_get_x_name(p)).toUpper();
            if (x == "X-WR-CALNAME" && wrName.isEmpty())
                wrName = textOf(p).trimmed();
            else if (x == "X-APPLE-CALENDAR-COLOR" && !doc.color)
                doc.color = colorFrom(textOf(p));
        }
    }
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        if (int(doc.components.size()) >= maxComponents)
            return;
        const icalcomponent_kind k = icalcomponent_isa(c);
        if (k == ICAL_VEVENT_COMPONENT && kinds.testFlag(ICalendarKind::Event))
            doc.components.push_back(componentFrom(c, ICalendarKind::Event));
        else if (k == ICAL_VTODO_COMPONENT && kinds.testFlag(ICalendarKind::Todo))
            doc.components.push_back(componentFrom(c, ICalendarKind::Todo));
    }
}

// Which instance of a series a start is: the day for all-day events, else
// the moment in UTC, so a zone's writing of it does not matter.
QString keyOf(const QDateTime& start, bool allDay)
{
    if (allDay)
        return start.date().toString(QStringLiteral("yyyyMMdd"));
    return start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString keyOf(const ICalendarTime& t)
{
    return t.isDate() ? t.date.toString(QStringLiteral("yyyyMMdd")) : keyOf(t.toDateTime(), false);
}

icaltimetype toIcal(const ICalendarTime& t)
{
    icaltimetype out = icaltime_null_time();
    out.year = t.date.year();
    out.month = t.date.month();
    out.day = t.date.day();
    if (t.isDate()) {
        out.is_date = 1;
    } else {
        out.hour = t.time->hour();
        out.minute = t.time->minute();
        out.second = t.time->second();
        if (t.utc)
            out.zone = icaltimezone_get_utc_timezone();
    }
    return out;
}

ICalendarTime wallTime(const QDateTime& moment, const ICalendarTime& like)
{
    ICalendarTime out = like;
    const QDateTime local = like.utc ? moment.toUTC() : moment.toTimeZone(like.zone());
    out.date = local.date();
    if (!like.isDate())
        out.time = local.time();
    return out;
}

struct Span {
    bool allDay = false;
    qint64 days = 0;
    qint64 seconds = 0;
};

Span spanOf(const ICalendarComponent& c)
{
    Span s;
    s.allDay = c.start->isDate();
    if (c.end && c.end->isValid()) {
        if (s.allDay)
            s.days = std::max<qint64>(0, c.start->date.daysTo(c.end->date));
        else
            s.seconds = std::max<qint64>(0, c.start->toDateTime().secsTo(c.end->toDateTime()));
    } else if (c.durationSeconds) {
        if (s.allDay)
            s.days = std::max<qint64>(0, *c.durationSeconds / 86400);
        else
            s.seconds = std::max<qint64>(0, *c.durationSeconds);
    } else if (s.allDay) {
        s.days = 1;
    }
    return s;
}

ICalendarOccurrence occurrenceAt(int index, const ICalendarTime& start, const Span& span)
{
    ICalendarOccurrence o;
    o.component = index;
    o.allDay = span.allDay;
    if (span.allDay) {
        const QTimeZone system = QTimeZone::systemTimeZone();
        o.start = start.date.startOfDay(system);
        o.end = start.date.addDays(span.days).startOfDay(system);
    } else {
        o.start = start.toDateTime();
        o.end = o.start.addSecs(span.seconds);
    }
    if (o.end < o.start)
        o.end = o.start;
    return o;
}

bool touches(const ICalendarOccurrence& o, const QDateTime& from, const QDateTime& to)
{
    if (!o.start.isValid() || o.start >= to)
        return false;
    if (o.start == o.end)
        return o.start >= from;
    return o.end > from;
}

// The starts of a recurring event from its rule, walked in its own wall time.
QList<ICalendarTime> ruleStarts(const ICalendarComponent& c, const Span& span, const QDateTime& from,
                                const QDateTime& to, int maxInWindow)
{
    QList<ICalendarTime> out;
    icalrecurrencetype rule = icalrecurrencetype_from_string(c.rrule.toUtf8().constData());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return out;
    const ICalendarTime& start = *c.start;
    // An UNTIL in UTC is compared with floating instances: bring it into the event's wall time.
    if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) && !start.utc && !start.isDate()) {
        if (auto until = fromIcal(rule.until, {})) {
            const ICalendarTime wall = wallTime(until->toDateTime(), start);
            rule.until = toIcal(wall);
        }
    }
    icalrecur_iterator* it = icalrecur_iterator_new(rule, toIcal(start));
    if (!it)
        return out;
    const qint64 back = span.allDay ? (span.days + 2) * 86400 : span.seconds + 2 * 86400;
    const QDateTime earliest = from.addSecs(-back);
    if (rule.count == 0 && start.toDateTime() < earliest)
        icalrecur_iterator_set_start(it, toIcal(wallTime(earliest, start)));
    // Enough for the cap: instances that reach into the window (a day is
    // counted generously; the caller filters exactly).
    const qint64 length = span.allDay ? span.days * 86400 + 7200 : span.seconds;
    int inWindow = 0;
    for (int step = 0; step < maxRecurrenceSteps && inWindow < maxInWindow; ++step) {
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next))
            break;
        ICalendarTime t = start;
        t.date = QDate(next.year, next.month, next.day);
        if (!t.date.isValid())
            break;
        if (!start.isDate())
            t.time = QTime(next.hour, next.minute, next.second);
        const QDateTime moment = t.toDateTime();
        if (moment >= to)
            break;
        if (moment < earliest)
            continue;
        out << t;
        if (moment >= from || moment.addSecs(length) > from)
            ++inWindow;
    }
    icalrecur_iterator_free(it);
    return out;
}

} // namespace

QTimeZone ICalendarTime::zone() const
{
    if (utc)
        return QTimeZone::utc();
    return cachedZone(tzid);
}

QDateTime ICalendarTime::toDateTime() const
{
    if (!date.isValid())
        return {};
    if (isDate())
        return date.startOfDay(QTimeZone::systemTimeZone());
    return QDateTime(date, *time, zone());
}

ICalendarDocument ICalendarDocument::parse(const QByteArray& text, ICalendarKinds kinds, const QString& id)
{
    ICalendarDocument doc;
    doc.id = id;
    QString name;
    QString wrName;
    {
        QMutexLocker locker(&icalLock());
        // libical reads up to the first NUL; the copy makes sure there is one.
        const QByteArray terminated(text.constData(), text.size());
        icalcomponent* root = icalparser_parse_string(terminated.constData());
        if (root) {
            const icalcomponent_kind k = icalcomponent_isa(root);
            if (k == ICAL_VCALENDAR_COMPONENT) {
                readCalendar(root, kinds, doc, name, wrName);
            } else if (k == ICAL_XROOT_COMPONENT) {
                for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
                     c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
                    readCalendar(c, kinds, doc, name, wrName);
            } else if (k == ICAL_VEVENT_COMPONENT && kinds.testFlag(ICalendarKind::Event)) {
                doc.components.push_back(componentFrom(root, ICalendarKind::Event));
            } else if (k == ICAL_VTODO_COMPONENT && kinds.testFlag(ICalendarKind::Todo)) {
                doc.components.push_back(componentFrom(root, ICalendarKind::Todo));
            }
            icalcomponent_free(root);
        }
        icalerror_clear_errno();
    }
    doc.title = !name.isEmpty() ? name : !wrName.isEmpty() ? wrName : id;
    return doc;
}

std::vector<ICalendarOccurrence> ICalendarDocument::occurrences(const QDateTime& from, const QDateTime& to,
                                                                int maxPerEvent) const
{
    std::vector<ICalendarOccurrence> out;
    if (!from.isValid() || !to.isValid() || from >= to || maxPerEvent <= 0)
        return out;

    // Series by UID, and the instances their RECURRENCE-ID components replace.
    QSet<QString> seriesWithRules;
    for (const ICalendarComponent& c : components) {
        if (c.kind == ICalendarKind::Event && c.start && !c.recurrenceId && c.recurs() && !c.uid.isEmpty())
            seriesWithRules.insert(c.uid);
    }
    QHash<QString, QSet<QString>> replaced;
    for (const ICalendarComponent& c : components) {
        if (c.kind == ICalendarKind::Event && c.recurrenceId && seriesWithRules.contains(c.uid))
            replaced[c.uid].insert(keyOf(*c.recurrenceId));
    }

    QMutexLocker locker(&icalLock());
    for (int i = 0; i < int(components.size()); ++i) {
        const ICalendarComponent& c = components[size_t(i)];
        if (c.kind != ICalendarKind::Event || !c.start || !c.start->isValid())
            continue;
        const Span span = spanOf(c);
        if (c.recurrenceId || !c.recurs()) {
            ICalendarOccurrence o = occurrenceAt(i, *c.start, span);
            if (c.recurrenceId)
                o.recurrenceKey = keyOf(*c.recurrenceId);
            if (touches(o, from, to))
                out.push_back(std::move(o));
            continue;
        }

        QList<ICalendarTime> starts;
        starts << *c.start;
        if (!c.rrule.isEmpty())
            starts << ruleStarts(c, span, from, to, maxPerEvent);
        starts << c.rdates;

        QSet<QString> skipped = replaced.value(c.uid);
        for (const ICalendarTime& ex : c.exdates)
            skipped.insert(keyOf(ex));
        QSet<QString> seen;
        int kept = 0;
        std::vector<ICalendarOccurrence> mine;
        for (const ICalendarTime& s : starts) {
            ICalendarOccurrence o = occurrenceAt(i, s, span);
            o.recurrenceKey = keyOf(o.start, span.allDay);
            // A DATE in EXDATE removes a timed instance of that day too.
            const QString dayKey = o.start.date().toString(QStringLiteral("yyyyMMdd"));
            if (seen.contains(o.recurrenceKey) || skipped.contains(o.recurrenceKey) || skipped.contains(dayKey))
                continue;
            seen.insert(o.recurrenceKey);
            if (!touches(o, from, to))
                continue;
            mine.push_back(std::move(o));
        }
        std::stable_sort(mine.begin(), mine.end(),
                         [](const ICalendarOccurrence& a, const ICalendarOccurrence& b) { return a.start < b.start; });
        for (ICalendarOccurrence& o : mine) {
            if (kept++ >= maxPerEvent)
                break;
            out.push_back(std::move(o));
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ICalendarOccurrence& a, const ICalendarOccurrence& b) { return a.start < b.start; });
    return out;
}

QString ICalendarDocument::occurrenceId(const QString& calendarKey, const ICalendarOccurrence& occurrence) const
{
    const ICalendarComponent* c = occurrence.component >= 0 && occurrence.component < int(components.size())
        ? &components[size_t(occurrence.component)]
        : nullptr;
    if (c && !c->uid.isEmpty())
        return occurrence.recurrenceKey.isEmpty() ? c->uid : c->uid + QLatin1Char('/') + occurrence.recurrenceKey;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(calendarKey.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(QByteArray::number(occurrence.start.toMSecsSinceEpoch()));
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(QByteArray::number(occurrence.end.toMSecsSinceEpoch()));
    hash.addData(QByteArrayView("\x1f", 1));
    if (c)
        hash.addData(c->summary.toUtf8());
    return QStringLiteral("local-") + QString::fromLatin1(hash.result().toHex().left(24));
}

ICalendarFolder::ICalendarFolder(QString path)
    : m_path(std::move(path))
{
}

QStringList ICalendarFolder::fileNames() const
{
    QStringList out;
    DIR* dir = ::opendir(QFile::encodeName(m_path).constData());
    if (!dir)
        return out;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.') || raw.size() <= 4 || !raw.right(4).toLower().endsWith(".ics"))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) == raw)
            out << name;
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    if (out.size() > maxFiles)
        out.resize(maxFiles);
    return out;
}

ICalendarFolder::Read ICalendarFolder::read(const QString& fileName, ICalendarKinds kinds) const
{
    Read out;
    const MailboxFolder folder(m_path, {});
    const MailboxFolder::Read raw = folder.read(fileName, maxFileBytes);
    switch (raw.status) {
    case MailboxFolder::ReadStatus::Ok:
        out.status = ReadStatus::Ok;
        break;
    case MailboxFolder::ReadStatus::Missing:
        out.status = ReadStatus::Missing;
        return out;
    case MailboxFolder::ReadStatus::NotRegular:
        out.status = ReadStatus::NotRegular;
        return out;
    case MailboxFolder::ReadStatus::TooLarge:
        out.status = ReadStatus::TooLarge;
        return out;
    case MailboxFolder::ReadStatus::Failed:
        out.status = ReadStatus::Failed;
        return out;
    }
    QString id = fileName;
    if (id.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        id.chop(4);
    out.document = ICalendarDocument::parse(raw.bytes, kinds, id);
    return out;
}

std::vector<ICalendarDocument> ICalendarFolder::readAll(ICalendarKinds kinds) const
{
    std::vector<ICalendarDocument> out;
    for (const QString& name : fileNames()) {
        Read r = read(name, kinds);
        if (r.status == ReadStatus::Ok)
            out.push_back(std::move(r.document));
    }
    return out;
}

ICalendarFolderWatcher::ICalendarFolderWatcher(QString path, QObject* parent, int settleMs)
    : QObject(parent)
    , m_path(std::move(path))
    , m_watcher(new FileWatch(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_watcher, &FileWatch::directoryChanged, this, &ICalendarFolderWatcher::noticed);
    connect(m_watcher, &FileWatch::fileChanged, this, &ICalendarFolderWatcher::noticed);
    connect(m_settle, &QTimer::timeout, this, [this] {
        const bool existed = m_folderSeen;
        rearm();
        // While only the parent is watched, its other files' changes are not ours.
        if (existed || m_folderSeen)
            Q_EMIT changed();
    });
    rearm();
}

void ICalendarFolderWatcher::noticed() { m_settle->start(); }

void ICalendarFolderWatcher::rearm()
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    const QFileInfo folder(m_path);
    m_folderSeen = folder.isDir() && !folder.isSymLink();
    if (m_folderSeen) {
        QStringList paths{m_path};
        for (const QString& name : ICalendarFolder(m_path).fileNames())
            paths << m_path + QLatin1Char('/') + name;
        m_watcher->addPaths(paths);
        return;
    }
    QString up = QDir::cleanPath(QDir(m_path).absolutePath());
    while (true) {
        const qsizetype slash = up.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        up = slash == 0 ? QStringLiteral("/") : up.left(slash);
        if (QFileInfo(up).isDir()) {
            m_watcher->addPath(up);
            return;
        }
        if (up == QLatin1String("/"))
            return;
    }
}

} // namespace qv::platform
