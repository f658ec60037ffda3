#pragma once

#include "CustomValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

// The filters of the token language ("round:2", "upper", "if:>25?Hot:Mild")
// and the display text every value is shown through.
namespace CustomFilters {

// One row of the editors' filter list: an example and what it does.
struct Info {
    QString filter;
    QString detail;
    bool operator==(const Info&) const = default;
};

// The most characters a filter gives and a token renders: longer texts are
// cut there, so no chain of filters can grow a text without bound.
inline constexpr qsizetype longestValue = 4096;

// The value after one filter; an unknown filter or a value it cannot read
// comes back unchanged. `cut` is set when the result was cut at the longest value.
CustomValue apply(const QString& filter, const CustomValue& value, const QDateTime& now);
CustomValue apply(const QString& filter, const CustomValue& value, const QDateTime& now, bool* cut);
// The text cut at the longest value (`cut` set when it was).
QString capped(const QString& text, bool* cut = nullptr);
// The "if" filter with its argument.
CustomValue condition(const QString& argument, const CustomValue& value, const QDateTime& now);
// The number after one filter, for the number-only path.
double arithmetic(const QString& filter, double number);
// A byte count in decimal units ("1.5 KB").
QString bytes(double number);
// Seconds as a short duration ("1 h 1 min"); empty for a value that is not
// finite or does not fit whole seconds in 64 bits.
QString duration(double seconds);
// The longest time a clock text shows, 99:59:59.
inline constexpr double longestClock = 359999;
// "m:ss" below an hour, "h:mm:ss" from there; 0 to 99:59:59.
QString clock(double seconds);
// Whether a filter text is understood.
bool isKnown(const QString& filter);
// Whether the filter's name needs schema 4.
bool isSchema4(const QString& name);
// The editors' filter list.
QList<Info> all();

// The display text of a value: "—" for none, a text as it is, a date in the
// medium date and short time style, a number with 0 or 1 decimals.
QString text(const CustomValue& value, const QDateTime& now);
// A number with grouping and exactly `decimals` digits; the shortest plain
// form when the formatter gives nothing.
QString number(double value, int decimals);

} // namespace CustomFilters
} // namespace qv
