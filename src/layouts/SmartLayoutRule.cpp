/*
 * Decides whether a smart layout rule holds at a given moment, and converts rules to and from
 * JSON. The resolver walks the rules in list order and returns a copy of the first one that has a
 * known profile and matches, so list order is priority. A match depends on the rule, the context
 * passed in and the local time zone. One table ties each trigger to its stored word and its label,
 * and two of the lookups index it by enum value. Reading takes the required keys first and the
 * optional ones last, and a single bad value rejects the rule.
 */
#include "layouts/SmartLayoutRule.h"

#include "layouts/LayoutJson.h"
#include "model/TextFold.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace qv {

using LayoutJson::Json;

namespace {

struct TriggerRow {
    SmartLayoutRule::Trigger trigger;
    const char* raw;
    const char* key;
    const char* fallback;
};

// Rows must stand in the order of the Trigger enum, because rawValue() and title() index with
// int(trigger). A row out of place would store a rule under another trigger's word.
constexpr TriggerRow triggerRows[] = {
    {SmartLayoutRule::Trigger::schedule, "schedule", "smart.trigger.time", "Time"},
    {SmartLayoutRule::Trigger::application, "application", "smart.trigger.app", "App"},
    {SmartLayoutRule::Trigger::display, "display", "smart.trigger.display", "Display"},
    {SmartLayoutRule::Trigger::sun, "sun", "smart.trigger.sun", "Sun"},
    {SmartLayoutRule::Trigger::power, "power", "smart.trigger.power", "Power"},
    {SmartLayoutRule::Trigger::audio, "audio", "smart.trigger.audio", "Sound"},
};

// Bounds a minute of the day: -5 becomes 0 and 1440 becomes 1439, which is 23:59.
int clampMinute(int m)
{
    return std::clamp(m, 0, 1439);
}

bool sameFolded(const QString& a, const QString& b)
{
    return TextFold::fold(a) == TextFold::fold(b);
}

// The instant today (in the local zone) at the clock time of `time`.
std::optional<qint64> today(const QDateTime& date, const QDateTime& time)
{
    // Only the clock time of `time` is used, so sun times fetched on an earlier day still serve.
    // Fractions of a second are dropped.
    const QTime t = time.toLocalTime().time();
    return LocalCalendar::resolve(date.toLocalTime().date(), t.hour(), t.minute(), t.second());
}

// An absent key is a success and leaves `out` as it was. A key that is present but does not read
// as text is a failure, which makes fromJson() reject the rule.
bool optionalText(const Json& json, const char* key, std::optional<QString>& out, QString* why)
{
    const Json* v = LayoutJson::member(json, key);
    if (!v)
        return true;
    out = LayoutJson::text(json, key, why);
    return out.has_value();
}

bool optionalInt(const Json& json, const char* key, std::optional<int>& out, QString* why)
{
    if (!LayoutJson::member(json, key))
        return true;
    out = LayoutJson::integer(json, key, why);
    return out.has_value();
}

} // namespace

// Fields that are not arguments keep their defaults. A display rule made here therefore matches
// nothing until displayID or displayName is set.
SmartLayoutRule SmartLayoutRule::make(QUuid id, QString name, QUuid profileID, bool isEnabled, Trigger trigger,
                                      int startMinute, int endMinute)
{
    SmartLayoutRule r;
    r.id = id;
    r.name = std::move(name);
    r.profileID = profileID;
    r.isEnabled = isEnabled;
    r.trigger = trigger;
    r.startMinute = clampMinute(startMinute);
    r.endMinute = clampMinute(endMinute);
    return r;
}

QList<SmartLayoutRule::Trigger> SmartLayoutRule::allTriggers()
{
    QList<Trigger> out;
    for (const TriggerRow& row : triggerRows)
        out.append(row.trigger);
    return out;
}

QString SmartLayoutRule::rawValue(Trigger trigger)
{
    return QString::fromLatin1(triggerRows[int(trigger)].raw);
}

// The comparison is exact, case included. A word found in no row gives none, which fromJson()
// treats as an error.
std::optional<SmartLayoutRule::Trigger> SmartLayoutRule::triggerFromRaw(const QString& raw)
{
    for (const TriggerRow& row : triggerRows) {
        if (raw == QLatin1String(row.raw))
            return row.trigger;
    }
    return std::nullopt;
}

