#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <optional>

namespace qv {

// Readers of a tile's options. Settings maps are outside input (they arrive
// in shared boards and imported setups), so every reader is total: any text
// gives a value, nothing throws, and nothing is written back.
namespace WidgetOptions {

// The text under `key`, or none when there is no instance, no map or no entry.
std::optional<QString> text(const WidgetInstance* instance, const QString& key);
QString text(const WidgetInstance* instance, const QString& key, const QString& fallback);

// A two-way choice: absent gives `whenAbsent`; a present value is compared
// exactly with `named`, and any other text selects the other choice.
bool choice(const WidgetInstance* instance, const QString& key, const QString& named, bool whenAbsent);

// A whole number written as an optional sign and decimal digits and nothing
// else ("+3", "-7"); none for any other text or a number past 64 bits.
std::optional<qint64> wholeNumber(const WidgetInstance* instance, const QString& key);

} // namespace WidgetOptions
} // namespace qv
