// What the "weather" kind is: its catalogue metadata and its traits.

#include "widgets/weather/WeatherWidget.h"
#include "widgets/weather/WeatherOptions.h"

#include "model/WidgetDefinition.h"
#include "settings/Localization.h"
#include "widgets/weather/WeatherSettingsView.h"
#include "widgets/weather/WeatherBadge.h"

namespace qv {

// The id is also the source of the display-name key in metadata(). It is a namespace-scope object,
// and initialisation order between source files isn't fixed, so metadata() should not be called
// from another file's static initialiser: it could copy this string before it is set.
const QString WeatherWidget::kind = QStringLiteral("weather");

// Builds the object once, on the first call, and hands out a reference to that same object
// afterwards. The L lookup for the name therefore runs only once, so the language has to be in
// place before anything asks for the metadata.
const WidgetMetadata& WeatherWidget::metadata()
{
    using S = WidgetSize;
    // The designated initialisers have to follow the declaration order of WidgetMetadata's fields.
    // The size list is a contract for the rest of the file: the default size, the fixed frame, the
    // preview, the film and the showcases name sizes from it, so one removed here must go there
    // too.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Weather")),
        .symbol = QStringLiteral("cloud.sun.fill"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama,
                         S::grand, S::extraLarge},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {WidgetPermission::weather},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this assembles a fresh value on each call, with its lists, closures, badge
// and options, so a caller that needs it often does better to keep the result.
WidgetTraits WeatherWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    // Declares the whole path of the personal data: what is read, where it goes and which
    // permission covers it. Keep the three in step with each other if the forecast source or the
    // use of the location changes.
    t.privacy = P{P::Reads::location, P::Destination::openMeteo, P::Permission::location};
    t.maxInstances = 3;
    t.showsOnLockScreen = true;
    // The height decides the layout as well: 312 is below the 345 that
    // WeatherBody::compactDashboard tests for, so a tile laid out at this size takes the compact
    // measures. A height of 345 or more would switch it to the roomier ones.
    t.fixedFrames.insert(WidgetSize::extraLarge, QSizeF(420, 312));
    // Reads the settings passed in at call time and captures nothing, so the answer follows a
    // changed setting. The comparison is exact and case-sensitive: any value other than "fill"
    // means the sky doesn't fill the tile.
    t.fillsSky = [](const WidgetSettings& s) { return s.value(QStringLiteral("sky")) == QLatin1String("fill"); };
    // The page shows falling snow: the scene at its liveliest.
    t.pageStageSeed = {{QStringLiteral("animate"), QStringLiteral("always")},
                       {QStringLiteral("mode"), QStringLiteral("manual")},
                       {QStringLiteral("condition"), QStringLiteral("snow")}};
    // The page shows the live card itself, under its size bar.
    t.pageLiveCard = [](const WidgetInstanceBinding& binding, AppSettings* settings, const Theme& chrome) {
        // Plain forwarding with no captures: the closure outlives this call, so it must not hold
        // references to locals such as `t`.
        return weatherPageLiveCard(binding, settings, chrome);
    };
    t.pageOptionsView = [](const WidgetInstanceBinding& binding, AppSettings* settings, const Theme& chrome) {
        // The arguments arrive with each call, so one closure serves every instance of the kind.
        return weatherHoistedOptions(binding, settings, chrome);
    };
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 30;
    // Pairs the retired id with the size that takes its place. The id has to stay spelled as it
    // was, since it is matched as text, and extraLarge has to remain among the allowed sizes for
    // the pair to lead anywhere.
    t.retiredKinds = {{QStringLiteral("weatherdashboard"), WidgetSize::extraLarge}};
    t.previewSize = WidgetSize::grand;
    // Desktop application ids in reverse-domain form, written without the ".desktop" suffix.
    t.applications = {QStringLiteral("org.gnome.Weather"), QStringLiteral("org.kde.kweather")};
    // A key, not a label: renaming it would cut the link to any value already kept under the old
    // name.
    t.userPlacedKey = QStringLiteral("quorvane.weather.userPlaced");
    t.badge = weatherBadge();
    t.givesWeatherPlace = true;
    // Boards and store pictures show rain falling; the films a rainy sky in Celsius.
    t.pictureSettings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("rain")}, {QStringLiteral("animate"), QStringLiteral("always")}};
    // Setting keys and values are bare strings, so the compiler won't notice a misspelt or renamed
    // one. "mode", "condition" and "animate" recur in the page seed, the picture settings, the
    // showcases and the film below; a rename has to reach all of them.
    t.filmSettings = {{QStringLiteral("condition"), QStringLiteral("rain")}, {QStringLiteral("units"), QStringLiteral("c")}};
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("lock226"), .size = WidgetSize::wide, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("rain")}, {QStringLiteral("sceneLevel"), QStringLiteral("full")}, {QStringLiteral("_intensity"), QStringLiteral("heavy")}}, .figures = {0.92, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("weather224"), .size = WidgetSize::large, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("rain")}, {QStringLiteral("sceneLevel"), QStringLiteral("full")}, {QStringLiteral("_intensity"), QStringLiteral("heavy")}}, .figures = {0.8, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("weather224"), .size = WidgetSize::large, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("snow")}, {QStringLiteral("sceneLevel"), QStringLiteral("full")}, {QStringLiteral("_intensity"), QStringLiteral("heavy")}}, .figures = {0.8, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("weather224"), .size = WidgetSize::large, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("clouds")}, {QStringLiteral("sceneLevel"), QStringLiteral("full")}}, .figures = {0.8, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("clearGlass"), .size = WidgetSize::large, .figures = {0.86, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("weather"), .size = WidgetSize::small, .figures = {0.82, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("weather"), .size = WidgetSize::wide, .figures = {0.82, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("weather"), .size = WidgetSize::extraLarge, .figures = {0.66, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("weatherAhead"), .size = WidgetSize::large, .settings = {{QStringLiteral("condition"), QStringLiteral("clouds")}, {QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("animate"), QStringLiteral("always")}}, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("weatherAhead"), .size = WidgetSize::wide, .settings = {{QStringLiteral("condition"), QStringLiteral("rain")}, {QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("animate"), QStringLiteral("always")}}, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("sizes"), .size = WidgetSize::tall, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("sizes"), .size = WidgetSize::panorama, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("sizes"), .size = WidgetSize::banner, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("look"), .size = WidgetSize::large, .settings = {{QStringLiteral("sky"), QStringLiteral("fill")}}, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("sharp"), .size = WidgetSize::wide, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("rain")}}, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("free"), .size = WidgetSize::wide, .figures = {0.46, 1}},
        {.showcase = Showcase::guideSidebar, .order = 0, .tag = QStringLiteral("cloud.sun.fill"), .figures = {0.25, 0.6, 1.0}},
        {.showcase = Showcase::glassBoard, .order = 1, .size = WidgetSize::small, .at = {500, 70}},
        {.showcase = Showcase::glassHeroBig, .order = 0, .size = WidgetSize::grand, .at = {0, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 0, .size = WidgetSize::wideTall, .at = {0, 0}},
        {.showcase = Showcase::glassHero, .order = 0, .size = WidgetSize::wideTall, .at = {0, 0}},
        {.showcase = Showcase::calmDesk, .order = 1, .size = WidgetSize::large, .at = {0, 108}},
        {.showcase = Showcase::lockSamples, .order = 0, .size = WidgetSize::large},
        {.showcase = Showcase::lockPane, .order = 1},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("reading")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("weather224")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("weather")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("weatherAhead")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("sizes")},
        {.showcase = Showcase::sidebarFavourites, .order = 1},
        {.showcase = Showcase::stackDemo, .order = 1, .tag = QStringLiteral("dragged"),
         .settings = {{QStringLiteral("mode"), QStringLiteral("manual")},
                      {QStringLiteral("condition"), QStringLiteral("clear")},
                      {QStringLiteral("animate"), QStringLiteral("always")}}},
        {.showcase = Showcase::appearancePreview, .order = 1, .tag = QStringLiteral("day"), .size = WidgetSize::wide,
         .settings = {{QStringLiteral("mode"), QStringLiteral("manual")},
                      {QStringLiteral("condition"), QStringLiteral("clouds")}}},
        {.showcase = Showcase::appearancePreview, .order = 1, .tag = QStringLiteral("night"), .size = WidgetSize::wide,
         .settings = {{QStringLiteral("mode"), QStringLiteral("manual")},
                      {QStringLiteral("condition"), QStringLiteral("clear")}, {QStringLiteral("night"), QStringLiteral("1")}}},
    };
    // The options are declared in WeatherOptions and only handed on here, so a new option is added
    // there.
    t.options = WeatherOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    // Each step holds a gesture, a text key and the English text. The order counts: the film's
    // beat carries step 0 and the point gesture, which fits the first entry, so a step inserted
    // before it needs the beat's number moved along.
    t.guideSteps = {
        {G::point, QStringLiteral("interact.weather.point"), QStringLiteral("In the large sizes, point at a day to see its curve.")},
        {G::click, QStringLiteral("interact.weather.click"), QStringLiteral("Exact next to the city switches to your precise location.")},
    };
    // One pointing beat runs down the day list: x stays at 0.7 while y goes from 0.153 at "day0"
    // to 0.65 at "day6", and `_scrubDay` takes the values 0 to 6 meanwhile. That is seven frames
    // over six row gaps, about 0.083 of the height each. With another number of days, the
    // sequence, the end point and the last anchor have to change together.
    t.film = D{.size = WidgetSize::grand, .settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("snow")}, {QStringLiteral("animate"), QStringLiteral("always")}}, .beats = {
        B{.at = {0.7, 0.153}, .anchors = {QStringLiteral("day0")}, .gesture = G::point, .step = 0, .frames = D::seq(QStringLiteral("_scrubDay"), QList<int>{0, 1, 2, 3, 4, 5, 6}), .glideTo = QPointF(0.7, 0.65), .glideAnchors = {QStringLiteral("day6")}, .glide = 6.6, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
