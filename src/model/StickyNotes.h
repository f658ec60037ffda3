#pragma once

#include "WidgetInstance.h"

#include <QString>
#include <optional>

namespace qv {

// The notes of a sticky note, read from and written into its settings map:
// how many pages it has, which one it shows, the text of a page, adding and
// removing pages, and the short title of each. Readers take an absent map as
// an empty one; changers edit a map in place (callers start from an empty one).
namespace StickyNotes {

constexpr int maxNotes = 6;
// The longest text a note keeps, in UTF-16 units: typing, the settings page
// and the append action all stop here.
constexpr int maxCharacters = 100'000;

// "noteCount" read as a whole number and clamped to 1…6; 1 when absent or not a number.
int count(const std::optional<WidgetSettings>& settings);
// "activeNote" clamped to 0…count − 1; 0 when absent or not a number.
int activeIndex(const std::optional<WidgetSettings>& settings);
// "note" + index; for page 0 "text" when "note0" is absent; empty when neither exists.
QString text(const std::optional<WidgetSettings>& settings, int index);
// The key of page `index`: "note0" … "note5".
QString key(int index);

// An empty page after the last, made active; nothing at six pages.
void add(WidgetSettings& settings);
// Removes page `index` and closes the gap; nothing for the last page or an index out of range.
void remove(int index, WidgetSettings& settings);
// The first non-blank line cut to 18 characters as a reader counts them, else "Note N".
QString title(const std::optional<WidgetSettings>& settings, int index);

// `text` cut to maxCharacters, never splitting a character made of two units.
QString capped(const QString& text);
// Stores `text` (capped) as page `index`, and under "text" too for page 0.
void write(WidgetSettings& settings, int index, const QString& text);
// What appending `input` makes of the active page: the trimmed input after a
// line feed, or alone when the page holds only blanks; none for blank input.
// The result is not capped: the append action refuses a text past the cap.
std::optional<QString> appended(const std::optional<WidgetSettings>& settings, const QString& input);

} // namespace StickyNotes
} // namespace qv
