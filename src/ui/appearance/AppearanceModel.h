#pragma once

#include "host/GlassLook.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class Preferences;

// The rules of the Look page apart from its views.
namespace AppearanceModel {

// The corner slider's value as stored: whole points, halves away from zero,
// 8 to 34; a value that is no number gives none (nothing is written).
std::optional<double> cornerValue(double slider);
QString cornerText(double corner);

// Columns of the palette-family grid: as many of at least 350 points as fit, 18 apart.
int familyColumns(double width);
// Columns of the look grid: as many of at least 112 points as fit, 8 apart.
int lookColumns(double width);
// The width of a look card's sample tile: the swatch less 22, 1 to 78.
double sampleTileWidth(double swatchWidth);

// The description of a look shown under the grid.
QString lookNote(GlassLook look);

// The preview strip's three sample tiles.
struct DemoTile {
    QString kind;
    WidgetSize size;
    WidgetSettings settings;
};
QList<DemoTile> demoTiles(bool night);
int columnsOf(WidgetSize size);

struct StripGeometry {
    double cell = 112;
    double gap = 14;
    double padding = 18;
    double tileWidth(WidgetSize size) const;
    double naturalWidth(const QList<DemoTile>& tiles) const;
    double height() const { return cell + 2 * padding; }
    // The one scale of the row in a strip `width` wide: never above 1.
    double scale(double width, const QList<DemoTile>& tiles) const;
};

// The two stored snap switches, on while their key is absent.
inline const QString desktopSnapKey = QStringLiteral("quorvane.desktop.snap");
inline const QString lockSnapKey = QStringLiteral("quorvane.lock.snapToGrid");
bool snapSwitch(const Preferences& preferences, const QString& key);

} // namespace AppearanceModel

} // namespace qv
