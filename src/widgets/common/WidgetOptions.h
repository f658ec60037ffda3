#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <QStringView>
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

// A finite decimal number in the C locale: the whole text (no spaces, no
// "inf", no "nan", no hex, no trailing junk); none otherwise.
std::optional<double> finiteNumber(QStringView text);
// A whole decimal number with an optional sign that fits in 64 bits.
std::optional<qint64> strictInteger(QStringView text);
// The same, clamped to lo...hi; none for unreadable text.
std::optional<qint64> clampedInteger(QStringView text, qint64 lo, qint64 hi);

// The shortest decimal text that reads back to the same double, always with
// a fractional part ("0.0", "12.5"); none for infinities and NaN, which are
// never stored.
std::optional<QString> numberText(double value);

} // namespace WidgetOptions
} // namespace qv
