/*
 * Decides which widget sizes a design offers and joins the layouts made for them into one row
 * list. The size choice starts from what the widget holds, taking controls before bodies before
 * metrics, then trims the list by the options and falls back to the given sizes if nothing is
 * left. The merge groups sizes with identical rows and tags each row with the sizes that show it,
 * so one list serves them all.
 */
#include "CustomDesignKit.h"

#include <algorithm>

namespace qv::CustomAIDesigner {

namespace sizeRules {

using WS = WidgetSize;

bool holds(const QList<WS>& list, WS s) { return list.contains(s); }

// Walks the standard sizes instead of the list, so duplicates collapse and a size that is not
// among the standard ones drops out.
QList<WS> inStandardOrder(const QList<WS>& list)
{
    QList<WS> out;
    for (WS s : WidgetSizes::standardSizes())
        if (list.contains(s))
            out.append(s);
    return out;
}

CustomRow tagged(const CustomRow& row, const QList<WS>& sizes, const QList<WS>& all)
{
    CustomRow r = row;
    // Compared as sets, so order and repeats do not matter. With wide and large in all, a row for
    // both loses its showIn, while a row for wide alone gets showIn of just wide. Whatever showIn
    // the row had before is replaced.
    const QSet<WS> mine(sizes.begin(), sizes.end());
    const QSet<WS> every(all.begin(), all.end());
    if (mine == every) {
        r.showIn.reset();
    } else {
        QList<WS> shown;
        for (WS s : WidgetSizes::standardSizes())
            if (mine.contains(s))
                shown.append(s);
        if (mine.contains(WS::extraLarge))
            shown.append(WS::extraLarge);
        r.showIn = shown;
    }
    return r;
}

} // namespace sizeRules

using namespace sizeRules;

QList<WidgetSize> sizes(const Kit& kit)
{
    const Anatomy& a = kit.anatomy;
    const QList<WS>& given = kit.widget.sizes;
    const QList<Part> metrics = a.metrics();
    const QList<Part> controls = a.controls();
    const QList<Part> bodies = a.bodies();
    const qsizetype m = metrics.size();
    QList<WS> list;
    // Returns before any trimming below. When none of the given sizes is a standard one, the
    // normal choice runs instead.
    if (kit.options.keepSizes) {
        QList<WS> kept;
        for (WS s : WidgetSizes::standardSizes())
            if (holds(given, s))
                kept.append(s);
        if (!kept.isEmpty())
            return kept;
    }
    if (!controls.isEmpty()) {
        list = given;
        const bool counter = std::any_of(controls.begin(), controls.end(),
                                         [](const Part& p) { return p.main.type == CustomElementType::counter; });
        // A lone counter with at most one metric beside it also gets large; the place in the list
        // does not matter, since the end restores the standard order.
        if (counter && controls.size() == 1 && m <= 1 && !holds(given, WS::large))
            list.append(WS::large);
    } else if (!bodies.isEmpty()) {
        // The first body alone decides, even when there are several.
        switch (bodies.first().main.type) {
        case CustomElementType::text: list = {WS::wide}; break;
        case CustomElementType::list:
        case CustomElementType::bars:
        case CustomElementType::curve:
        case CustomElementType::heatmap: list = {WS::wide, WS::large, WS::wideTall}; break;
        default: list = given;
        }
    } else if (m >= 1 && std::all_of(metrics.begin(), metrics.end(), [](const Part& p) { return zone(p).has_value(); })) {
        list = m == 1 ? QList<WS>{WS::small, WS::wide}
             : m == 2 ? QList<WS>{WS::wide, WS::large}
             : m == 3 ? QList<WS>{WS::wide, WS::large, WS::wideTall}
                      : QList<WS>{WS::large, WS::wideTall};
    } else {
        if (m == 0) {
            list = given;
        } else if (m == 1) {
            const Part& p = metrics.first();
            if (kit.visual(p, true, true) || kit.clock(p))
                list = {WS::small, WS::wide, WS::large};
            else if (!visualTypes().contains(p.main.type) && kit.recipe.topic != Topic::calendar
                     && kit.recipe.topic != Topic::countdown)
                list = {WS::small, WS::wide};
            else
                list = {WS::small, WS::wide, WS::large};
            // The role overrides the choice just made: a words part with a visual still ends at
            // wide alone.
            if (p.role == Role::words)
                list = {WS::wide};
            else if (p.role == Role::time)
                list = {WS::small, WS::wide};
        } else {
            list = m == 2 ? QList<WS>{WS::wide, WS::large}
                 : m == 3 ? QList<WS>{WS::wide, WS::large, WS::wideTall}
                          : QList<WS>{WS::large, WS::wideTall};
        }
        // Buttons trim the metric sizes of this branch. One words metric with three buttons goes
        // from wide to an empty list, which the fallback at the end then fills.
        const qsizetype buttons = a.buttons().size();
        if (buttons > 0)
            list.removeAll(WS::small);
        if (buttons > 2)
            list.removeAll(WS::wide);
    }
    if (kit.options.compact) {
        list.removeAll(WS::wideTall);
        // Asks for a narrow size in the list first, so the filter cannot empty it. Two metrics go
        // from wide and large to wide; four keep large after wideTall is removed.
        if (m < 4 && bodies.isEmpty() && controls.isEmpty()
            && (holds(list, WS::small) || holds(list, WS::wide) || holds(list, WS::banner)))
            list.removeIf([](WS s) { return s != WS::small && s != WS::wide && s != WS::banner; });
    }
    if (kit.options.arrangement == Arrangement::list)
        list.removeAll(WS::small);
    if (list.isEmpty())
        list = given.isEmpty() ? QList<WS>{WS::wide} : given;
    return inStandardOrder(list);
}

QList<CustomRow> merged(const QList<std::pair<WidgetSize, QList<CustomRow>>>& layouts)
{
    struct Group {
        QList<WS> sizes;
        QList<CustomRow> rows;
    };
    QList<Group> groups;
    QList<WS> all;
    for (const auto& [size, rows] : layouts) {
        all.append(size);
        // Sizes join a group when their row lists are equal, and groups keep the order in which
        // their first size came.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.rows == rows; });
        if (it != groups.end())
            it->sizes.append(size);
        else
            groups.append({{size}, rows});
    }
    QList<CustomRow> out;
    if (groups.isEmpty())
        return out;
    if (groups.size() == 1) {
        for (const CustomRow& r : groups.first().rows)
            out.append(tagged(r, all, all));
        return out;
    }
    if (!groups.first().rows.isEmpty() && isDesignHeader(groups.first().rows.first())) {
        // Copied, because removeFirst below takes the row out of its group.
        const CustomRow header = groups.first().rows.first();
        QList<int> matching;
        for (int i = 0; i < groups.size(); ++i)
            if (!groups[i].rows.isEmpty() && groups[i].rows.first() == header)
                matching.append(i);
        // With wide as header, A and large as header, B, the header comes out once, untagged,
        // followed by A for wide and B for large. A header found in one group alone stays there
        // and is tagged with that group's sizes.
        if (matching.size() >= 2) {
            QList<WS> headerSizes;
            for (int i : matching) {
                headerSizes += groups[i].sizes;
                groups[i].rows.removeFirst();
            }
            out.append(tagged(header, headerSizes, all));
        }
    }
    for (const Group& g : groups)
        for (const CustomRow& r : g.rows)
            out.append(tagged(r, g.sizes, all));
    return out;
}

} // namespace qv::CustomAIDesigner
