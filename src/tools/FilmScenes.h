#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QString>
#include <optional>

namespace qv::FilmScenes {

// A "w:" scene name read: the kind up to the next ":" after any leading ":",
// and the size the rest names (none when it names none). None: no kind.
struct WidgetScene {
    QString kind;
    std::optional<WidgetSize> size;
};
std::optional<WidgetScene> widgetScene(const QString& name);

// A "custom:" scene name read: a decimal whole number (optional sign) first,
// then an optional size (wideTall when absent or naming none). None: no number.
struct CustomScene {
    qint64 number = 0;
    WidgetSize size = WidgetSize::wideTall;
};
std::optional<CustomScene> customScene(const QString& name);

// A "shot:" scene's variant number: the rest as a whole number, else 0.
qint64 shotNumber(const QString& name);

struct GlassOptions {
    bool clear = true;
    std::optional<double> strength; // 0…1
};

// One widget tile centred on the painted wallpaper, 32 points of it around
// the tile's span; the tile gets `settings`. False for a kind without a
// definition (nothing made) or a picture that cannot be written.
bool writeWidget(const QString& path, const WidgetScene& scene, const std::optional<QString>& themeID, double scale,
                 const GlassOptions& glass, const std::optional<WidgetSettings>& settings, QString* why = nullptr);

// The custom widget of the file QVN_CUSTOM_JSON names (a regular file of at
// most 1 MiB, read anew for every frame) as a tile on the painted wallpaper:
// rows numbered below the scene's number shown, later rows left transparent
// in their places; number 0 draws the frame and background alone. Nothing is
// fetched and no action runs. False when the file is unset, unreadable, not
// a widget, or the picture cannot be written.
bool writeCustom(const QString& path, const CustomScene& scene, const std::optional<QString>& themeID, double scale,
                 const GlassOptions& glass, QString* why = nullptr);
inline constexpr qint64 maxCustomFileBytes = 1024 * 1024;

} // namespace qv::FilmScenes
