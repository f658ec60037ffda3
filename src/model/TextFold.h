#pragma once

#include <QString>

namespace qv::TextFold {

// Folds text for comparisons that ignore case, diacritics and width: the same
// result in every interface language.
QString fold(const QString& text);

} // namespace qv::TextFold
