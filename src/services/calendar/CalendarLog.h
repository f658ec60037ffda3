#pragma once

#include <QLoggingCategory>

// "quorvane.calendar": counts and statuses only, never an event; off unless asked.
Q_DECLARE_LOGGING_CATEGORY(lcCalendar)
