#include "app/PresetArtRenderer.h"
#include "model/DesktopPreset.h"
#include "support/TestEnv.h"
#include "ui/general/PresetArt.h"

#include <gtest/gtest.h>

using namespace qv;

// The running program's renderer: the four pictures drawn by the program in a
// process of its own, the window's thread only told when they are there; a
// program that cannot be started leaves the symbols and is said so.
TEST(PresetArtRenderer, DrawsInAProcessOfItsOwn)
{
    test::ScopedDataHome home;
    const PresetArt::Look look{QStringLiteral("ocean"), QStringLiteral("frosted"), QStringLiteral("dark")};
    {
        PresetArt::setRenderer(PresetArtRenderer::processOf(QStringLiteral(QUORVANE_BINARY)));
        PresetArt art;
        int changes = 0;
        QObject::connect(&art, &PresetArt::changed, [&changes] { ++changes; });
        EXPECT_TRUE(art.picture(QStringLiteral("work"), look).isNull());
        EXPECT_TRUE(art.isDrawing(look)) << "the call hands the drawing over and returns";
        ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }, 25000));
        for (const DesktopPreset& preset : DesktopPreset::all())
            EXPECT_EQ(art.picture(preset.id, look).size(), QSize(224, 130)) << preset.id.toStdString();
    }
    {
        PresetArt::setRenderer(PresetArtRenderer::processOf(home.path() + QStringLiteral("/no-such-program")));
        PresetArt art;
        const PresetArt::Look other{look.theme, QStringLiteral("clear"), look.tint};
        EXPECT_TRUE(art.picture(QStringLiteral("work"), other).isNull());
        ASSERT_TRUE(test::waitUntil([&] { return !art.isDrawing(other); }, 10000));
        EXPECT_TRUE(art.picture(QStringLiteral("work"), other).isNull());
    }
    PresetArt::setRenderer({});
}
