/*
 * Two process-wide slots hold the pin and the replaceable system source; now() prefers the first
 * and falls back to the second. At start-up applyEnvironment() feeds the environment text through
 * parsePin() into the pin.
 */
#include "SnapshotClock.h"

#include "LocalCalendar.h"
#include "settings/Numbers.h"

#include <QList>
#include <limits>

namespace qv {

namespace {

std::optional<QDateTime>& pinnedSlot()
{
    static std::optional<QDateTime> slot;
    return slot;
}

std::function<QDateTime()>& systemSourceSlot()
{
    static std::function<QDateTime()> slot;
    return slot;
}

// A whole number that fits the calendar's int fields.
std::optional<int> wholeInt(QStringView field)
{
    const auto n = Numbers::whole(field);
    // Checked before narrowing, so a huge number is refused instead of wrapping into a plausible
    // hour.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

} // namespace

std::optional<QDateTime> SnapshotClock::pinned() { return pinnedSlot(); }

void SnapshotClock::setPinned(std::optional<QDateTime> time)
{
    if (time)
        time = time->toUTC();
    pinnedSlot() = std::move(time);
}

QDateTime SnapshotClock::now()
{
    if (const auto& pin = pinnedSlot())
        return *pin;
    return systemNow();
}

QDateTime SnapshotClock::systemNow()
{
    const auto& source = systemSourceSlot();
    return source ? source().toUTC() : QDateTime::currentDateTimeUtc();
}

void SnapshotClock::setSystemSource(std::function<QDateTime()> source) { systemSourceSlot() = std::move(source); }

SnapshotClock::PinRequest SnapshotClock::parsePin(QStringView text, const QDateTime& current)
{
    QList<int> numbers;
    // Empty fields drop out before the count, so "7::30" still yields 7 and 30.
    for (const QStringView field : text.split(u':', Qt::SkipEmptyParts)) {
        if (const auto n = wholeInt(field))
            numbers.append(*n);
    }
    if (numbers.size() != 2)
        return {};

    PinRequest request;
    request.recognised = true;
    // The day is counted in local time, although the result is stored in UTC.
    const QDate tomorrow = current.toLocalTime().date().addDays(1);
    if (const auto msecs = LocalCalendar::resolve(tomorrow, numbers[0], numbers[1], 0))
        request.time = QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    return request;
}

void SnapshotClock::applyEnvironment()
{
    if (!qEnvironmentVariableIsSet("QVN_TIME"))
        return;
    // Uses the system time, so a pin already set can't shift the day.
    const PinRequest request = parsePin(qEnvironmentVariable("QVN_TIME"), systemNow());
    // A recognised request without a time clears the pin.
    if (request.recognised)
        setPinned(request.time);
}

} // namespace qv