QString SmartLayoutRule::title(Trigger trigger)
{
    const TriggerRow& row = triggerRows[int(trigger)];
    return L(QString::fromLatin1(row.key), QString::fromLatin1(row.fallback));
}

bool SmartLayoutRule::matches(const SmartLayoutContext& c) const
{
    if (!isEnabled)
        return false;
    switch (trigger) {
    case Trigger::schedule: {
        const QTime t = c.date.toLocalTime().time();
        const int m = t.hour() * 60 + t.minute();
        // Clamped again at use, because the fields are public and fromJson() keeps the stored
        // minutes as they are.
        const int s = clampMinute(startMinute), e = clampMinute(endMinute);
        // Equal ends mean the whole day, not an empty window. Stored values of 1500 and 2000 also
        // end up here, since both clamp to 1439.
        if (s == e)
            return true;
        // The start is included and the end is not. A window from 1320 to 360 (22:00 to 06:00)
        // wraps past midnight: minute 1380 passes by m >= s, minute 300 by m < e, and minute 360
        // fails both.
        return s < e ? (s <= m && m < e) : (m >= s || m < e);
    }
    case Trigger::sun: {
        if (!c.sunrise || !c.sunset)
            return false;
        // Widened to 64 bits before multiplying, since a 32-bit int would overflow from 35792
        // minutes on.
        const qint64 shift = qint64(sunShiftMinutes.value_or(0)) * 60 * 1000;
        const auto rise = today(c.date, *c.sunrise);
        const auto set = today(c.date, *c.sunset);
        if (!rise || !set)
            return false;
        const qint64 now = c.date.toMSecsSinceEpoch();
        // The shift moves both edges the same way. With sunrise at 06:00, sunset at 18:00 and a
        // shift of 30, 06:15 is still night and 18:15 is still day.
        const bool day = *rise + shift <= now && now < *set + shift;
        // A missing phase or a word other than "day" is taken as night.
        return sunPhase == phaseDay ? day : !day;
    }
    case Trigger::power: {
        // No mode, or a word that is neither plugged nor low, ends at the plain battery test
        // below.
        const QString mode = powerMode.value_or(powerBattery);
        if (mode == powerPlugged)
            return !c.onBattery;
        // An unknown or negative charge never counts as low. With the default threshold of 20, a
        // charge of 19 matches and 20 does not.
        if (mode == powerLow)
            return c.onBattery && c.batteryPercent && *c.batteryPercent >= 0
                && *c.batteryPercent < batteryBelow.value_or(20);
        return c.onBattery;
    }
    case Trigger::audio:
        // The UID is tried first and compared exactly. When it does not match, the name can still
        // decide, so a device that comes back under another UID is found by name.
        if (audioDeviceUID && !audioDeviceUID->isEmpty() && c.audioOutputUID && *c.audioOutputUID == *audioDeviceUID)
            return true;
        if (audioDeviceName && !audioDeviceName->isEmpty() && c.audioOutputName)
            return sameFolded(*audioDeviceName, *c.audioOutputName);
        return false;
    case Trigger::application: {
        const QString wanted = applicationBundleID.trimmed();
        if (wanted.isEmpty() || !c.activeApplicationBundleID)
            return false;
        // Only the rule's own id is trimmed, and case is ignored.
        return wanted.compare(*c.activeApplicationBundleID, Qt::CaseInsensitive) == 0;
    }
    case Trigger::display:
        for (const LayoutDisplay& d : c.displays) {
            // Either the id or the folded name is enough. Empty fields are left out of the test,
            // otherwise a rule without a name would match a display without one.
            const bool identity = (!displayID.isEmpty() && d.id == displayID)
                || (!displayName.isEmpty() && sameFolded(d.name, displayName));
            if (!identity)
                continue;
            // A square display counts as landscape, and an orientation word that is neither of the
            // two sets no condition. A display of the wrong shape does not end the search, as a
            // later one with the same name may fit.
            const double w = d.frame.width(), h = d.frame.height();
            if (!displayOrientation || (*displayOrientation == orientationPortrait && w < h)
                || (*displayOrientation == orientationLandscape && w >= h)
                || (*displayOrientation != orientationPortrait && *displayOrientation != orientationLandscape))
                return true;
        }
        return false;
    }
    return false;
}

