#pragma once

namespace qv::CalendarAccessPrompt {

// Installs the dialog that asks whether the program may show the user's
// calendar events, opened when the user asks for their events.
void install();

} // namespace qv::CalendarAccessPrompt
