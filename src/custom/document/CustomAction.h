#pragma once

#include <QString>
#include <optional>

namespace qv {

// What a click on an element does.
struct CustomAction {
    enum class Kind { open, app, shortcut, copy, refresh, count, choose, timer, set };
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString& raw);
    static QString title(Kind kind);
    static QString symbol(Kind kind);

    Kind type = Kind::open;
    std::optional<QString> target;

    bool operator==(const CustomAction&) const = default;
    // What is wrong with the action, or none when it can run.
    std::optional<QString> problem() const;
};

} // namespace qv
