/*
 * Turns a row's two Latin-1 literals into the strings of the localization lookup.
 */
#include "services/sound/CaseText.h"

#include "settings/Localization.h"

namespace qv {

QString CaseText::label() const { return L(QString::fromLatin1(labelKey), QString::fromLatin1(english)); }

} // namespace qv
