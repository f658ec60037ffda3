#include "widgets/ambientsound/AmbientSoundWidget.h"
#include "widgets/folder/FolderWidget.h"
#include "widgets/github/GitHubWidget.h"
#include "widgets/nowplaying/NowPlayingModel.h"
#include "widgets/nowplaying/NowPlayingView.h"
#include "widgets/shortcut/ShortcutsSettingsView.h"
#include "widgets/trash/TrashView.h"

#include "TileInstance.h"
#include "kit/Layout.h"
#include "kit/Symbol3D.h"
#include "look/Theme.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The spread of lightness over the opaque pixels of `area`, the tile's body
// painted over nothing: a flat glyph is one colour inside, a relief runs from
// lit to shaded.
int reliefLightnessSpread(const LaidOutTileView& view, const QRectF& area)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        view.bodyLayout().paint(p);
    }
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    int opaque = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            opaque = std::max(opaque, qAlpha(image.pixel(x, y)));
    // The glyph's inside: as opaque as its ink, edges left out.
    int lowest = 255, highest = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) < opaque - 8 || opaque < 100)
                continue;
            const int lightness = qGray(qUnpremultiply(c));
            lowest = std::min(lowest, lightness);
            highest = std::max(highest, lightness);
        }
    return highest < lowest ? 0 : highest - lowest;
}

ViewEnvironment reliefPicture(const QString& kind, WidgetSize size)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetTheme = Theme::appChromeDark();
    env.widgetInstance = test::tileInstance(kind, size);
    return env;
}

} // namespace

// A symbol the tile draws at 12 points or more shows its shipped relief, one
// below stays a flat glyph: both through the kit's 3D glyph, in a view tree
// (the Trash gauge) and in a control the tile paints itself (the skip buttons).
TEST(TileReliefPaint, SymbolsFromTwelvePointsShowTheirReliefAndSmallerOnesStayFlat)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<LaidOutTileView>()> make;
        QSize content;
        const char* part;
        double share; // of the part's frame, about its centre, that the glyph covers
        bool relief;
    };
    const Case cases[] = {
        {"trash.fill at 35 pt",
         [] { return std::make_unique<TrashView>(WidgetSize::large, reliefPicture(QStringLiteral("trash"), WidgetSize::large)); },
         {204, 204}, "gauge", 0.3, true},
        {"forward.fill at 13.2 pt",
         [] { return std::make_unique<NowPlayingView>(WidgetSize::large, reliefPicture(QStringLiteral("nowplaying"), WidgetSize::large)); },
         {184, 184}, "next", 0.8, true},
        {"forward.fill at 9.9 pt",
         [] { return std::make_unique<NowPlayingView>(WidgetSize::wide, reliefPicture(QStringLiteral("nowplaying"), WidgetSize::wide)); },
         {184, 76}, "next", 0.8, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<LaidOutTileView> view = c.make();
        view->resize(c.content);
        view->show();
        const std::optional<QRectF> frame = view->bodyLayout().frame(QString::fromLatin1(c.part));
        ASSERT_TRUE(frame) << c.what;
        const QSizeF inner = frame->size() * c.share;
        const QRectF area(frame->center() - QPointF(inner.width() / 2, inner.height() / 2), inner);
        const int spread = reliefLightnessSpread(*view, area);
        if (c.relief)
            EXPECT_GT(spread, 30) << c.what;
        else
            EXPECT_LT(spread, 10) << c.what;
    }
}

// What the tiles' data can name where they draw it at 12 points or more: a
// name without its picture would quietly stay flat.
TEST(TileReliefPaint, EveryNameTheWorkspaceMediaAndDeveloperTilesDrawLargeHasAPicture)
{
    QSet<QString> names;
    // Folder: the entries' kinds (from 17-point rows) and the small summary's filter.
    for (const FolderKind k : FolderKinds::all())
        names << FolderWidget::kindSymbol(k) << FolderWidget::kindSymbol(k, true);
    names << FolderWidget::kindSymbol(std::nullopt, true) << QStringLiteral("folder.fill");
    // Shortcuts: every icon a button can be given, and the ran and failed marks.
    for (const QString& icon : ShortcutsSettingsView::iconChoices())
        names << icon;
    names << QStringLiteral("checkmark") << QStringLiteral("exclamationmark.triangle");
    // GitHub: the repository card's build state.
    using CI = GitHubRepoStatus::CI;
    for (const CI ci : {CI::success, CI::failure, CI::running, CI::cancelled, CI::none})
        names << GitHubWidget::ciSymbol(ci);
    // Now Playing: the player glyph on the cover, the skip buttons.
    for (const NPSource s : {NPSource::spotify, NPSource::appleMusic, NPSource::ytMusic, NPSource::amazon, NPSource::system})
        names << NPSources::glyph(s);
    names << QStringLiteral("backward.fill") << QStringLiteral("forward.fill");
    // Ambient Sound: the chips of the large grid.
    for (const AmbientSound& sound : AmbientSound::allCases())
        names << AmbientSoundWidget::symbol(sound);
    ASSERT_FALSE(names.contains(QString()));
    for (const QString& name : names) {
        EXPECT_EQ(kit::Symbol3DPictures::image(name).size(), QSize(192, 192)) << name.toStdString();
        EXPECT_FALSE(kit::Symbol3DPictures::shade(name).isNull()) << name.toStdString();
    }
}
