/*
 * Keeps named timers as a banked number of seconds plus, while one runs, the moment its current
 * stretch began; elapsed time is worked out on reading, so nothing ticks here. The constructor
 * reads all entries from one JSON preference. Each change then updates the map, emits
 * entriesChanged and rewrites the whole preference, in that order, so a directly connected slot
 * runs before the write.
 */
#include "CustomTimers.h"

#include "custom/document/CustomSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "settings/Preferences.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

const QString kTimersKey = QStringLiteral("quorvane.custom.timers");
// 2001-01-01 00:00:00 UTC in seconds since 1970: the stored dates' origin.
constexpr double kReferenceEpoch = 978307200.0;
// Stored start times beyond this many seconds either way are no date.
constexpr double kLargestOffset = 1e11;

double nonNegative(double x)
{
    return std::isfinite(x) && x > 0 ? x : 0;
}

// Negative when `to` is earlier, as after the clock was set back; callers pass it through
// nonNegative so a timer never loses time.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

CustomTimers::CustomTimers(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
{
    const QByteArray data = m_prefs.dataValue(kTimersKey);
    if (data.isEmpty())
        return;
    // With exceptions off, broken text gives a discarded value, which is no object and ends the
    // load below.
    const nlohmann::json root = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (!root.is_object())
        return;
    // Entries gather in a local map and replace m_entries only at the end, so one bad entry drops
    // the whole load, not half of it.
    QMap<QString, Entry> entries;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const nlohmann::json& e = it.value();
        if (!e.is_object())
            return;
        const auto banked = e.find("banked");
        if (banked == e.end() || !banked->is_number())
            return;
        Entry entry;
        entry.banked = banked->get<double>();
        if (!std::isfinite(entry.banked))
            return;
        const auto started = e.find("startedAt");
        if (started != e.end()) {
            if (!started->is_number())
                return;
            const double at = started->get<double>();
            if (!std::isfinite(at) || std::fabs(at) > kLargestOffset)
                return;
            entry.startedAt = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((at + kReferenceEpoch) * 1000.0)),
                                                             QTimeZone::utc());
        }
        entries.insert(QString::fromStdString(it.key()), entry);
    }
    m_entries = entries;
}

bool CustomTimers::isRunning(const QString& name) const
{
    const auto it = m_entries.constFind(name);
    return it != m_entries.constEnd() && it->startedAt.has_value();
}

std::optional<CustomTimers::Entry> CustomTimers::entry(const QString& name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

double CustomTimers::elapsed(const QString& name, const QDateTime& now) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return 0;
    const double banked = nonNegative(it->banked);
    if (!it->startedAt)
        return std::min(banked, maxSeconds);
    // Banked 600 s and a start 90 s ago give 690 s. The cap applies on reading, so a timer left
    // running simply stays at maxSeconds.
    return std::min(banked + nonNegative(secondsBetween(*it->startedAt, now)), maxSeconds);
}

void CustomTimers::toggle(const QString& name, std::optional<double> minutes, const QDateTime& now)
{
    if (!CustomSource::isValidName(name) || !now.isValid())
        return;
    // An unknown name yields a default entry, so the first toggle creates the timer and starts it
    // from 0.
    Entry e = m_entries.value(name);
    if (!e.startedAt) {
        // With 25 minutes, a bank of 1500 s counts as finished and starts again from 0, while one
        // paused at 600 s goes on from there.
        if (minutes && std::isfinite(*minutes) && *minutes > 0 && e.banked >= *minutes * 60)
            e.banked = 0;
        e.startedAt = now;
    } else {
        e.banked = std::min(nonNegative(e.banked) + nonNegative(secondsBetween(*e.startedAt, now)), maxSeconds);
        e.startedAt.reset();
    }
    m_entries.insert(name, e);
    emit entriesChanged();
    save();
}

void CustomTimers::stopAtEnd(const QString& name, double minutes)
{
    // A length that is not finite would store a number JSON cannot hold, and
    // the whole store would no longer read back.
    if (!std::isfinite(minutes) || minutes < 0)
        return;
    const auto it = m_entries.find(name);
    if (it == m_entries.end() || !it->startedAt)
        return;
    const double length = minutes * 60;
    if (!std::isfinite(length))
        return;
    // The length is banked instead of the time really run, so a late call leaves no overshoot, and
    // the next toggle with the same minutes finds the countdown finished.
    it->startedAt.reset();
    it->banked = length;
    emit entriesChanged();
    save();
}

void CustomTimers::reset(const QString& name)
{
    if (m_entries.remove(name) == 0)
        return;
    emit entriesChanged();
    save();
}

QString CustomTimers::nameOf(const CustomElement& e) { return e.name.value_or(QStringLiteral("timer")); }

std::optional<double> CustomTimers::minutesOf(const CustomElement& e)
{
    if (!e.minutes || !std::isfinite(*e.minutes) || *e.minutes <= 0)
        return std::nullopt;
    return std::min(*e.minutes, maxSeconds / 60);
}

QHash<QString, std::optional<double>> CustomTimers::timerLengths(const CustomWidgetDefinition& definition)
{
    QHash<QString, std::optional<double>> out;
    // The contains test keeps the first element of a name; insert alone would let a later one
    // replace it.
    for (const CustomElement& e : definition.allElements())
        if (e.type == CustomElementType::timer && !out.contains(nameOf(e)))
            out.insert(nameOf(e), minutesOf(e));
    return out;
}

void CustomTimers::save()
{
    nlohmann::json root = nlohmann::json::object();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        nlohmann::json e = nlohmann::json::object();
        // The inverse of the constructor's conversion; the two must change together or stored
        // starts shift.
        if (it->startedAt)
            e["startedAt"] = double(it->startedAt->toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
        e["banked"] = std::isfinite(it->banked) ? it->banked : 0.0;
        root[it.key().toStdString()] = e;
    }
    m_prefs.setValue(kTimersKey,
                     QByteArray::fromStdString(root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

} // namespace qv
