/*
 * Turns alarm lengths into their stored texts and labels, and back, through one table indexed by
 * enum value, so the rows, the enum and allCases() must keep the same order.
 */
#include "services/sound/AlarmLength.h"

#include "services/sound/CaseText.h"

namespace qv {

namespace {

// In the order of the cases.
constexpr CaseText lengthTexts[] = {
    {"once", "alarm.once", "Once"},
    {"tenSeconds", "alarm.10s", "10 seconds"},
    {"thirtySeconds", "alarm.30s", "30 seconds"},
    {"untilStopped", "alarm.until", "Until I stop it"},
};

} // namespace

const QList<AlarmLength>& AlarmLength::allCases()
{
    static const QList<AlarmLength> all{once, tenSeconds, thirtySeconds, untilStopped};
    return all;
}

AlarmLength AlarmLength::resolve(const std::optional<QString>& raw, AlarmLength fallback)
{
    // The row's position is the enum value: "tenSeconds" is found at 1, which is the case
    // tenSeconds. A missing or unknown text gives the fallback.
    const auto i = CaseText::find(lengthTexts, raw);
    return i ? AlarmLength(Case(*i)) : fallback;
}

QList<WidgetOptionValue> AlarmLength::optionValues() { return CaseText::optionValues(lengthTexts); }

QString AlarmLength::rawValue() const { return QString::fromLatin1(lengthTexts[m_case].raw); }

QString AlarmLength::label() const { return lengthTexts[m_case].label(); }

int AlarmLength::ringingMilliseconds() const
{
    switch (m_case) {
    case once:
        return 0;
    case tenSeconds:
        return 10'000;
    case thirtySeconds:
        return 30'000;
    // A finite time here too: ten minutes.
    case untilStopped:
        return 600'000;
    }
    return 0;
}

} // namespace qv
