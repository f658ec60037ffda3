/*
 * Holds the optional look of a row's box and the threshold rules that recolour an element. Both
 * are plain values compared field by field; an absent style field means it was not set.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The box drawn around a row.
struct CustomStyle {
    std::optional<QStringList> background;
    // 0 to 60 after sanitized.
    std::optional<double> corner;
    std::optional<QString> border;
    // 0.5 to 6 after sanitized.
    std::optional<double> borderWidth;
    std::optional<bool> shadow;
    // 0.1 to 1 after sanitized, so a box never fades out entirely.
    std::optional<double> opacity;
    // -180 to 180 after sanitized; values beyond are cut off, not wrapped round.
    std::optional<double> rotation;

    bool operator==(const CustomStyle&) const = default;
    bool isEmpty() const;
    CustomStyle sanitized() const;
};

// A threshold that gives an element another colour.
struct CustomColorRule {
    enum class When { below, above };
    static QString rawValue(When when);
    static std::optional<When> whenFromRaw(const QString& raw);
    static QString title(When when);

    When when = When::above;
    double value = 0;
    QString color;

    bool operator==(const CustomColorRule&) const = default;
    bool matches(double number) const;
    static std::optional<QString> colorFor(double number, const std::optional<QList<CustomColorRule>>& rules);
};

} // namespace qv
