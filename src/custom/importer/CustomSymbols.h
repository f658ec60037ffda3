#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::CustomSymbols {

// Whether a symbol name can be drawn. The application installs the symbol
// library's answer at start; until then the names this table leads to count.
using Exists = std::function<bool(const QString& name)>;
void setExists(Exists exists);
bool exists(const QString& name);

// A name as written ("Bitcoin", "sf:cpu", "thermometer", "🔥") as a symbol
// that exists; none when nothing fits.
std::optional<QString> resolve(const QString& text);
// A symbol for the words of a name ("Bitcoin price" gives the bitcoin sign).
std::optional<QString> guess(const QStringList& texts);

// The alias words and the symbols they lead to.
const QHash<QString, QString>& aliases();

} // namespace qv::CustomSymbols
