#pragma once

#include "host/WidgetKeyboardFocus.h"
#include "kit/Font.h"
#include "liquid/LiquidBackdropSource.h"
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "model/TileServices.h"
#include "model/WidgetInstance.h"
#include "settings/AnimationPace.h"

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <optional>

namespace qv {

class ThemeStore;
class TickCoordinator;
class GridStore;
enum class ColorScheme { light, dark };

// Everything a host tells the views of a tile about where and how they are
// shown. A host builds one, hands it to the widget factory and sends every
// later change through TileView::setEnvironment; views read it and
// never reach for globals. A view nobody configured reads these defaults.
class ViewEnvironment {
public:
    // Where the tile is shown.
    bool snapshotMode = false;      // drawn into a still or a film frame: settled state on the first frame
    bool showsDemoContent = false;  // sample content instead of the user's data
    bool isLiveSurface = false;     // a real placed tile (or a live capture of one)
    bool fetchesLiveData = false;   // may start network fetches and live readings
    bool hardwareSamplingAllowed = true;
    bool allowsTransitions = true;  // content may animate flips and counters
    bool interactionDemo = false;   // demo seeds in the instance's settings are read
    double demoPointerScale = 1;    // the demo pointer divides this scale out
    bool coreAnimationAtAnyPace = false; // layer scenes run whatever the pace
    WidgetKeyboardFocus widgetKeyboardFocus;
    AnimationPace animationPace = AnimationPace::smooth();
    bool previewMotionHeld = false; // a preview asks its tiles to hold still
    // The fixed time a capture shows (the host takes it from SnapshotClock);
    // none: the time runs.
    std::optional<QDateTime> pinnedTime;

    // Host overrides of the glass; none leaves the theme store's settings.
    std::optional<bool> glassClearOverride;
    std::optional<double> glassStrengthOverride; // 0…1
    std::optional<GlassTint> glassTintOverride;
    std::optional<bool> glassLiquidOverride;
    // The picture behind liquid tiles; none gives the preview wallpaper.
    std::optional<LiquidBackdropSource> liquidBackdrop;

    // What the host sets on the widget's own view.
    std::optional<WidgetInstance> widgetInstance;
    std::optional<Theme> widgetTheme;  // none: views draw with the store's themed theme
    std::optional<Theme> displayTheme; // the theme of the display that shows the tile
    std::optional<Theme> chrome;       // the theme of the surrounding settings window, where there is one
    bool solidWhiteTile = false;       // the tile is a light slab: write dark
    kit::Design fontDesign = kit::Design::Default;
    std::optional<QColor> tint;        // uniform colours: the accent every colour follows

    // The system's appearance and accessibility settings.
    ColorScheme colorScheme = ColorScheme::light;
    bool reduceTransparency = false;
    bool reduceMotion = false;

    // Shared objects; views that need them and find none use their own.
    ThemeStore* themeStore = nullptr;
    TickCoordinator* tickerReference = nullptr;
    GridStore* gridStore = nullptr; // where a tile writes its own run state
    TileServices services;

    bool isDark() const { return colorScheme == ColorScheme::dark; }
    // Motion plays only when nothing holds it; otherwise views show the end state at once.
    bool allowsMotion() const
    {
        return !reduceMotion && !snapshotMode && animationPace.kind() == AnimationPace::Kind::smooth;
    }
    // Whether a change of a value (a number's roll, a needle's ease, a slide)
    // may animate: a still desktop lets transitions play where its pace
    // holds continuous motion; the efficient pace, reduce motion and pictures
    // show the end state at once.
    bool animatesChanges() const
    {
        if (reduceMotion || snapshotMode)
            return false;
        switch (animationPace.kind()) {
        case AnimationPace::Kind::efficient:
            return false;
        case AnimationPace::Kind::paused:
            return allowsTransitions;
        case AnimationPace::Kind::capped:
            return animationPace.cappedRate() > 0;
        case AnimationPace::Kind::smooth:
            break;
        }
        return true;
    }
    // The frame rate of such a change: the pace's, or a full rate where a paused pace lets transitions play.
    double changeFrameRate() const
    {
        return animationPace.kind() == AnimationPace::Kind::paused ? 60 : animationPace.fps(60);
    }
};

} // namespace qv

Q_DECLARE_METATYPE(qv::ViewEnvironment)
