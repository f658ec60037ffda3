#pragma once

#include "custom/document/CustomRow.h"
#include "model/WidgetSize.h"

#include <vector>

namespace qv::CustomAIDesigner::detail {

// Every row at every depth, depth first, without recursion, so a deep outside
// definition cannot exhaust the stack; `visit(row, level)` (level 1 for the
// top rows) returns whether to go into the row's nested rows.
template <typename Visit>
void walkRows(const QList<CustomRow>& top, Visit visit)
{
    struct Frame {
        const QList<CustomRow>* rows;
        qsizetype next;
        int level;
    };
    std::vector<Frame> stack{{&top, 0, 1}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.rows->size()) {
            stack.pop_back();
            continue;
        }
        const CustomRow& row = (*f.rows)[f.next++];
        const int level = f.level;
        if (visit(row, level) && row.rows && !row.rows->isEmpty())
            stack.push_back({&*row.rows, 0, level + 1});
    }
}

// New rows and elements take their id from the designer's id source.
CustomElement madeElement(CustomElementType type);
CustomRow madeRow(QList<CustomElement> elements = {});
CustomRow madeContainer(CustomLayoutKind layout, QList<CustomRow> rows);

// One cell high: small, wide, banner.
inline bool isNarrow(WidgetSize s)
{
    return s == WidgetSize::small || s == WidgetSize::wide || s == WidgetSize::banner;
}

// Every size after banner.
inline bool isBig(WidgetSize s)
{
    return s == WidgetSize::wideTall || s == WidgetSize::huge || s == WidgetSize::panorama || s == WidgetSize::grand
        || s == WidgetSize::extraLarge;
}

} // namespace qv::CustomAIDesigner::detail
