#pragma once

#include <QString>
#include <optional>

namespace qv {

// A small test on a value of the widget: when rows and elements show, which
// list entries stay, when an alert fires.
struct CustomCondition {
    enum class When { above, below, equals, notEquals, empty, notEmpty };
    static QString rawValue(When when);
    static std::optional<When> whenFromRaw(const QString& raw);
    static QString title(When when);
    static bool needsComparison(When when);

    QString value;
    When when = When::notEmpty;
    std::optional<QString> than;

    bool operator==(const CustomCondition&) const = default;

    // The test on a rendered text and its number, if any.
    static bool holds(When when, const QString& text, std::optional<double> number, const std::optional<QString>& than);
};

// A condition with a message, turned into a notification when it becomes true.
struct CustomAlert {
    QString value;
    CustomCondition::When when = CustomCondition::When::notEmpty;
    std::optional<QString> than;
    std::optional<QString> message;

    bool operator==(const CustomAlert&) const = default;

    // None when the alert cannot be used.
    std::optional<CustomAlert> sanitized() const;
};

} // namespace qv
