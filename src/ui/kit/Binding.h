#pragma once

#include <functional>
#include <utility>

namespace qv {

// A two-way value the settings controls read and write: the owner decides
// where the value lives (a settings map, a preference, a page's sample state).
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // A binding over a plain variable that outlives it.
    static Binding over(T& value)
    {
        return {[&value] { return value; }, [&value](const T& v) { value = v; }};
    }
};

} // namespace qv
