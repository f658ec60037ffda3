#include "widgets/common/SettingsSymbol.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct SymbolPixels {
    int drawn = 0;  // visible pixels
    int shaded = 0; // visible and darker than the white ink
    int rim = 0;    // visible on the picture's outermost pixels: cut off
};

SymbolPixels whiteSymbolPixels(const QString& name, qreal points, int side)
{
    const QImage image = settingsSymbol3DPixmap(name, Qt::white, points, side).toImage();
    SymbolPixels out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) < 20)
                continue;
            ++out.drawn;
            out.shaded += qAlpha(c) > 200 && qRed(c) < qAlpha(c) - 40;
            out.rim += x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
        }
    return out;
}

} // namespace

// The settings views' 3D glyphs: the relief from 12 points whole in its
// square, the flat glyph below, nothing for a name the library lacks.
TEST(SettingsSymbol3D, ReliefFromTwelvePointsWholeInItsSquareFlatBelow)
{
    EXPECT_EQ(settingsSymbol3DSide(13), 21);
    EXPECT_EQ(settingsSymbol3DSide(14), 23);

    const SymbolPixels relief = whiteSymbolPixels(QStringLiteral("moon.fill"), 14, settingsSymbol3DSide(14));
    EXPECT_GT(relief.shaded, 0);
    EXPECT_EQ(relief.rim, 0);

    const SymbolPixels folder = whiteSymbolPixels(QStringLiteral("folder.fill"), 13, settingsSymbol3DSide(13));
    EXPECT_GT(folder.shaded, 0);
    EXPECT_EQ(folder.rim, 0);

    const SymbolPixels flat = whiteSymbolPixels(QStringLiteral("checkmark.circle.fill"), 11, 16);
    EXPECT_GT(flat.drawn, 0);
    EXPECT_EQ(flat.shaded, 0);

    EXPECT_EQ(whiteSymbolPixels(QStringLiteral("no.such"), 14, 24).drawn, 0);
}
