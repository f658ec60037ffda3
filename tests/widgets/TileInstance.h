#pragma once

#include "model/WidgetInstance.h"

#include <initializer_list>
#include <utility>

namespace qv::test {

// An instance of `kind` at `size` with the given settings (a map even when empty).
inline WidgetInstance tileInstance(const QString& kind, WidgetSize size,
                                   std::initializer_list<std::pair<const char*, QString>> values = {})
{
    WidgetInstance i;
    i.kind = kind;
    i.size = size;
    WidgetSettings s;
    for (const auto& [k, v] : values)
        s.insert(QString::fromUtf8(k), v);
    i.settings = s;
    return i;
}

} // namespace qv::test
