#include "model/RetiredKind.h"

#include "model/WidgetRegistry.h"

namespace qv {

std::optional<RetiredKind> RetiredKind::of(const QString& kind)
{
    // Each built kind names the retired ids it stands in for.
    return WidgetRegistry::retired(kind);
}

QString RetiredKind::current(const QString& kind)
{
    const auto retired = of(kind);
    return retired ? retired->successor : kind;
}

} // namespace qv
