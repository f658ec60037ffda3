/*
 * Answers from the registry come first here: when a kind has a badge there, that badge settles its
 * symbol and whether it shows art, and the local tables are read only when the lookup gives null.
 * The two-colour palette has no local table, so it comes from the registry alone. The tables are
 * built once, on first use.
 */
#include "ui/kit/BadgeGlyph.h"

#include "model/WidgetRegistry.h"

#include <QHash>
#include <QSet>

namespace qv::BadgeGlyph {

namespace {

// The symbols of kinds not built yet; a built kind names its own in its badge.
const QHash<QString, QString>& glyphTable()
{
    static const QHash<QString, QString> table = [] {
        static constexpr std::pair<const char*, const char*> rows[] = {
        };
        QHash<QString, QString> out;
        for (const auto& [kind, symbol] : rows)
            out.insert(QString::fromLatin1(kind), QString::fromLatin1(symbol));
        return out;
    }();
    return table;
}

// Kinds not built yet whose badge shows their drawing (BadgeArt).
const QStringList& tableArtKinds()
{
    static const QStringList kinds = {};
    return kinds;
}

QColor colorOf(const WidgetBadge::Rgb& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

} // namespace

QString symbol(const QString& kind, const QString& fallback)
{
    // A badge with an empty symbol yields the caller's fallback; the glyph table is not consulted
    // for it.
    if (const WidgetBadge* own = WidgetRegistry::badge(kind))
        return own->symbol.isEmpty() ? fallback : own->symbol;
    return glyphTable().value(kind, fallback);
}

std::optional<std::pair<QColor, QColor>> palette(const QString& kind)
{
    if (const WidgetBadge* own = WidgetRegistry::badge(kind); own && own->twoTone)
        return std::pair{colorOf(own->twoTone->first), colorOf(own->twoTone->second)};
    return std::nullopt;
}

QStringList artBadgeKinds()
{
    // This is a copy, so the appends below leave the shared static list unchanged. Table kinds
    // come first, then registry kinds in catalogue order.
    QStringList kinds = tableArtKinds();
    for (const auto& definition : WidgetRegistry::catalog()) {
        if (const WidgetBadge* own = WidgetRegistry::badge(definition->kind()); own && own->art)
            kinds.append(definition->kind());
    }
    return kinds;
}

bool isArtKind(const QString& kind)
{
    if (const WidgetBadge* own = WidgetRegistry::badge(kind))
        return bool(own->art);
    return tableArtKinds().contains(kind);
}

} // namespace qv::BadgeGlyph
