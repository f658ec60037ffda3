/*
 * Works out the backup status by asking a runner for the destinations, the current activity and
 * the latest backup of each mounted destination. read() drives the queries in that order and
 * merges the answers; the other functions each interpret one answer. Nothing is kept between
 * calls: the caller passes in the remembered dates and gets back the map to store. A query that
 * fails leaves remembered dates standing, while a clear answer that there is nothing removes them.
 */
#include "services/machinebackup/TimeMachineStatusService.h"

#include "services/machinebackup/PropertyList.h"

#include <QRegularExpression>
#include <QVariantMap>
#include <cmath>

namespace qv::TimeMachineStatusService {

namespace {

using Kind = MachineBackupStatus::Phase::Kind;
using Phase = MachineBackupStatus::Phase;

// An empty list passes, which lets read() tell "no destinations" from an answer it cannot read.
bool isDictionaryList(const QVariant& v)
{
    if (v.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant& e : v.toList())
        if (e.typeId() != QMetaType::QVariantMap)
            return false;
    return true;
}

// Nothing is converted: a missing key and a value that is not text both give none.
std::optional<QString> text(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

// Text is accepted because the old property list form yields only strings, so 0.5 arrives as
// "0.5".
std::optional<double> number(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

MachineBackupStatus status(Phase phase, std::optional<QString> destination = std::nullopt,
                           std::optional<MachineBackupStatus::Completed> last = std::nullopt)
{
    return {phase, std::move(destination), std::move(last)};
}

} // namespace

// Lowered so that the phrases searched for can be written in lower case. The output comes last,
// and when it is empty a trailing space remains, which read() trims before testing how the message
// ends.
QString diagnostic(const WidgetStatusCommand::Result& r)
{
    return (r.error + QLatin1Char(' ') + QString::fromUtf8(r.output)).toLower();
}

bool denied(const WidgetStatusCommand::Result& r)
{
    // A successful run is never a denial, even if its output happens to contain one of the
    // phrases.
    if (r.status == 0)
        return false;
    const QString d = diagnostic(r);
    for (const char* phrase : {"permission denied", "not permitted", "full disk access", "requires root", "root privileges",
                               "not authorized", "must be run as root"})
        if (d.contains(QLatin1String(phrase)))
            return true;
    return false;
}

std::optional<QList<Destination>> destinations(const QByteArray& output)
{
    const auto root = PropertyList::parse(output);
    if (!root)
        return std::nullopt;
    QVariant list;
    // Two shapes are accepted: a dictionary holding "Destinations", or the bare list. A missing
    // key gives an invalid QVariant, which isDictionaryList() refuses.
    if (root->typeId() == QMetaType::QVariantMap && isDictionaryList(root->toMap().value(QStringLiteral("Destinations"))))
        list = root->toMap().value(QStringLiteral("Destinations"));
    else if (isDictionaryList(*root))
        list = *root;
    else
        return std::nullopt;
    QList<Destination> out;
    for (const QVariant& e : list.toList()) {
        const QVariantMap entry = e.toMap();
        // The presence of "ID" decides, not its type: an "ID" that is not text does not fall back
        // to "DestinationID".
        const auto id = entry.contains(QStringLiteral("ID")) ? text(entry, QStringLiteral("ID"))
                                                             : text(entry, QStringLiteral("DestinationID"));
        const auto name = text(entry, QStringLiteral("Name"));
        // One entry without an id or name rejects the whole answer, so read() never works from a
        // shortened list.
        if (!id || id->isEmpty() || !name || name->isEmpty())
            return std::nullopt;
        // Ids are compared with the remembered keys and with the activity's destination, so all
        // sides use lower case.
        Destination d{id->toLower(), *name, std::nullopt};
        const auto mount = entry.contains(QStringLiteral("MountPoint")) ? text(entry, QStringLiteral("MountPoint"))
                                                                        : text(entry, QStringLiteral("Mount Point"));
        // Without an absolute mount point the destination stays in the list but counts as not
        // connected.
        if (mount && mount->startsWith(QLatin1Char('/')))
            d.mount = *mount;
        out.push_back(d);
    }
    return out;
}

Activity activity(const QByteArray& output)
{
    auto root = PropertyList::parse(output);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        // The dictionary may follow a heading: "Backup session status: { Running = 0; }" fails as
        // a whole and is read again from the brace.
        const qsizetype brace = output.indexOf('{');
        if (brace < 0)
            return {};
        root = PropertyList::parse(output.mid(brace));
        if (!root || root->typeId() != QMetaType::QVariantMap)
            return {};
    }
    const QVariantMap map = root->toMap();
    // The flag may arrive as text, a number or a Bool, depending on the form. All are brought to
    // text, so "1", 1, 1.0 and true compare alike.
    const QVariant running = map.value(QStringLiteral("Running"));
    QString runningText;
    if (running.typeId() == QMetaType::QString)
        runningText = running.toString();
    else if (running.typeId() == QMetaType::LongLong || running.typeId() == QMetaType::Int)
        runningText = QString::number(running.toLongLong());
    else if (running.typeId() == QMetaType::Double)
        runningText = QString::number(running.toDouble());
    else if (running.typeId() == QMetaType::Bool)
        runningText = running.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else
        return {};
    if (runningText == QLatin1String("0"))
        return {Activity::Kind::idle, std::nullopt, std::nullopt};
    if (runningText != QLatin1String("1"))
        return {};
    Activity a{Activity::Kind::running, std::nullopt, std::nullopt};
    // A value outside 0 to 1, such as -1, is dropped, but the backup still counts as running, with
    // its progress unknown.
    if (const auto p = number(map.value(QStringLiteral("Percent"))); p && *p >= 0 && *p <= 1)
        a.percent = *p;
    if (const auto id = text(map, QStringLiteral("DestinationID")))
        a.destination = id->toLower();
    return a;
}

std::optional<QDateTime> completedDate(const QByteArray& output, const QTimeZone& zone)
{
    const QString trimmed = QString::fromUtf8(output).trimmed();
    // The only accepted layout is 17 characters long, as in "2026-03-01-143000".
    if (trimmed.toUtf8().size() != 17)
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})(\\d{2})(\\d{2})$"));
    const auto m = form.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime at(date, time, zone);
    // A time the zone skips reads back differently: not a date.
    if (!at.isValid() || at.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) != trimmed)
        return std::nullopt;
    return at;
}

