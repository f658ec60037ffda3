#pragma once

#include "CustomAction.h"
#include "CustomCondition.h"
#include "CustomStyle.h"
#include "CustomWidgetIssue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace qv {

enum class CustomElementType {
    text, value, icon, gauge, bar, sparkline, image, divider, spacer, list, bars, curve, button, counter, checklist,
    choice, timer, shape, donut, rings, halfgauge, steps, clock, calendar, week, heatmap,
};
namespace CustomElementTypes {
const QList<CustomElementType>& allCases();
QString rawValue(CustomElementType type);
// Exactly one of the 26 names, case-sensitive.
std::optional<CustomElementType> fromRaw(const QString& raw);
QString title(CustomElementType type);
QString explanation(CustomElementType type);
QString symbol(CustomElementType type);
} // namespace CustomElementTypes

enum class CustomTextStyle { display, title, headline, body, caption, micro };
namespace CustomTextStyles {
const QList<CustomTextStyle>& allCases();
QString rawValue(CustomTextStyle style);
std::optional<CustomTextStyle> fromRaw(const QString& raw);
QString label(CustomTextStyle style);
} // namespace CustomTextStyles

// One visible part of a custom widget row; each kind uses the settings that
// make sense for it. `id` lives in memory only: it is never written and not
// part of equality.
struct CustomElement {
    static constexpr int maximumChecklistItems = 8;
    static constexpr int maximumChoiceOptions = 6;
    static constexpr int maximumChartParts = 6;
    static constexpr double maximumTimerMinutes = 1440.0;
    static const QStringList& designs();
    static const QStringList& weights();
    static const QSet<CustomElementType>& schema6Types();

    QUuid id = QUuid::createUuid();
    CustomElementType type = CustomElementType::text;
    std::optional<QString> text;
    std::optional<QString> path;
    std::optional<QString> symbol;
    std::optional<CustomTextStyle> style;
    std::optional<QString> color;
    std::optional<qint64> decimals;
    std::optional<QString> prefix;
    std::optional<QString> suffix;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<qint64> limit;
    std::optional<QList<CustomColorRule>> rules;
    std::optional<CustomAction> action;
    std::optional<CustomCondition> showIf;
    std::optional<QString> name;
    std::optional<QString> reset;
    std::optional<CustomCondition> filter; // JSON "where"
    std::optional<QString> sort;
    std::optional<bool> descending;
    std::optional<QStringList> columns;
    std::optional<QString> design;
    std::optional<QString> weight;
    std::optional<qint64> maxLines; // JSON "lines"
    std::optional<QStringList> items;
    std::optional<double> minutes;
    std::optional<double> scale;
    std::optional<double> opacity;
    std::optional<QStringList> colors;
    std::optional<double> tracking;
    std::optional<QString> outline;
    std::optional<QString> span;
    std::optional<double> every;

    CustomElement() = default;
    explicit CustomElement(CustomElementType type, std::optional<QString> text = std::nullopt,
                           std::optional<QString> path = std::nullopt)
        : type(type), text(std::move(text)), path(std::move(path))
    {
    }

    bool operator==(const CustomElement& other) const;

    QString summary() const;
    QStringList namedSourceReferences() const;
    bool readsSourceData() const;

    bool usesSchema2() const;
    bool usesSchema3() const;
    bool usesSchema4() const;
    bool usesSchema5() const;
    bool usesSchema6() const;

    CustomElement sanitized() const;
    QList<CustomWidgetIssue> issues(int row, int index) const;

    // `max` as a whole count (a counter's goal, the number of steps), saturated
    // into 64 bits; none when absent or not finite.
    std::optional<qint64> wholeMax() const;
};

} // namespace qv
