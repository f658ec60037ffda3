#pragma once

#include "model/WidgetSize.h"

#include <QString>
#include <optional>

namespace qv {

// A kind that no longer exists and what stands in for it. A retired kind is
// looked up as its successor ("analogclock" as "clock"); an instance of one
// that names a size ("weatherdashboard") becomes its successor at that size.
struct RetiredKind {
    QString successor;
    std::optional<WidgetSize> size;

    // The one table of retired kinds; none for a current or unknown kind.
    static std::optional<RetiredKind> of(const QString& kind);
    // The successor of a retired kind, else the kind itself.
    static QString current(const QString& kind);
};

} // namespace qv
