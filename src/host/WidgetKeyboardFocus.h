#pragma once

#include <functional>

namespace qv {

// How a tile takes typing: on the desktop its panel turns key window on
// `begin` and gives the keyboard back on `end`. Elsewhere both do nothing.
struct WidgetKeyboardFocus {
    std::function<void()> beginAction;
    std::function<void()> endAction;
    bool isKey = false;
    bool isAvailable = false;

    void begin() const
    {
        if (beginAction)
            beginAction();
    }
    void end() const
    {
        if (endAction)
            endAction();
    }
};

} // namespace qv
