#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qv {

// What a drawn badge carries: the symbol a kind shows instead of the one its
// caller passed, the kinds drawn in two colours, and the kinds that show their
// miniature art. A built kind's folder answers through the registry, the
// kit's tables answer for the rest; the 3D pictures read the same answers,
// so both forms agree.
namespace BadgeGlyph {
// The kind's own symbol, else `fallback`.
QString symbol(const QString& kind, const QString& fallback);
// Primary and secondary colour of a kind drawn in two colours.
std::optional<std::pair<QColor, QColor>> palette(const QString& kind);
// The kinds whose badge shows their drawing instead of a symbol.
QStringList artBadgeKinds();
bool isArtKind(const QString& kind);
} // namespace BadgeGlyph

} // namespace qv
