#pragma once

#include <QDateTime>
#include <QStringView>
#include <functional>
#include <optional>

namespace qv {

// The optional pinned time. While it is set, every clock and time view starts
// from it instead of the system time, so pictures show a fixed time of day.
// Main thread only.
//
// Every clock of the time base carries its times as instants in UTC: comparing
// and copying them never consults the time zone. Views call toLocalTime() for
// wall-clock fields.
class SnapshotClock {
public:
    static std::optional<QDateTime> pinned();
    static void setPinned(std::optional<QDateTime> time);

    // The pinned time when set, else the system time.
    static QDateTime now();

    // The system time, never the pinned one. Tests replace its source with a
    // clock of their own; an empty function restores the real one.
    static QDateTime systemNow();
    static void setSystemSource(std::function<QDateTime()> source);

    // What a "H:M" text asks for. `recognised` is false when the text is to be
    // ignored (anything but exactly two integers); otherwise `time` is that
    // time of day on the day after `current`, or none when no such time exists.
    struct PinRequest {
        bool recognised = false;
        std::optional<QDateTime> time;
    };
    static PinRequest parsePin(QStringView text, const QDateTime& current);

    // Reads QVN_TIME once at start-up and pins the clock as it asks; an absent
    // or unrecognised value leaves the pinned time as it is.
    static void applyEnvironment();
};

} // namespace qv