std::pair<MachineBackupStatus, Remembered> read(const Remembered& previous, const Runner& run, const QTimeZone& zone)
{
    const auto info = run({QStringLiteral("destinationinfo"), QStringLiteral("-X")});
    // Tested first, so that a refusal is reported as such and not as a general failure.
    if (denied(info))
        return {status(Phase::of(Kind::denied)), previous};
    if (info.incomplete)
        return {status(Phase::of(Kind::unavailable)), previous};
    const auto list = info.status == 0 ? destinations(info.output) : std::nullopt;
    if (!list) {
        // Here the remembered dates are emptied, as no destination is left for them to belong to;
        // the other failures of this query hand back `previous` untouched.
        if (diagnostic(info).trimmed().endsWith(QLatin1String("no destinations configured.")))
            return {status(Phase::of(Kind::noDestination)), {}};
        return {status(Phase::of(Kind::unavailable)), previous};
    }
    if (list->isEmpty())
        return {status(Phase::of(Kind::noDestination)), {}};

    // Only dates of destinations still listed are carried over, so a removed destination is
    // forgotten.
    Remembered map;
    for (const Destination& d : *list)
        if (previous.contains(d.id))
            map.insert(d.id, previous.value(d.id));

    const auto st = run({QStringLiteral("status")});
    // A failed activity query does not end the reading; the default Activity stands in and the
    // dates are still collected.
    const Activity act = st.status != 0 || st.incomplete ? Activity{} : activity(st.output);

    bool deniedFlag = false, unreadable = false;
    for (const Destination& d : *list) {
        // A destination that is not mounted is not asked and keeps its remembered date.
        if (!d.mount)
            continue;
        const auto r = run({QStringLiteral("latestbackup"), QStringLiteral("-t"), QStringLiteral("-d"), *d.mount});
        if (r.incomplete) {
            // The older date stays in the map; the flag only changes the phase reported below.
            unreadable = true;
        } else if (r.status == 0) {
            if (const auto date = completedDate(r.output, zone))
                map.insert(d.id, *date);
            else
                unreadable = true;
        } else if (denied(r)) {
            deniedFlag = true;
        } else if (diagnostic(r).contains(QLatin1String("no backups found"))) {
            // Only this explicit answer removes the date of a listed destination.
            map.remove(d.id);
        } else {
            unreadable = true;
        }
    }

    std::optional<MachineBackupStatus::Completed> latest;
    for (const Destination& d : *list) {
        const auto it = map.constFind(d.id);
        if (it == map.cend())
            continue;
        // With equal dates the destination listed first wins.
        if (!latest || *it > latest->date)
            latest = MachineBackupStatus::Completed{*it, d.name};
    }
    const auto connected = std::find_if(list->cbegin(), list->cend(), [](const Destination& d) { return bool(d.mount); });
    // The first mounted destination gives the name, otherwise the first listed. first() needs a
    // list that is not empty, which the early return above ensures.
    const QString defaultName = connected != list->cend() ? connected->name : list->first().name;

    // A running backup outranks every phase below, even a denial, though the last date is then
    // withheld.
    if (act.kind == Activity::Kind::running) {
        std::optional<QString> name;
        for (const Destination& d : *list)
            if (act.destination && d.id == *act.destination)
                name = d.name;
        // With an unknown or missing id the name is filled in only when there is a single
        // destination; among several it stays empty.
        if (!name && list->size() == 1)
            name = defaultName;
        return {status(Phase::running(act.percent), name, deniedFlag ? std::nullopt : latest), map};
    }
    if (deniedFlag)
        return {status(Phase::of(Kind::denied), defaultName), map};
    if (connected == list->cend())
        return {status(Phase::of(Kind::disconnected), defaultName, latest), map};
    // Comes before `completed`: if one of two mounted drives cannot be read, the phase is
    // `unavailable`, though the latest known date is still passed along.
    if (unreadable)
        return {status(Phase::of(Kind::unavailable), defaultName, latest), map};
    if (latest)
        return {status(Phase::of(Kind::completed), defaultName, latest), map};
    // No date is known here. A drive that is away might still hold a backup, so `noBackup` is
    // reported only when every destination is mounted.
    const bool someAway = std::any_of(list->cbegin(), list->cend(), [](const Destination& d) { return !d.mount; });
    return {status(Phase::of(someAway ? Kind::disconnected : Kind::noBackup), defaultName), map};
}

} // namespace qv::TimeMachineStatusService
