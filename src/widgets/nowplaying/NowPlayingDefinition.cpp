// What the "nowplaying" kind is: its catalogue metadata and its traits.

#include "widgets/nowplaying/NowPlayingWidget.h"

#include "look/CoverPalette.h"
#include "settings/Localization.h"
#include "widgets/common/LauncherExamples.h"
#include "widgets/nowplaying/NowPlayingBadge.h"
#include "widgets/nowplaying/NowPlayingOptions.h"
#include "widgets/nowplaying/NowPlayingSettingsView.h"
#include "widgets/nowplaying/NowPlayingView.h"

#include <QImageReader>

namespace qv {

// Built during static initialisation, so metadata(), which reads it, must not be called from
// another file's static initialiser.
const QString NowPlayingWidget::kind = QStringLiteral("nowplaying");

// Built at the first call and shared from then on, so the name is looked up through L just once.
const WidgetMetadata& NowPlayingWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Music")),
        .symbol = QStringLiteral("music.note"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// The entries are given by position and must keep the order of WidgetDefinition's fields. Each
// factory call makes a new object without handing it a parent, so whoever calls it has to take
// ownership.
const WidgetDefinition& NowPlayingWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new NowPlayingView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new NowPlayingSettingsView(instance, chrome); },
    };
    return definition;
}

// Assembled afresh at every call, unlike the metadata and the definition, so a caller may change
// its copy freely.
WidgetTraits NowPlayingWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    // Not in the store edition: its pictures show the unit converter here.
    t.storeStandIn = [](WidgetSize) { return QStringLiteral("unitconverter"); };
    t.category = WidgetCategory::essentials;
    // The absence of a permission here matches the empty permissions list in metadata(); change
    // the two together.
    t.privacy = P{P::Reads::nowPlaying, P::Destination::artwork, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.nowplaying"), QStringLiteral("Shows what you are listening to.")};
    t.stackCue = StackCue::music;
    t.catalogPlace = 80;
    t.badge = nowplayingBadge();
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("scrollAndHover"), .size = WidgetSize::large, .figures = {0.78, 1}},
        {.showcase = Showcase::glassHeroBig, .order = 2, .size = WidgetSize::wide, .at = {4, 2}},
        {.showcase = Showcase::glassHeroBest, .order = 6, .size = WidgetSize::banner, .at = {11, 0}},
        {.showcase = Showcase::glassHero, .order = 6, .size = WidgetSize::banner, .at = {11, 0}},
        {.showcase = Showcase::calmDesk, .order = 6, .size = WidgetSize::wide, .at = {432, 216}},
        {.showcase = Showcase::lockSamples, .order = 5, .size = WidgetSize::wide},
    };
    t.options = NowPlayingOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats refer to these steps by position, 0 for the click and 1 for the scroll, so
    // reordering them means renumbering the beats.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.music.click"), QStringLiteral("Play, pause and skip right on the widget.")},
        {G::scroll, QStringLiteral("interact.music.scroll"), QStringLiteral("Over the cover, the wheel sets the volume.")},
    };
    // Each beat pairs a gesture on a named part with the settings that show its result. The two
    // clicks need one frame each, while the scroll runs through four volumes, from 70 to 85.
    t.film = D{.size = WidgetSize::wideTall, .beats = {
        B{.at = {0.2, 0.62}, .anchors = {QStringLiteral("play")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_playing"), QStringLiteral("1")}}}, .hold = 1},
        B{.at = {0.3, 0.62}, .anchors = {QStringLiteral("next")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_next"), QStringLiteral("1")}}}, .hold = 1},
        B{.at = {0.15, 0.25}, .anchors = {QStringLiteral("cover")}, .gesture = G::scroll, .step = 1, .frames = D::seq(QStringLiteral("_volume"), QList<int>{70, 75, 80, 85}), .gap = 0.4, .hold = 1},
    }};
    return t;
}

// Reads and decodes the embedded picture at every call, so code that needs it often should keep
// the result. The image is null if it cannot be read.
QImage NowPlayingWidget::demoCover()
{
    return QImageReader(QStringLiteral(":/qv/Samples/cover-starry-night.jpg")).read();
}

// Decodes the picture once to find out; the answer can be kept because an embedded resource stays
// the same while the program runs.
bool NowPlayingWidget::hasDemoCover()
{
    static const bool readable = !demoCover().isNull();
    return readable;
}

// Worked out from the cover at the first call and then kept, so the reference stays valid and
// later calls decode nothing. The value may be empty, and callers must check it.
const std::optional<QColor>& NowPlayingWidget::demoCoverColor()
{
    static const std::optional<QColor> color = CoverPalette::accent(demoCover());
    return color;
}

// Picks the fourth example by position, so the list needs at least four entries and reordering it
// changes the player shown here. The list must also outlive this call, since a reference into it
// is returned.
const AppShortcut& NowPlayingWidget::examplePlayer()
{
    return LauncherExamples::shortcuts().at(3);
}

} // namespace qv
