#pragma once

#include "GlassStyle.h"
#include "PersonalPalette.h"
#include "Theme.h"
#include "ThemeColor.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

class FileSync;
class Preferences;

// The one store of the look: the chosen theme (kept in theme.json), the glass
// settings, tile corner and outline, the colour switches, a run-time accent
// override, per-display themes and the user's personal palettes. Look settings
// live in the standard preferences under "quorvane." keys. Main thread only.
//
// Every assignment announces itself through the property's signal, also when
// the value did not change; a reload from the other process assigns only what
// differs, so it announces only real changes.
class ThemeStore : public QObject {
    Q_OBJECT
public:
    using DisplayMap = QMap<QString, QString>;

    // A store on `filePath`, or on the default theme.json (the one that takes
    // part in the process sync) when none is given.
    explicit ThemeStore(const std::optional<QString>& filePath = std::nullopt, QObject* parent = nullptr);
    // A store that shows a fixed theme and never persists anything.
    struct Illustration {};
    ThemeStore(Illustration, const Theme& theme, QObject* parent = nullptr);
    ~ThemeStore() override;

    static QString defaultURL();
    static QString defaultPalettesURL();

    static constexpr GlassTint defaultGlassTint = GlassTint::dark;

    const Theme& current() const { return m_current; }
    void setCurrent(const Theme& theme);

    bool persistsPreferences() const { return m_persists; }
    void setPersistsPreferences(bool on) { m_persists = on; }

    double glassStrength() const { return m_glassStrength; }
    void setGlassStrength(double value);
    double tileCorner() const { return m_tileCorner; }
    void setTileCorner(double value);
    bool glassClear() const { return m_glassClear; }
    void setGlassClear(bool on);
    bool glassLiquid() const { return m_glassLiquid; }
    void setGlassLiquid(bool on);
    GlassTint glassTint() const { return m_glassTint; }
    void setGlassTint(GlassTint tint);
    GlassStyle glassStyle() const;
    void setGlassStyle(GlassStyle style);
    const std::optional<ThemeColor>& accentOverride() const { return m_accentOverride; }
    // Sets the override for no one in particular (the lender is forgotten).
    void setAccentOverride(const std::optional<ThemeColor>& color);
    // The override lent by one owner (a token the owner keeps, never 0): it
    // becomes the lender, also over another's. Only a real change announces.
    void lendAccent(quint64 owner, const ThemeColor& color);
    // Clears the override while `owner` still lends it; true when it did.
    bool takeBackAccent(quint64 owner);
    quint64 accentLender() const { return m_accentLender; }
    bool uniformColors() const { return m_uniformColors; }
    void setUniformColors(bool on);
    bool exactColors() const { return m_exactColors; }
    void setExactColors(bool on);
    double outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(double value);
    const QString& outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QString& name);
    const DisplayMap& perDisplay() const { return m_perDisplay; }
    void setPerDisplay(const DisplayMap& map);

    const Theme& chrome() const { return Theme::appChrome(); }
    const QList<Theme>& builtIns() const { return Theme::builtIns(); }
    const QList<PersonalPalette>& personalPalettes() const { return m_palettes; }
    const std::optional<QString>& fileURL() const { return m_fileURL; }
    QString palettesURL() const { return m_palettesURL; }

    // Choosing the theme; each saves the theme file.
    void select(const Theme& theme);
    // A built-in theme by id; an unknown id changes and saves nothing.
    void selectPalette(const QString& id);
    // Edits a copy of the current theme, which becomes the "custom" theme.
    void update(const std::function<void(Theme&)>& edit);
    void resetToDefault();

    // Re-reads the look keys, the per-display map and the theme file, and
    // assigns what differs. Nothing is written.
    void reloadFromOtherProcess();
    // One-time resets, each guarded by its own marker key per release label.
    void applyDarkFrostedOnce(const QString& release);
    void applyLightLiquidOnce(const QString& release);

    // The theme in effect: the current theme with the accent rule applied.
    Theme themed() const;
    // The theme a widget draws with, given the one its host chose (or none).
    Theme themed(const std::optional<Theme>& widgetTheme) const;
    // A widget's own colour; with uniform colours on, a shade of the accent
    // of `theme` (or of the theme in effect).
    ThemeColor tint(const ThemeColor& color, qint64 shade, const Theme* theme = nullptr) const;
    // The same for a colour a view paints with.
    QColor tint(const QColor& color, qint64 shade, const Theme* theme = nullptr) const;
    const PersonalPalette* personalPalette(const QString& id) const;
    std::optional<Theme> resolvedPersonalTheme(const std::optional<Theme>& theme, bool dark) const;
    void setTheme(const std::optional<QString>& id, const QString& displayKey);
    std::optional<Theme> theme(const std::optional<QString>& displayKey) const;
    void clearPerDisplayThemes();

signals:
    void currentChanged();
    void glassStrengthChanged();
    void tileCornerChanged();
    void glassClearChanged();
    void glassLiquidChanged();
    void glassTintChanged();
    void accentOverrideChanged();
    void uniformColorsChanged();
    void exactColorsChanged();
    void outlineWidthChanged();
    void outlineColorChanged();
    void perDisplayChanged();

private:
    void readLookKeys();
    Theme applyAccentRule(Theme theme) const;
    std::optional<Theme> readThemeFile(bool quarantine);
    void readPersonalPalettes();
    void save();
    void savePerDisplay(const DisplayMap& map);
    DisplayMap loadPerDisplay() const;
    Preferences& prefs() const;

    Theme m_current;
    bool m_persists = true;
    double m_glassStrength = 0;
    double m_tileCorner = 18;
    bool m_glassClear = false;
    bool m_glassLiquid = false;
    GlassTint m_glassTint = GlassTint::dark;
    std::optional<ThemeColor> m_accentOverride;
    quint64 m_accentLender = 0;
    bool m_uniformColors = false;
    bool m_exactColors = false;
    double m_outlineWidth = 0;
    QString m_outlineColor;
    DisplayMap m_perDisplay;
    std::optional<QString> m_fileURL;
    QString m_palettesURL;
    QList<PersonalPalette> m_palettes;
    FileSync* m_themeSync = nullptr;
};

} // namespace qv
