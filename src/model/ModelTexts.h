#pragma once

#include <QString>
#include <QStringList>

namespace qv::ModelTexts {

// A key's texts in every shipped language, in the order of the supported languages.
QStringList translations(const QString& key);
// The key's English text, or the fallback.
QString english(const QString& key, const QString& fallback);

} // namespace qv::ModelTexts
