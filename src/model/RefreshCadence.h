#pragma once

#include <optional>

namespace qv {

// How often a widget kind wants fresh data: every so many seconds, or never.
struct RefreshCadence {
    std::optional<double> seconds; // absent for never

    static RefreshCadence every(double interval) { return {interval}; }
    static RefreshCadence never() { return {}; }
    bool isNever() const { return !seconds.has_value(); }

    friend bool operator==(const RefreshCadence&, const RefreshCadence&) = default;
};

} // namespace qv
