#pragma once

#include "platform/ICalendarFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace qv::platform {

// What to change in one to-do: only what is set.
struct ICalendarTodoChange {
    std::optional<std::optional<ICalendarTime>> due; // set to none: DUE is removed
    std::optional<bool> completed;                   // STATUS, COMPLETED and PERCENT-COMPLETE
    std::optional<QDateTime> completedAt;            // COMPLETED, when completing
    QDateTime stamp;                                 // LAST-MODIFIED and DTSTAMP
};

// The iCalendar text with the to-do of that UID changed and every other line
// byte for byte as it was (the file's own line ends kept; the first to-do of
// that UID that is not an instance of a series). None when the text holds no
// such to-do or a value cannot be written (a year outside 0...9999).
std::optional<QByteArray> rewriteTodo(const QByteArray& text, const QString& uid, const ICalendarTodoChange& change);

} // namespace qv::platform