std::optional<SmartLayoutRule> SmartLayoutRule::fromJson(const Json& json, QString* why)
{
    if (!json.is_object()) {
        if (why)
            *why = QStringLiteral("a rule is not an object");
        return std::nullopt;
    }
    SmartLayoutRule r;
    // Each read runs only if the one before gave a value, so a later read cannot replace the
    // reason of the first failure. displayName is set only when the whole chain succeeded, which
    // is why testing it alone makes the dereferences below valid.
    const auto id = LayoutJson::uuid(json, "id", why);
    const auto name = id ? LayoutJson::text(json, "name", why) : std::nullopt;
    const auto profile = name ? LayoutJson::uuid(json, "profileID", why) : std::nullopt;
    const auto enabled = profile ? LayoutJson::flag(json, "isEnabled", why) : std::nullopt;
    const auto triggerText = enabled ? LayoutJson::text(json, "trigger", why) : std::nullopt;
    const auto trig = triggerText ? triggerFromRaw(*triggerText) : std::nullopt;
    if (triggerText && !trig && why)
        *why = QStringLiteral("\"trigger\" names no trigger");
    const auto start = trig ? LayoutJson::integer(json, "startMinute", why) : std::nullopt;
    const auto end = start ? LayoutJson::integer(json, "endMinute", why) : std::nullopt;
    const auto app = end ? LayoutJson::text(json, "applicationBundleID", why) : std::nullopt;
    const auto displayID = app ? LayoutJson::text(json, "displayID", why) : std::nullopt;
    const auto displayName = displayID ? LayoutJson::text(json, "displayName", why) : std::nullopt;
    if (!displayName)
        return std::nullopt;
    r.id = *id;
    r.name = *name;
    r.profileID = *profile;
    r.isEnabled = *enabled;
    r.trigger = *trig;
    r.startMinute = *start;
    r.endMinute = *end;
    r.applicationBundleID = *app;
    r.displayID = *displayID;
    r.displayName = *displayName;
    if (!optionalText(json, "sunPhase", r.sunPhase, why) || !optionalInt(json, "sunShiftMinutes", r.sunShiftMinutes, why)
        || !optionalText(json, "powerMode", r.powerMode, why) || !optionalInt(json, "batteryBelow", r.batteryBelow, why)
        || !optionalText(json, "audioDeviceUID", r.audioDeviceUID, why)
        || !optionalText(json, "audioDeviceName", r.audioDeviceName, why)
        || !optionalText(json, "displayOrientation", r.displayOrientation, why))
        return std::nullopt;
    return r;
}

Json SmartLayoutRule::toJson() const
{
    Json out = Json::object();
    out["id"] = LayoutJson::uuidJson(id);
    out["name"] = name.toStdString();
    out["profileID"] = LayoutJson::uuidJson(profileID);
    out["isEnabled"] = isEnabled;
    out["trigger"] = rawValue(trigger).toStdString();
    out["startMinute"] = startMinute;
    out["endMinute"] = endMinute;
    out["applicationBundleID"] = applicationBundleID.toStdString();
    out["displayID"] = displayID.toStdString();
    out["displayName"] = displayName.toStdString();
    // Optional keys are left out when unset, and fromJson() takes a missing one as unset, so "not
    // set" survives a round trip and the defaults in matches() still apply.
    auto put = [&](const char* key, const auto& v) {
        if (v)
            out[key] = *v;
    };
    auto putText = [&](const char* key, const std::optional<QString>& v) {
        if (v)
            out[key] = v->toStdString();
    };
    putText("sunPhase", sunPhase);
    put("sunShiftMinutes", sunShiftMinutes);
    putText("powerMode", powerMode);
    put("batteryBelow", batteryBelow);
    putText("audioDeviceUID", audioDeviceUID);
    putText("audioDeviceName", audioDeviceName);
    putText("displayOrientation", displayOrientation);
    return out;
}

std::optional<SmartLayoutRule> SmartLayoutRuleResolver::matchingRule(const QList<SmartLayoutRule>& rules,
                                                                     const QSet<QUuid>& validProfileIDs,
                                                                     const SmartLayoutContext& context)
{
    for (const SmartLayoutRule& r : rules) {
        // A rule whose profile is gone is passed over, so it cannot block the rules after it.
        if (validProfileIDs.contains(r.profileID) && r.matches(context))
            return r;
    }
    return std::nullopt;
}

} // namespace qv
