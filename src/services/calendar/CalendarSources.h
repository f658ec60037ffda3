#pragma once

#include <QString>

namespace qv {

class CalendarEventSource;

// Where this program's calendar events come from.
namespace CalendarSources {

// The folder of .ics files in the data folder, one calendar per file.
QString folderPath();

// The desktop's calendar store (Evolution Data Server) when it answers on
// the session bus, else the data folder's calendars. Decided once, on first
// use, without waiting on the bus; fetches asked meanwhile wait for it.
CalendarEventSource* forApplication();

// The desktop's online-accounts settings, where calendars are added; nothing
// when it has none.
void openAccountSettings();

} // namespace CalendarSources
} // namespace qv
