#include "host/GlassLook.h"
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/CaptureWallpaper.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherService.h"
#include "widgets/WidgetViews.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

double luminance(QRgb p)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The share of the tile's inner area (inside its rounded corners) drawn in a
// colour that stands out from the tile's most common colour by at least 3:1,
// the contrast large text needs to be read.
double inkShare(const QImage& picture, const QRect& tile)
{
    const QRect inner = tile.adjusted(tile.width() / 8, tile.height() / 8, -tile.width() / 8, -tile.height() / 8);
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[picture.pixel(x, y) & 0xF0F0F0];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key() | 0x080808;
        }
    int ink = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ink += contrast(picture.pixel(x, y), common) >= 3 ? 1 : 0;
    return double(ink) / double(inner.width() * inner.height());
}

struct Drawn {
    QImage picture;
    QRect tile;
    QRect waitingText; // where a placeless sky tile says it is looking (empty otherwise)
};

// One tile at large on the capture wallpaper, its look chosen either for the
// tile alone (its "glass" setting) or for the whole desktop (the theme store),
// as the running program draws it.
Drawn draw(const QString& kind, GlassLook look, bool ownLook, bool demo = true)
{
    auto stores = CaptureStores::make({});
    if (!stores)
        return {};
    WidgetInstance instance(QUuid::createUuid(), kind, WidgetSize::large);
    if (ownLook)
        instance.settings = WidgetSettings{{QStringLiteral("glass"), GlassLooks::rawValue(look)}};
    else
        GlassLooks::apply(*stores->theme, look);
    ViewEnvironment environment;
    environment.snapshotMode = demo;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.pinnedTime = SnapshotClock::pinned();
    auto* tile = new WidgetHostView(instance, false, environment);
    const QSizeF size = tile->tileSize();
    constexpr int margin = 24;
    CaptureWallpaper stage(QSizeF(size.width() + 2 * margin, size.height() + 2 * margin));
    const QRect geometry(margin, margin, int(std::ceil(size.width())), int(std::ceil(size.height())));
    stage.place(tile, geometry);
    stage.resize(stage.sizeHint());
    // The picture first: a tile lays its body out at its final size when it paints.
    QImage picture = stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect waiting;
    if (auto* content = tile->findChild<LaidOutTileView*>()) {
        const auto& layout = content->bodyLayout();
        for (const char* id : {"locating", "placeTrouble"})
            if (const auto frame = layout.frame(QString::fromLatin1(id)))
                waiting = QRect(content->mapTo(tile, frame->topLeft().toPoint()) + geometry.topLeft(), frame->size().toSize());
    }
    return {picture, geometry, waiting};
}

} // namespace

// Every built kind, the held ones too, shows its writing on every look: on
// the light solid tile the writing turns dark instead of staying white on white.
TEST(LookContrast, EveryKindIsReadableOnEveryLook)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    registerBuiltInWidgetViews();
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    const auto shownAgain = qScopeGuard([] { WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt); });
    QStringList kinds;
    for (const WidgetDefinitionPtr& entry : WidgetRegistry::catalog())
        if (const auto definition = WidgetRegistry::definition(entry->kind()); definition && definition->makeView)
            kinds << definition->kind();
    ASSERT_GE(kinds.size(), 17);
    ASSERT_TRUE(kinds.contains(QStringLiteral("companion")));

    for (const QString& kind : kinds) {
        for (GlassLook look : GlassLooks::all()) {
            for (const bool ownLook : {true, false}) {
                const Drawn drawn = draw(kind, look, ownLook);
                ASSERT_FALSE(drawn.picture.isNull()) << kind.toStdString();
                const double share = inkShare(drawn.picture, drawn.tile);
                EXPECT_GE(share, 0.002) << kind.toStdString() << " on " << GlassLooks::rawValue(look).toStdString()
                                       << (ownLook ? " (its own look)" : " (the desktop's look)");
            }
        }
    }
    Preferences::resetStandard();
}

// A sky tile that has no place yet says so in writing that stands out from the
// tile on every look, light ones included: its darkest or lightest stroke
// reaches the contrast small text needs against the tile behind it.
TEST(LookContrast, ThePlacelessRainRadarSaysItIsLookingReadablyOnEveryLook)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    for (WeatherHosts::Host host : WeatherHosts::all())
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), QStringLiteral("http://127.0.0.1:9"));
    SnapshotClock::setPinned(std::nullopt);
    registerBuiltInWidgetViews();
    for (GlassLook look : GlassLooks::all()) {
        for (const bool ownLook : {true, false}) {
            const Drawn drawn = draw(QStringLiteral("rainradar"), look, ownLook, false);
            const std::string name = GlassLooks::rawValue(look).toStdString() + (ownLook ? " (its own look)" : " (the desktop's look)");
            ASSERT_FALSE(drawn.waitingText.isEmpty()) << name;
            const QRect text = drawn.waitingText & drawn.tile;
            QHash<QRgb, int> counts;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    ++counts[drawn.picture.pixel(x, y)];
            QRgb behind = 0;
            int most = -1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > most) {
                    most = it.value();
                    behind = it.key();
                }
            double best = 1;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    best = std::max(best, contrast(drawn.picture.pixel(x, y), behind));
            EXPECT_GE(best, 4.5) << name;
        }
    }
    Preferences::resetStandard();
}
