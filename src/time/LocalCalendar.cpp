#include "LocalCalendar.h"

#include "platform/FileWatch.h"

#include <QDate>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace qv::LocalCalendar {

namespace {

QDateTime local(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime); }

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Broken-down local time of a second, without re-reading the zone.
bool breakDown(qint64 secs, std::tm& out)
{
    const std::time_t t = std::time_t(secs);
    return localtime_r(&t, &out) != nullptr;
}

// Wall time as if it were UTC, in seconds; compares wall times across offsets.
qint64 wallSeconds(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

// The local offset in force at a second; Qt's own conversion re-reads the zone.
qint64 offsetAt(qint64 secs)
{
    std::tm tm {};
    if (!breakDown(secs, tm))
        return local(secs * 1000).offsetFromUtc();
    return tm.tm_gmtoff;
}

qint64 wallSecondsAt(qint64 secs) { return secs + offsetAt(secs); }

} // namespace

namespace {

// What decides the zone: the TZ variable, else the zone file's identity (the
// checks the C library makes before it reads the file again).
struct ZoneStamp {
    bool hasVariable = false;
    QByteArray variable;
    bool hasFile = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    qint64 size = 0;
    bool operator==(const ZoneStamp&) const = default;
};

const QByteArray& systemZoneFile()
{
    static const QByteArray path = QByteArrayLiteral("/etc/localtime");
    return path;
}

// The file the C library reads the zone from again when it changes: only the
// system's, for under a TZ variable it reads a file once per variable.
QByteArray zoneFile(const char* tz, const QByteArray& systemFile)
{
    return tz ? QByteArray() : systemFile;
}

ZoneStamp currentStamp(const char* tz, const QByteArray& file)
{
    ZoneStamp s;
    if (tz) {
        s.hasVariable = true;
        s.variable = tz;
        return s;
    }
    struct stat st {};
    if (::stat(file.constData(), &st) == 0) {
        s.hasFile = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.size = qint64(st.st_size);
    }
    return s;
}

// Watches the zone file and its folder, so that a tick with nothing changed
// looks at no file, and a change is shown as soon as it happens. Where there
// is no watch (no event loop on this thread, no inotify), every look stats.
class ZoneWatch {
public:
    // True when the file is watched and nothing changed since the last arm().
    bool quiet(const QByteArray& file) const { return m_watcher && !m_dirty && file == m_file; }

    // Called before the file is looked at, so that a change after the look
    // marks it again.
    void arm(const QByteArray& file)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            // Off the event loop's thread nothing is watched: the next look stats.
            m_dirty = true;
            return;
        }
        m_dirty = false;
        if (file.isEmpty() || file == m_unwatchable) {
            drop();
            return;
        }
        if (!m_watcher) {
            m_watcher = new platform::FileWatch;
            // A file written in steps (emptied, then filled) is looked at once it settles.
            auto* settle = new QTimer(m_watcher);
            settle->setSingleShot(true);
            settle->setInterval(settleMs);
            QObject::connect(settle, &QTimer::timeout, [] { refreshZone(); });
            const auto changed = [this, settle] {
                m_dirty = true;
                settle->start();
            };
            QObject::connect(m_watcher, &platform::FileWatch::fileChanged, changed);
            QObject::connect(m_watcher, &platform::FileWatch::directoryChanged, changed);
        }
        const QString path = QString::fromLocal8Bit(file);
        if (file != m_file) {
            if (!m_watcher->files().isEmpty())
                m_watcher->removePaths(m_watcher->files());
            if (!m_watcher->directories().isEmpty())
                m_watcher->removePaths(m_watcher->directories());
            m_file = file;
            // A replaced file (a new link, a new copy) shows in its folder; a
            // file written over in place only in itself.
            if (!m_watcher->addPath(QFileInfo(path).absolutePath())) {
                // No watch to be had (no inotify, or none left): every look stats, as it must.
                drop();
                m_unwatchable = file;
                return;
            }
        } else if (m_watcher->files().contains(path)) {
            // The watch follows the inode the path named: a replaced file needs a new one.
            m_watcher->removePath(path);
        }
        m_watcher->addPath(path);
    }

private:
    static constexpr int settleMs = 50;

    void drop()
    {
        delete m_watcher;
        m_watcher = nullptr;
        m_file.clear();
    }

    platform::FileWatch* m_watcher = nullptr;
    QByteArray m_file;
    QByteArray m_unwatchable;
    bool m_dirty = false;
};

struct ZoneState {
    std::optional<ZoneStamp> stamp;
    std::optional<QTimeZone> zone;
    // The TZ variable the zone was read under: a new one is seen at once.
    bool zoneHadVariable = false;
    QByteArray zoneVariable;
    QByteArray systemFile = systemZoneFile();
    // Kept for the life of the process, like the zone's signal.
    ZoneWatch* watch = new ZoneWatch;
};

ZoneState& state()
{
    static ZoneState s;
    return s;
}

