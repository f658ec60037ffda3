#pragma once

#include <QString>
#include <optional>

namespace qv {

// The long value series of custom widget elements. The windows a series
// covers are defined here so that the definition model can judge an
// element's `span`; the store itself grows in this class.
class CustomHistory {
public:
    enum class Span { day, week, month };

    static QString rawValue(Span span);
    // Exactly "day", "week" or "month"; none for anything else.
    static std::optional<Span> spanFromRaw(const QString& raw);
    static QString title(Span span);
    static double bucketWidth(Span span); // seconds
    static int bucketsKept(Span span);
};

} // namespace qv
