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

// What a count action's target asks for: "name", "name+3", "name-", "name=5".
struct CustomCounterChange {
    QString name;
    qint64 delta = 1;
    std::optional<qint64> setTo;
    // None for a name that is not 1 to 16 of a–z, 0–9 and "_" (after lower-casing).
    static std::optional<CustomCounterChange> parse(const QString& text);
    // The target that reads back as this change: "name+3", "name-1", "name=5".
    QString target() const;
};

} // namespace qv
