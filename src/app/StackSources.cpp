#include "app/StackSources.h"

namespace qv {

StackEventReader::Sources StackSources::forApplication()
{
    StackEventReader::Sources sources;
    // Empty until their services exist: the program reads no calendar
    // (meetings), follows no media player (music) and asks no Bluetooth
    // service for headphone batteries. Set each here once it does.
    sources.calendarEvents = nullptr;
    sources.musicPlaying = nullptr;
    sources.devices = nullptr;
    return sources;
}

} // namespace qv
