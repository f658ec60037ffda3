#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace qv::PropertyList {

// A property list in the XML form ("<plist>…") or the old text form
// ("{ Running = 0; }"): dictionaries become QVariantMap, arrays
// QVariantList, integers qint64, reals double, the rest text or Bool.
// None for anything else, for trailing content or nesting over 32 levels.
std::optional<QVariant> parse(const QByteArray& bytes);

} // namespace qv::PropertyList
