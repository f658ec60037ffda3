#pragma once

#include "CustomCondition.h"
#include "CustomElement.h"
#include "CustomStyle.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

enum class CustomLayoutKind { row, column, stack, grid, free };
QString rawValue(CustomLayoutKind kind);
std::optional<CustomLayoutKind> customLayoutKindFromRaw(const QString& raw);

enum class CustomAlign { leading, center, trailing };
QString rawValue(CustomAlign align);
std::optional<CustomAlign> customAlignFromRaw(const QString& raw);

// A leaf row of elements side by side, or a container of nested rows.
// `id` lives in memory only.
struct CustomRow {
    static constexpr int maximumDepth = 6;
    static constexpr int maximumRows = 80;

    QUuid id = QUuid::createUuid();
    QList<CustomElement> elements;
    std::optional<CustomAlign> align;
    std::optional<double> spacing;
    std::optional<QList<WidgetSize>> showIn;
    std::optional<bool> card;
    std::optional<CustomCondition> showIf;
    std::optional<CustomLayoutKind> layout;
    std::optional<QList<CustomRow>> rows;
    std::optional<qint64> columns;
    std::optional<QString> width;
    std::optional<QString> height;
    std::optional<double> padding;
    std::optional<QString> valign;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> w;
    std::optional<double> h;
    std::optional<CustomStyle> style;

    CustomRow() = default;
    explicit CustomRow(QList<CustomElement> elements) : elements(std::move(elements)) {}

    // Equal in every field but `id`; an absent card equals card false.
    bool operator==(const CustomRow& other) const;

    bool isContainer() const { return rows && !rows->isEmpty(); }
    QList<CustomRow> allRows() const;
    QList<CustomElement> allElements() const;
    int depth() const;
    bool isShown(WidgetSize size) const;

    static std::optional<QString> cleanLength(const std::optional<QString>& text);
    CustomRow sanitized(int depth) const;
    // As above, keeping at most `budget` rows in document order (this row,
    // then its nested rows); rows past it are dropped and each kept row
    // takes one from it.
    CustomRow sanitized(int depth, int& budget) const;
};

} // namespace qv
