#pragma once

#include "model/WidgetRegistry.h"

#include <QStringList>

namespace qv::test {

// The kinds of the definitions, in order.
inline QStringList kinds(const QList<WidgetDefinitionPtr>& defs)
{
    QStringList out;
    for (const auto& d : defs)
        out.append(d->kind());
    return out;
}

} // namespace qv::test
