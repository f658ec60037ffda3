/*
 * Integrates power readings into the day's energy by the trapezoid rule, keeps a thinned list of
 * samples, and converts both to and from JSON. record works in a fixed order: new day, old samples
 * out, unusable reading out, energy step, new sample. The step runs from previous, which is not
 * stored, so time across a restart adds no energy. fromJson refuses the whole ledger for one bad
 * value.
 */
#include "EnergyLedger.h"

#include "time/LocalCalendar.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

double seconds(const QDateTime& from, const QDateTime& to) { return double(from.msecsTo(to)) / 1000.0; }

double toStored(const QDateTime& t) { return seconds(kReferenceDate, t); }

std::optional<QDateTime> fromStored(const nlohmann::ordered_json& v)
{
    if (!v.is_number())
        return std::nullopt;
    const double s = v.get<double>();
    // Beyond any calendar QDateTime holds: unreadable.
    if (!std::isfinite(s) || std::abs(s) > 1e12)
        return std::nullopt;
    // Rounded, not cut: a decimal fraction is seldom exact in binary, and truncation could shift a
    // time by a millisecond on its way through the file.
    return kReferenceDate.addMSecs(qint64(std::llround(s * 1000.0)));
}

} // namespace

void EnergyLedger::record(const EnergyReading& reading, const QDateTime& now, const std::optional<QTimeZone>& zone)
{
    // Without a zone of its own: the local day of the clock's tick, as a fixed
    // instant (a local-time date-time would look the zone up at each compare).
    const QDateTime dayStart = zone
        ? QDateTime(now.toTimeZone(*zone).date(), QTime(0, 0), *zone)
        : QDateTime::fromMSecsSinceEpoch(LocalCalendar::dayStart(now.toMSecsSinceEpoch()), Qt::UTC);
    // Compares instants, so a day loaded as UTC equals the same midnight in a zone. Samples and
    // previous outlive the reset: the hour shown and the step under way may both cross midnight.
    if (!day || *day != dayStart) {
        day = dayStart;
        wattHours = 0;
        hasEnergyMeasurements = false;
    }
    // Samples later than now appear when the clock is set back; dropping them keeps the list
    // oldest first.
    samples.removeIf([&now](const Sample& s) { return seconds(s.time, now) > keptSeconds || s.time > now; });

    // Zero watts is a valid reading. Forgetting previous makes the next good reading start afresh
    // instead of bridging the time without a figure.
    if (!reading.watts || !std::isfinite(*reading.watts) || *reading.watts < 0) {
        previous.reset();
        return;
    }
    const Sample s{now, *reading.watts, reading.source};
    bool integrated = false;
    if (previous && previous->sample.source == reading.source && previous->cadence == reading.cadence) {
        const double gap = seconds(previous->sample.time, now);
        // A longer gap, such as a suspend, adds nothing: the power in between is unknown.
        const double limit = reading.cadence == EnergyReading::Cadence::live ? 2.5 : 25.0;
        if (gap > 0 && gap <= limit) {
            const QDateTime start = std::max(previous->sample.time, dayStart);
            const double length = seconds(start, now);
            const double p0 = previous->sample.watts;
            const double p1 = s.watts;
            // Power at the start of the counted part, interpolated when the step crosses midnight.
            // With 100 W at 23:59:55 and 200 W at 00:00:05, gap is 10 and length 5, so atStart is
            // 150 W and the new day gets 5 * (150 + 200) / 2 / 3600, about 0.243 Wh. Within one
            // day length equals gap and atStart is p0.
            const double atStart = p0 + (1.0 - length / gap) * (p1 - p0);
            wattHours += length * (atStart + p1) / 2.0 / 3600.0;
            hasEnergyMeasurements = true;
            integrated = true;
        }
    }
    previous = Previous{s, reading.cadence};
    // Readings one second apart leave one sample in ten, though each adds energy. A reading that
    // continues no step is kept at once, so the start of a new run shows.
    if (integrated && !samples.isEmpty() && seconds(samples.last().time, now) < sampleSpacing)
        return;
    // Makes room for the one appended next: with 361 held, one goes.
    if (samples.size() >= maxSamples)
        samples.remove(0, samples.size() - maxSamples + 1);
    samples.append(s);
}

nlohmann::ordered_json EnergyLedger::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (day)
        json["day"] = toStored(*day);
    // JSON has no NaN or infinity; the library would write null, which fromJson refuses.
    json["wattHours"] = std::isfinite(wattHours) ? wattHours : 0.0;
    json["hasEnergyMeasurements"] = hasEnergyMeasurements;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Sample& s : samples)
        list.push_back({{"time", toStored(s.time)},
                        {"watts", s.watts},
                        {"source", EnergyReading::sourceName(s.source).toStdString()}});
    json["samples"] = std::move(list);
    return json;
}

std::optional<EnergyLedger> EnergyLedger::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    EnergyLedger ledger;
    // The day may be absent, as in a ledger that has recorded nothing, but one that is present
    // must be readable.
    if (json.contains("day")) {
        ledger.day = fromStored(json["day"]);
        if (!ledger.day)
            return std::nullopt;
    }
    const auto watt = json.find("wattHours");
    const auto has = json.find("hasEnergyMeasurements");
    const auto list = json.find("samples");
    if (watt == json.end() || !watt->is_number() || has == json.end() || !has->is_boolean() || list == json.end()
        || !list->is_array())
        return std::nullopt;
    ledger.wattHours = watt->get<double>();
    // A figure no machine draws is damage.
    if (!std::isfinite(ledger.wattHours) || ledger.wattHours < 0 || ledger.wattHours > 1e6)
        return std::nullopt;
    ledger.hasEnergyMeasurements = has->get<bool>();
    for (const auto& item : *list) {
        if (!item.is_object() || !item.contains("watts") || !item["watts"].is_number() || !item.contains("source")
            || !item["source"].is_string() || !item.contains("time"))
            return std::nullopt;
        const std::optional<QDateTime> time = fromStored(item["time"]);
        const auto source = EnergyReading::sourceFromName(QString::fromStdString(item["source"].get<std::string>()));
        const double watts = item["watts"].get<double>();
        if (!time || !source || !std::isfinite(watts) || watts < 0 || watts > 1e6)
            return std::nullopt;
        ledger.samples.append({*time, watts, *source});
    }
    // The list is oldest first, so the tail kept is the newest.
    if (ledger.samples.size() > maxSamples)
        ledger.samples = ledger.samples.mid(ledger.samples.size() - maxSamples);
    return ledger;
}

} // namespace qv
