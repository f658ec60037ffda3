/*
 * Maps each alarm length to its stored name, its label and its ringing time through one table,
 * which the lookups, the option list and the getters all read.
 */
#include "services/AlarmLength.h"

#include "settings/Localization.h"

namespace qv {

namespace {

struct LengthRow {
    AlarmLength::Case length;
    const char* raw;
    const char* key;
    const char* english;
    int milliseconds;
};

// Rows must stand in the order of `AlarmLength::Case`, since `lengthRow` uses the enum value as
// the index; a row out of place would give another case's texts and time. `untilStopped` has a
// bound too: 600'000 ms are 10 minutes.
constexpr LengthRow lengthRows[] = {
    {AlarmLength::once, "once", "alarm.once", "Once", 0},
    {AlarmLength::tenSeconds, "tenSeconds", "alarm.10s", "10 seconds", 10'000},
    {AlarmLength::thirtySeconds, "thirtySeconds", "alarm.30s", "30 seconds", 30'000},
    {AlarmLength::untilStopped, "untilStopped", "alarm.until", "Until I stop it", 600'000},
};

const LengthRow& lengthRow(AlarmLength a) { return lengthRows[int(AlarmLength::Case(a))]; }

} // namespace

const QList<AlarmLength>& AlarmLength::allCases()
{
    static const QList<AlarmLength> all = [] {
        QList<AlarmLength> out;
        for (const LengthRow& row : lengthRows)
            out << row.length;
        return out;
    }();
    return all;
}

// Matches the stored name exactly, case included; a missing or unknown name gives `fallback`.
// "tenSeconds" finds the row with 10'000 ms.
AlarmLength AlarmLength::resolve(const std::optional<QString>& raw, AlarmLength fallback)
{
    if (raw)
        for (const LengthRow& row : lengthRows)
            if (*raw == QLatin1String(row.raw))
                return row.length;
    return fallback;
}

QList<WidgetOptionValue> AlarmLength::optionValues()
{
    QList<WidgetOptionValue> out;
    for (AlarmLength a : allCases())
        out.append({a.rawValue(), a.labelKey(), a.englishLabel()});
    return out;
}

QString AlarmLength::rawValue() const { return QString::fromLatin1(lengthRow(*this).raw); }

QString AlarmLength::labelKey() const { return QString::fromLatin1(lengthRow(*this).key); }

QString AlarmLength::englishLabel() const { return QString::fromLatin1(lengthRow(*this).english); }

QString AlarmLength::label() const { return L(labelKey(), englishLabel()); }

int AlarmLength::ringingMilliseconds() const { return lengthRow(*this).milliseconds; }

} // namespace qv
