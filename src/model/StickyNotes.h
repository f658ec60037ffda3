#pragma once

#include "WidgetInstance.h"

#include <QString>
#include <optional>

namespace qv {

// Readings of a sticky note's settings: how many pages it has, which one it
// shows, and the text of a page.
namespace StickyNotes {

constexpr int maxNotes = 6;

// "noteCount" read as a whole number and clamped to 1…6; 1 when absent or not a number.
int count(const std::optional<WidgetSettings>& settings);
// "activeNote" clamped to 0…count − 1; 0 when absent or not a number.
int activeIndex(const std::optional<WidgetSettings>& settings);
// "note" + index; for page 0 "text" when "note0" is absent; empty when neither exists.
QString text(const std::optional<WidgetSettings>& settings, int index);

} // namespace StickyNotes
} // namespace qv
