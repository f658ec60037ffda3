#pragma once

#include "services/weather/WxLive.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qv {

// Whether rain or snow starts or stops within the next two hours, from the
// 15-minute precipitation steps of a reading. Pure: no clock, no state.
namespace WxRainNowcast {

struct Note {
    enum class Kind { startsIn, stopsIn, continues };
    Kind kind = Kind::continues;
    int minutes = 0; // a positive multiple of 5; 0 for continues
    bool operator==(const Note&) const = default;
};

// A step of 0.1 mm or more.
bool isWet(double mm);
// The steps not yet over at `now`, oldest first (stable), at most 8.
QList<WxRainStep> ahead(const QList<WxRainStep>& steps, const QDateTime& now);
std::optional<Note> note(const QList<WxRainStep>& steps, const QDateTime& now);

} // namespace WxRainNowcast
} // namespace qv
