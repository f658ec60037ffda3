#pragma once

#include <QString>

namespace qv {

// Every text a user sees is looked up by its dotted key, with its English text
// beside it as the fallback.
QString L(const QString& key, const QString& english = QString());

} // namespace qv
