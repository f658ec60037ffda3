#pragma once

#include "model/WidgetSize.h"

#include <QString>
#include <optional>

namespace qv {

// A kind that no longer exists and what stands in for it. A retired kind is
// looked up as its successor; an instance of one that names a size becomes
// its successor at that size. The successor's folder declares its retired ids.
struct RetiredKind {
    QString successor;
    std::optional<WidgetSize> size;

    // None for a current or unknown kind.
    static std::optional<RetiredKind> of(const QString& kind);
    // The successor of a retired kind, else the kind itself.
    static QString current(const QString& kind);
};

} // namespace qv
