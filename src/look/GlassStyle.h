#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// How tiles render their glass: the style is stored as two flags, the tint as
// its raw text.
enum class GlassStyle { frosted, clear, liquid };
enum class GlassTint { automatic, light, dark };

namespace GlassStyles {
QString rawValue(GlassStyle style);
std::optional<GlassStyle> fromRaw(const QString& raw);
const QList<GlassStyle>& all();
} // namespace GlassStyles

namespace GlassTints {
// "auto", "light", "dark": the stored form.
QString rawValue(GlassTint tint);
std::optional<GlassTint> fromRaw(const QString& raw);
const QList<GlassTint>& all();
QString title(GlassTint tint);
QString subtitle(GlassTint tint);
QString symbol(GlassTint tint);
bool prefersLightGlass(GlassTint tint, bool systemIsDark);
bool solidIsWhite(GlassTint tint, bool systemIsDark);
} // namespace GlassTints

} // namespace qv
