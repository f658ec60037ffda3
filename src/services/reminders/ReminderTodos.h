#pragma once

#include "services/reminders/ReminderStore.h"

#include <optional>

namespace qv {

namespace platform {
struct ICalendarComponent;
struct ICalendarTime;
} // namespace platform

// How a VTODO reads as a reminder and how a due date is written back: the
// same for every store that keeps reminders as iCalendar.
namespace ReminderTodos {

bool isCompleted(const platform::ICalendarComponent& todo);
// The reminder `todo` is, in list `listID`; `index` names one without a UID.
StoredReminder stored(const QString& listID, const platform::ICalendarComponent& todo, int index);
// The due components as iCalendar writes them, in the zone name used before where it is the same zone.
platform::ICalendarTime writtenDue(const DueComponents& due, const std::optional<platform::ICalendarTime>& before);
// A reminder's id: its list's, a slash, its UID.
QString reminderID(const QString& listID, const QString& uid);

} // namespace ReminderTodos
} // namespace qv
