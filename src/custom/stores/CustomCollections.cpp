/*
 * Turns a list inside a source's JSON document into what a widget element shows: chosen entries,
 * rendered lines, table rows or a series of numbers. The functions keep no state; all input comes
 * from the element and the value bag. chosen() filters and then sorts, and the line and table
 * functions render a window of its result, placed by windowStart() and sized by lineLimit().
 * slice() goes past chosen() when there is nothing to filter or sort, and series() reads its
 * numbers straight from the document.
 */
#include "CustomCollections.h"

#include "custom/document/CustomElement.h"
#include "custom/document/CustomSource.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "settings/Localization.h"

#include <QCollator>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace qv::CustomCollections {

namespace {

// Splits the element's path into the source, which selects the document in the bag, and the
// remaining path within it. `path` is left untouched when the element has no path.
std::optional<CustomJSON> listDocument(const CustomElement& element, const CustomValueBag& values, QString* path)
{
    if (!element.path || element.path->isEmpty())
        return std::nullopt;
    const CustomPath::Split split = CustomPath::split(*element.path);
    *path = split.path;
    return values.document(split.source);
}

// At most one of number and text is set; an entry with neither has nothing to sort by. The
// position leads back to the entry, so sorting moves these small keys and not the JSON.
struct SortKey {
    qsizetype position = 0;
    std::optional<double> number;
    std::optional<QString> text;
};

// Tries the readings from strict to loose: JSON number or boolean, text that is a plain number,
// text that is a date, then the text as it is.
SortKey sortKeyOf(const CustomJSON& entry, const QString& sortPath, qsizetype position)
{
    SortKey key;
    key.position = position;
    const std::optional<nlohmann::json> v = entry.value(sortPath);
    if (v && (v->is_number() || v->is_boolean())) {
        key.number = v->is_boolean() ? (v->get<bool>() ? 1.0 : 0.0) : v->get<double>();
        return key;
    }
    if (v && v->is_string()) {
        const QString s = QString::fromStdString(v->get<std::string>());
        // The decimal comma is replaced in a copy, "3,5" becoming "3.5", because the date reading
        // and the text key below need the original text.
        QString commas = s;
        commas.replace(u',', u'.');
        if ((key.number = CustomValue::readPlainNumber(commas)))
            return key;
        if (const auto date = CustomValue::fromText(s).dateReading()) {
            // Dates become seconds since 1970, so they sort among the numbers: midnight UTC on 2
            // January 1970 is 86400.
            key.number = double(date->toMSecsSinceEpoch()) / 1000.0;
            return key;
        }
        key.text = s;
        return key;
    }
    key.text = entry.string(sortPath);
    return key;
}

CustomValueBag withItem(const CustomValueBag& values, const CustomJSON& item)
{
    CustomValueBag bag = values;
    bag.item = item;
    return bag;
}

} // namespace

QList<CustomJSON> chosen(const CustomElement& element, const CustomValueBag& values)
{
    QString path;
    const std::optional<CustomJSON> doc = listDocument(element, values, &path);
    if (!doc)
        return {};
    std::optional<QList<CustomJSON>> list = doc->entries(path);
    if (!list)
        return {};
    QList<CustomJSON> kept;
    if (element.filter) {
        const CustomCondition& filter = *element.filter;
        const QList<CustomTokens::Found> tokens = CustomTokens::scan(filter.value);
        // One copy of the bag serves the whole loop; only its item changes, so the filter's tokens
        // are resolved against the current entry and the caller's bag stays as it is.
        CustomValueBag bag = values;
        for (const CustomJSON& entry : *list) {
            bag.item = entry;
            const QString rendered = CustomTokens::render(filter.value, bag);
            std::optional<double> number;
            if (!tokens.isEmpty())
                number = CustomTokens::number(tokens.first().token, bag);
            // When the first token gives no number, or there is no token, the whole rendered text
            // is tried as one.
            if (!number)
                number = CustomValue::readNumber(rendered);
            if (CustomCondition::holds(filter.when, rendered, number, filter.than))
                kept.append(entry);
        }
    } else {
        kept = *list;
    }
    if (!element.sort || element.sort->isEmpty())
        return kept;

    QList<SortKey> keys;
    keys.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        keys.append(sortKeyOf(kept.at(i), *element.sort, i));
    QCollator collator(Localization::locale());
    // Digits within texts compare by their value, so "Disk 2" comes before "Disk 10".
    collator.setNumericMode(true);
    const bool descending = element.descending.value_or(false);
    // Numbers come first, then texts, then entries with neither, in both directions; descending
    // only reverses the order within a group. Descending, the values 3, "b", missing, 10 become
    // 10, 3, "b", missing. Equal keys keep the document's order.
    std::stable_sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value();
        if (a.number)
            return descending ? *a.number > *b.number : *a.number < *b.number;
        if (a.text.has_value() != b.text.has_value())
            return a.text.has_value();
        if (a.text) {
            const int c = collator.compare(*a.text, *b.text);
            return descending ? c > 0 : c < 0;
        }
        return false;
    });
    QList<CustomJSON> out;
    out.reserve(keys.size());
    for (const SortKey& k : keys)
        out.append(kept.at(k.position));
    return out;
}

