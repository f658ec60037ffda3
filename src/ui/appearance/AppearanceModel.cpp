/*
 * Does the arithmetic and picks the texts for the Look page without touching a widget. The
 * functions keep no state: widths, slider values and looks go in, and column counts, sizes and
 * texts come out. The preview strip's numbers build on each other, from columnsOf to tileWidth to
 * naturalWidth to scale. Widths and slider values that are not finite are caught before they are
 * rounded or turned into integers.
 */
#include "ui/appearance/AppearanceModel.h"

#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <cmath>

namespace qv::AppearanceModel {

std::optional<double> cornerValue(double slider)
{
    // Needed before the clamp: NaN compares false with both bounds and would pass through
    // std::clamp unchanged. Infinity gives none as well, instead of 34.
    if (!std::isfinite(slider))
        return std::nullopt;
    // 8.5 becomes 9, 3 becomes 8 and 40 becomes 34.
    return std::clamp(std::round(slider), 8.0, 34.0); // std::round: halves away from zero
}

QString cornerText(double corner)
{
    // Converting NaN or infinity to an integer is undefined, so such a value is shown as "0 pt".
    // The range is not enforced here.
    const double shown = std::isfinite(corner) ? std::round(corner) : 0;
    return QString::number(qint64(shown)) + QStringLiteral(" pt");
}

namespace {
int adaptiveColumns(double width, double minimum, double spacing)
{
    if (!std::isfinite(width) || width <= 0)
        return 1;
    // n columns need n * minimum + (n - 1) * spacing, so one spacing is added to the width before
    // dividing. With 350 and 18, a width of 717 gives 735 / 368, one column, and 718 gives exactly
    // two.
    return std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
}
} // namespace

int familyColumns(double width) { return adaptiveColumns(width, 350, 18); }

int lookColumns(double width) { return adaptiveColumns(width, 112, 8); }

double sampleTileWidth(double swatchWidth)
{
    if (!std::isfinite(swatchWidth))
        return 1;
    // A swatch 60 wide gives 38; from 100 upwards the tile stays at 78.
    return std::clamp(swatchWidth - 22, 1.0, 78.0);
}

QString lookNote(GlassLook look)
{
    switch (look) {
    case GlassLook::frosted:
        return L(QStringLiteral("appearance.frosted.note.fixed"), QStringLiteral("A soft dark blur that keeps every widget readable."));
    case GlassLook::solidDark:
        return L(QStringLiteral("appearance.solidDark.short"),
                 QStringLiteral("A fully solid dark tile that ignores your wallpaper completely."));
    case GlassLook::solidLight:
        return L(QStringLiteral("appearance.solidLight.short"),
                 QStringLiteral("A fully solid white tile with dark writing that ignores your wallpaper completely."));
    case GlassLook::clear:
        return L(QStringLiteral("appearance.clear.short"), QStringLiteral("Minimal glass that lets your wallpaper shine through."));
    case GlassLook::liquid:
        return L(QStringLiteral("appearance.liquid.short"),
                 QStringLiteral("A real lens: your wallpaper bends at the edges of every widget, catches the light and "
                                "splits into colour. Computed on this computer, so it uses a little more power than Frosted."));
    case GlassLook::liquidDark:
        return L(QStringLiteral("appearance.liquidDark.short"),
                 QStringLiteral("The same lens in smoked glass: darker inside, so white writing stands out on bright "
                                "wallpapers. Computed on this computer, like Liquid."));
    }
    // Reached only by a value outside the cases above; the note is then empty.
    return {};
}

QList<DemoTile> demoTiles(bool night)
{
    QList<DemoTile> tiles;
    const QString tag = night ? QStringLiteral("night") : QStringLiteral("day");
    for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::appearancePreview, tag))
        tiles.append({e.kind, e.slot.size, e.slot.settings});
    return tiles;
}

int columnsOf(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
    case WidgetSize::tall: return 1;
    case WidgetSize::wide:
    case WidgetSize::large: return 2;
    case WidgetSize::banner:
    case WidgetSize::wideTall:
    case WidgetSize::huge: return 3;
    default: return 4;
    }
}

double StripGeometry::tileWidth(WidgetSize size) const
{
    const int c = columnsOf(size);
    // The gaps inside a tile's span belong to it: with the default cell and gap, two columns are 2
    // * 112 + 14 = 238.
    return cell * c + gap * (c - 1);
}

double StripGeometry::naturalWidth(const QList<DemoTile>& tiles) const
{
    double w = 0;
    for (const DemoTile& t : tiles)
        w += tileWidth(t.size);
    // One gap fewer than tiles. A one-column and a two-column tile give 112 + 238 + 14 + 36 = 400
    // with the defaults; an empty list leaves just the padding, 36.
    if (!tiles.isEmpty())
        w += gap * double(tiles.size() - 1);
    return w + 2 * padding;
}

double StripGeometry::scale(double width, const QList<DemoTile>& tiles) const
{
    const double natural = naturalWidth(tiles);
    if (!std::isfinite(width) || width <= 0 || natural <= 0)
        return 0;
    // A row 400 wide naturally is drawn at 0.5 in a strip of 200, and at 1 in a strip of 800.
    return std::min(width / natural, 1.0);
}

bool snapSwitch(const Preferences& preferences, const QString& key)
{
    return preferences.contains(key) ? preferences.boolValue(key) : true;
}

} // namespace qv::AppearanceModel
