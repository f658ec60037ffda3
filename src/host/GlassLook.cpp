#include "host/GlassLook.h"

#include "host/TileOptions.h"

#include <array>

namespace qv {

namespace {
struct Entry {
    GlassLook look;
    const char* raw;
};
constexpr std::array<Entry, 6> kLooks{{
    {GlassLook::frosted, "frosted"},
    {GlassLook::solidDark, "solidDark"},
    {GlassLook::solidLight, "solidLight"},
    {GlassLook::clear, "clear"},
    {GlassLook::liquid, "liquid"},
    {GlassLook::liquidDark, "liquidDark"},
}};
} // namespace

const QList<GlassLook>& GlassLooks::all()
{
    static const QList<GlassLook> looks = [] {
        QList<GlassLook> out;
        for (const auto& e : kLooks)
            out.append(e.look);
        return out;
    }();
    return looks;
}

QString GlassLooks::rawValue(GlassLook look)
{
    for (const auto& e : kLooks)
        if (e.look == look)
            return QString::fromLatin1(e.raw);
    return {};
}

std::optional<GlassLook> GlassLooks::fromRaw(const QString& raw)
{
    for (const auto& e : kLooks)
        if (raw == QLatin1String(e.raw))
            return e.look;
    return std::nullopt;
}

std::optional<GlassLook> GlassLooks::override(const WidgetSettings& settings)
{
    const auto stored = TileOptions::glass().stored(settings);
    if (!stored)
        return std::nullopt;
    return fromRaw(*stored);
}

} // namespace qv