bool sameVariable(const ZoneStamp& stamp, const char* tz)
{
    return stamp.hasVariable == (tz != nullptr) && (!tz || stamp.variable == tz);
}

} // namespace

bool refreshZone()
{
    ZoneState& s = state();
    const char* tz = std::getenv("TZ");
    const QByteArray file = zoneFile(tz, s.systemFile);
    if (s.stamp && sameVariable(*s.stamp, tz) && s.watch->quiet(file))
        return false;
    s.watch->arm(file);
    ZoneStamp now = currentStamp(tz, file);
    if (s.stamp && *s.stamp == now)
        return false;
    const bool changed = s.stamp.has_value();
    s.stamp = std::move(now);
    s.zone.reset();
    tzset();
    if (changed)
        emit LocalZone::shared().changed();
    return changed;
}

void setZoneFileForTests(const QByteArray& path)
{
    ZoneState& s = state();
    s.systemFile = path.isEmpty() ? systemZoneFile() : path;
    s.stamp.reset();
}

QTimeZone zone()
{
    ZoneState& s = state();
    if (!s.stamp)
        refreshZone();
    const char* tz = std::getenv("TZ");
    if (!s.zone || s.zoneHadVariable != (tz != nullptr) || (tz && s.zoneVariable != tz)) {
        s.zone = QTimeZone::systemTimeZone();
        s.zoneHadVariable = tz != nullptr;
        s.zoneVariable = tz ? QByteArray(tz) : QByteArray();
    }
    return *s.zone;
}

QDateTime toLocal(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offsetFromUtc(msecs)); }

QDateTime toLocal(const QDateTime& instant)
{
    if (!instant.isValid())
        return instant;
    return toLocal(instant.toMSecsSinceEpoch());
}

QDate date(qint64 msecs)
{
    std::tm tm {};
    if (!breakDown(floorDiv(msecs, 1000), tm))
        return local(msecs).date();
    return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

QTime time(qint64 msecs)
{
    const qint64 secs = floorDiv(msecs, 1000);
    std::tm tm {};
    if (!breakDown(secs, tm))
        return local(msecs).time();
    return QTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), int(msecs - secs * 1000));
}

int offsetFromUtc(qint64 msecs) { return int(offsetAt(floorDiv(msecs, 1000))); }

qint64 minuteStart(qint64 msecs)
{
    const qint64 secs = floorDiv(msecs, 1000);
    std::tm tm {};
    if (!breakDown(secs, tm))
        return msecs - (msecs - floorDiv(msecs, 60000) * 60000);
    return msecs - (qint64(tm.tm_sec) * 1000 + (msecs - secs * 1000));
}

qint64 dayStart(qint64 msecs)
{
    const qint64 secs = floorDiv(msecs, 1000);
    std::tm tm {};
    if (!breakDown(secs, tm))
        return local(msecs).date().startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    const auto sameDate = [&tm](const std::tm& other) {
        return other.tm_mday == tm.tm_mday && other.tm_mon == tm.tm_mon && other.tm_year == tm.tm_year;
    };
    // Usually the offset is the same at midnight: two more look-ups confirm
    // that the candidate is midnight and that the second before it is not.
    const qint64 candidate = secs - (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
    std::tm start {}, before {};
    if (breakDown(candidate, start) && sameDate(start) && start.tm_hour == 0 && start.tm_min == 0
        && start.tm_sec == 0 && breakDown(candidate - 1, before) && !sameDate(before))
        return candidate * 1000;
    // A day with an offset change: midnight skipped or repeated.
    const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    if (const auto first = resolve(date, 0, 0, 0))
        return *first;
    return date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

QDateTime startOfDay(const QDate& date)
{
    const auto ms = resolve(date, 0, 0, 0);
    return ms ? QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC) : QDateTime();
}

std::optional<qint64> resolve(const QDate& date, int hour, int minute, int second)
{
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 wall = wallSeconds(date, time);

    // Any offset in force on that day is in force a day before or a day after
    // the wall time, barring two changes within one day.
    const qint64 before = offsetAt(wall - 86400);
    const qint64 after = offsetAt(wall + 86400);
    std::optional<qint64> found;
    for (const qint64 offset : {before, after}) {
        const qint64 candidate = wall - offset;
        if (wallSecondsAt(candidate) == wall && (!found || candidate < *found))
            found = candidate;
    }
    if (found)
        return *found * 1000;

    // A gap: the first instant whose wall time lies beyond the asked one.
    qint64 lo = wall - std::max(before, after);
    qint64 hi = wall - std::min(before, after);
    if (wallSecondsAt(lo) >= wall || wallSecondsAt(hi) <= wall)
        return std::nullopt;
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        (wallSecondsAt(mid) > wall ? hi : lo) = mid;
    }
    return hi * 1000;
}

} // namespace qv::LocalCalendar

namespace qv {

LocalZone& LocalZone::shared()
{
    // Kept for the life of the process, like the clocks that send through it.
    static LocalZone* instance = new LocalZone;
    return *instance;
}

} // namespace qv
