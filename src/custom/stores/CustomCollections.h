#pragma once

#include "custom/values/CustomJSON.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

struct CustomElement;
struct CustomValueBag;

// What list, table and chart elements of a custom widget show of one source
// answer: the entries after the element's filter and sort, the lines that fit
// a size, the rendered window of lines or table rows, and a chart's numbers.
// Pure: callable from any thread.
namespace CustomCollections {

struct Line {
    QString line;
    CustomJSON item;
};
struct Row {
    QStringList cells;
    CustomJSON item;
};

// Filtered in answer order, then sorted stably: numbers and dates first,
// texts next (numeric collation of the interface locale), entries without a
// sortable value last, in either direction.
QList<CustomJSON> chosen(const CustomElement& element, const CustomValueBag& values);
// The answer an element's list is read from and the path in it; none before its source answered.
struct ListSource {
    CustomJSON document;
    QString path;
};
std::optional<ListSource> listSource(const CustomElement& element, const CustomValueBag& values);
// The entries a window of `lines` from `offset` shows (clamped as windowStart does) and how many
// there are in all. Without a filter or a sort only the shown entries are read.
struct Slice {
    qsizetype count = 0;
    qsizetype first = 0;
    QList<CustomJSON> shown;
};
Slice slice(const CustomElement& element, const CustomValueBag& values, int lines, qsizetype offset);
// The element's limit (or the size's default) capped by the size, at least 1.
int lineLimit(const CustomElement& element, WidgetSize size);
// The window's first entry: never past the last full page, never below 0.
qsizetype windowStart(qsizetype count, int lines, qsizetype offset);
QList<Line> entries(const CustomElement& element, const CustomValueBag& values, WidgetSize size, qsizetype offset);
QList<Row> table(const CustomElement& element, const CustomValueBag& values, WidgetSize size, qsizetype offset);
// The same windows of entries already chosen (a view that also counts them chooses once).
QList<Line> entries(const CustomElement& element, const CustomValueBag& values, const QList<CustomJSON>& chosen,
                    WidgetSize size, qsizetype offset);
QList<Row> table(const CustomElement& element, const CustomValueBag& values, const QList<CustomJSON>& chosen,
                 WidgetSize size, qsizetype offset);
// The last `limit` numbers of the list, in list order.
QList<double> series(const CustomElement& element, const CustomValueBag& values, int limit);

} // namespace CustomCollections
} // namespace qv
