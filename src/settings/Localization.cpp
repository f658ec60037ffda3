#include "Localization.h"

namespace qv {

QString L(const QString& key, const QString& english)
{
    return english.isNull() ? key : english;
}

} // namespace qv
