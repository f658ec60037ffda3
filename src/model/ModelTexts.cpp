#include "ModelTexts.h"

namespace qv::ModelTexts {

// The shipped string tables are reached through the settings layer's
// localisation once it offers its per-language look-ups; until then only
// the English fallbacks exist.
QStringList translations(const QString&)
{
    return {};
}

QString english(const QString&, const QString& fallback)
{
    return fallback;
}

} // namespace qv::ModelTexts
