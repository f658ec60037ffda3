#pragma once

#include "ThemeColor.h"

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

struct ThemePaletteGroup;

// A named set of colours that tiles, hosts and windows draw with. Copies are
// cheap: two implicitly shared strings and plain numbers.
struct Theme {
    QString id;
    QString name;
    ThemeColor accent;
    std::optional<ThemeColor> secondaryAccent;
    ThemeColor surface;
    ThemeColor surfaceElevated;
    ThemeColor textPrimary;
    ThemeColor textSecondary;
    ThemeColor separator;

    Theme() = default;
    Theme(QString id, QString name, ThemeColor accent, ThemeColor surface, ThemeColor surfaceElevated,
          ThemeColor textPrimary, ThemeColor textSecondary, ThemeColor separator);

    friend bool operator==(const Theme&, const Theme&) = default;

    // The colour in which to draw text or marks that a widget wants in `color`
    // on this theme's surface, adjusted until it reads. `keepPicked` (the theme
    // store's exact-colours setting) hands picked colours back untouched.
    ThemeColor labelInk(const ThemeColor& color, bool keepPicked) const;
    // White or black: the text colour of accent-filled buttons.
    ThemeColor prominentLabel() const;
    // The fill of accent-filled buttons in their interaction state.
    ThemeColor prominentFill(bool hovered, bool pressed) const;

    // The chrome theme of the application's own windows.
    static Theme windowChrome(bool dark, bool increasedContrast);

    // JSON form; reading fails as a whole on a missing key or a wrong type.
    nlohmann::ordered_json toJson() const;
    static std::optional<Theme> fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);

    // The twenty hand-made themes.
    static const Theme& midnight();
    static const Theme& graphite();
    static const Theme& ocean();
    static const Theme& forest();
    static const Theme& sunset();
    static const Theme& aurora();
    static const Theme& cyber();
    static const Theme& vaporwave();
    static const Theme& solar();
    static const Theme& sakura();
    static const Theme& tokyoDrift();
    static const Theme& arcticHaze();
    static const Theme& lavaFlow();
    static const Theme& phantom();
    static const Theme& emeraldCity();
    static const Theme& moondust();
    static const Theme& infrared();
    static const Theme& deepSpace();
    static const Theme& caramel();
    static const Theme& obsidian();
    static const QList<Theme>& handMade();

    static const Theme& appChrome();
    static const Theme& appChromeDark();
    static const Theme& defaultTheme();

    // The hand-made themes followed by the palette catalogue; ids are unique.
    static const QList<Theme>& builtIns();
    // A built-in theme by id, or null.
    static const Theme* builtIn(const QString& id);

    // The palette catalogue (PaletteCatalogue.cpp).
    static Theme preset(const QString& id, const QString& name, const QString& hex);
    static const QList<Theme>& additionalPresets();
    static const QList<ThemePaletteGroup>& paletteGroups();

private:
    ThemeColor controlFill() const;
};

} // namespace qv
