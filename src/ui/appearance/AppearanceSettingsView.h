#pragma once

#include "host/AccessibleControls.h"
#include "host/GlassLook.h"
#include "look/Theme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace qv {

class AppSettings;
class GlassLookGrid;
class GlassPreviewStrip;
class MovingSettingsGroup;
class OwnColourRow;
class ReduceTransparencyNote;
class SettingsSliderRow;
class SettingsToggleRow;
class ThemeStore;
class TickCoordinator;
struct SettingsPageContext;

// What the Look page works on.
struct AppearanceEnvironment {
    ThemeStore* theme = nullptr;
    AppSettings* settings = nullptr;
    TickCoordinator* ticker = nullptr;
    bool snapshot = false; // drawn into a picture: tiles settle at once, nothing animates
    bool dark = false;
};

// One palette of the presets card: a circle split between surface and
// accent; the current one is ringed and checked.
class PaletteSwatch : public QAbstractButton, public accessible::PressSource {
    Q_OBJECT
public:
    PaletteSwatch(const Theme& palette, const Theme& chrome, QWidget* parent = nullptr);
    const Theme& palette() const { return m_palette; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    void accessiblePress() override { click(); }
    std::optional<bool> accessibleChosen() const override { return m_current; }
    QSize sizeHint() const override { return {26, 26}; }

signals:
    void hovered(const Theme& palette, bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Theme m_palette;
    Theme m_chrome;
    bool m_current = false;
};

// The Look page of Settings & Design: the "Liquid Glass" group (live strip,
// the six looks, corner radius, uniform colours), the theme presets (palette
// families, own colours, Match my wallpaper, Reset) and the moving group.
class AppearanceSettingsView : public QWidget {
    Q_OBJECT
public:
    AppearanceSettingsView(const AppearanceEnvironment& environment, const Theme& chrome, bool embedInScroll, bool lazy,
                           QWidget* beforeWallpaper = nullptr, QWidget* parent = nullptr);
    ~AppearanceSettingsView() override;

    // The page as Settings & Design shows it; a picture without stores gets
    // temporary ones that write nothing.
    static QWidget* forPage(const SettingsPageContext& context);
    // Whether the reduce-transparency note shows: the desktop asks, or the
    // program was started with --show-reduce-transparency-note.
    static bool showsReduceNote(bool systemAsks, const QStringList& arguments);

    GlassLook currentLook() const;
    void selectLook(GlassLook look);
    // "Apply" of Match my wallpaper; the answer arrives later.
    void matchWallpaper();
    void resetToDefault();
    bool wallpaperFailed() const { return m_wallpaperFailed; }

    GlassPreviewStrip* strip() const { return m_strip; }
    GlassLookGrid* lookGrid() const { return m_grid; }
    SettingsSliderRow* cornerRow() const { return m_corner; }
    SettingsToggleRow* uniformRow() const { return m_uniform; }
    OwnColourRow* ownColours() const { return m_own; }
    QList<PaletteSwatch*> swatches() const { return m_swatches; }
    QLabel* nameLine() const { return m_nameLine; }
    QLabel* lookNoteLabel() const { return m_lookNote; }
    QWidget* reduceNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* glassCard();
    QWidget* presetsCard();
    QWidget* familyGrid();
    QWidget* wallpaperRow();
    void refreshLook();
    void refreshTheme();
    void showPaletteName();
    void refreshUniform();
    void refreshReduceNote();
    void showWallpaperFailure(int failure);
    void followMotionHold();
    void logPlaces();
    void savePreferencesSoon();

    AppearanceEnvironment m_env;
    std::unique_ptr<ThemeStore> m_ownTheme;
    std::unique_ptr<AppSettings> m_ownSettings;
    Theme m_chrome;
    QPointer<ThemeStore> m_store;
    GlassPreviewStrip* m_strip = nullptr;
    GlassLookGrid* m_grid = nullptr;
    QLabel* m_lookNote = nullptr;
    QWidget* m_reduceSlot = nullptr;
    QPointer<ReduceTransparencyNote> m_reduceNote;
    SettingsSliderRow* m_corner = nullptr;
    SettingsToggleRow* m_uniform = nullptr;
    QLabel* m_uniformNote = nullptr;
    QList<PaletteSwatch*> m_swatches;
    QLabel* m_nameLine = nullptr;
    std::optional<Theme> m_hovered;
    OwnColourRow* m_own = nullptr;
    QWidget* m_failureLine = nullptr;
    QLabel* m_failureText = nullptr;
    bool m_wallpaperFailed = false;
    bool m_holdFollowed = false;
    QTimer* m_placeLog = nullptr;
    QTimer* m_prefsFlush = nullptr;

    friend struct AppearanceViewOwner;
};

} // namespace qv