// Gives the whole document and the path to its list, with neither filter nor sort applied. Whether
// the path leads to a list is not checked here.
std::optional<ListSource> listSource(const CustomElement& element, const CustomValueBag& values)
{
    QString path;
    std::optional<CustomJSON> doc = listDocument(element, values, &path);
    if (!doc)
        return std::nullopt;
    return ListSource{std::move(*doc), path};
}

Slice slice(const CustomElement& element, const CustomValueBag& values, int lines, qsizetype offset)
{
    Slice out;
    const int n = std::max(lines, 1);
    // Without filter and sort the document's own order is final, so the entries are counted and
    // just the window is asked for, instead of fetching the whole list.
    if (!element.filter && (!element.sort || element.sort->isEmpty())) {
        QString path;
        const std::optional<CustomJSON> doc = listDocument(element, values, &path);
        const std::optional<qsizetype> count = doc ? doc->entryCount(path) : std::nullopt;
        if (!count)
            return out;
        out.count = *count;
        out.first = windowStart(out.count, n, offset);
        out.shown = doc->entries(path, out.first, n);
        return out;
    }
    const QList<CustomJSON> all = chosen(element, values);
    out.count = all.size();
    out.first = windowStart(out.count, n, offset);
    out.shown = all.mid(out.first, n);
    return out;
}

// `wanted` applies when the element sets no limit, `most` caps the limit it sets; a size that
// leaves one of them out keeps 6 or 12. For tall, no limit gives 2 lines, a limit of 20 gives 9
// and a limit of 0 gives 1.
int lineLimit(const CustomElement& element, WidgetSize size)
{
    int wanted = 6, most = 12;
    switch (size) {
    case WidgetSize::small: wanted = 2; most = 4; break;
    case WidgetSize::tall: wanted = 2; most = 9; break;
    case WidgetSize::wide: wanted = 3; most = 4; break;
    case WidgetSize::large: wanted = 5; most = 9; break;
    case WidgetSize::banner: wanted = 2; most = 4; break;
    case WidgetSize::wideTall: most = 9; break;
    case WidgetSize::panorama: most = 9; break;
    case WidgetSize::huge:
    case WidgetSize::grand:
    case WidgetSize::extraLarge: break;
    }
    const qint64 limit = element.limit.value_or(wanted);
    // Clamped as a 64-bit value first, so a huge limit cannot wrap when narrowed to int.
    return int(std::clamp<qint64>(limit, 1, most));
}

// Keeps the window full at the end of the list: 10 entries, 4 lines and offset 8 start at 6. With
// fewer entries than lines, or a negative offset, it starts at 0.
qsizetype windowStart(qsizetype count, int lines, qsizetype offset)
{
    return std::max<qsizetype>(0, std::min<qsizetype>(offset, count - lines));
}

QList<Line> entries(const CustomElement& element, const CustomValueBag& values, WidgetSize size, qsizetype offset)
{
    return entries(element, values, chosen(element, values), size, offset);
}

// Takes `list` as already filtered and sorted, so a caller that holds the result of chosen() does
// not pay for it twice.
QList<Line> entries(const CustomElement& element, const CustomValueBag& values, const QList<CustomJSON>& list,
                    WidgetSize size, qsizetype offset)
{
    if (list.isEmpty())
        return {};
    const int n = lineLimit(element, size);
    const QString line = element.text && !element.text->isEmpty() ? *element.text : QStringLiteral("{item:title}");
    QList<Line> out;
    for (qsizetype i = windowStart(list.size(), n, offset); i < list.size() && out.size() < n; ++i)
        out.append({CustomTokens::render(line, withItem(values, list.at(i))), list.at(i)});
    return out;
}

QList<Row> table(const CustomElement& element, const CustomValueBag& values, WidgetSize size, qsizetype offset)
{
    // Tested before chosen() is called, so a table without columns costs no filtering or sorting.
    if (!element.columns || element.columns->isEmpty())
        return {};
    return table(element, values, chosen(element, values), size, offset);
}

QList<Row> table(const CustomElement& element, const CustomValueBag& values, const QList<CustomJSON>& list,
                 WidgetSize size, qsizetype offset)
{
    if (!element.columns || element.columns->isEmpty())
        return {};
    const int n = lineLimit(element, size);
    QList<Row> out;
    for (qsizetype i = windowStart(list.size(), n, offset); i < list.size() && out.size() < n; ++i) {
        // One bag per row: all its cells are rendered against the same entry, and a row has as
        // many cells as there are columns.
        const CustomValueBag bag = withItem(values, list.at(i));
        QStringList cells;
        for (const QString& column : *element.columns)
            cells.append(CustomTokens::render(column, bag));
        out.append({cells, list.at(i)});
    }
    return out;
}

QList<double> series(const CustomElement& element, const CustomValueBag& values, int limit)
{
    QString path;
    const std::optional<CustomJSON> doc = listDocument(element, values, &path);
    if (!doc)
        return {};
    // The element's text is handed over with the path here, instead of serving as a line to render
    // as in entries().
    const std::optional<QList<double>> numbers = doc->numbers(path, element.text.value_or(QString()));
    if (!numbers)
        return {};
    // The end of the series is kept: of 100 numbers with a limit of 30, those from index 70 on. A
    // negative limit counts as 0 and gives an empty list.
    const qsizetype keep = std::max(0, limit);
    return numbers->size() <= keep ? *numbers : numbers->mid(numbers->size() - keep);
}

} // namespace qv::CustomCollections
