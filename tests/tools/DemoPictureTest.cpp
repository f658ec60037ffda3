#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/DemoPicture.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// A small tile is 96 points, its cell 166; cells stand 6 apart inside 6 of
// black, and the strip is written at 1.5.
TEST(DemoPicture, AStripOfTheMapAndEveryMoment)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    struct Case { const char* kind; std::optional<WidgetSize> size; int cells; };
    for (const Case& c : {Case{"timer", {}, 3}, Case{"clock", WidgetSize::small, 1}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.kind) + QStringLiteral(".png"));
        ASSERT_TRUE(Snapshot::renderInteractionDemo(path, QString::fromLatin1(c.kind), c.size).ok) << c.kind;
        const QImage strip(path);
        EXPECT_EQ(strip.size(), QSize(int((c.cells * 166 + (c.cells - 1) * 6 + 12) * 1.5), 267)) << c.kind;
        EXPECT_EQ(strip.pixelColor(2, 2), QColor(Qt::black)) << c.kind;
        // The map's centre lines cross on the first tile's centre.
        const QColor cross = strip.pixelColor(int((6 + 35 + 48) * 1.5), int((6 + 35 + 48) * 1.5));
        EXPECT_GT(std::min(cross.red(), cross.green()) - cross.blue(), 60) << c.kind;
    }

    const QString unknown = dir.filePath(QStringLiteral("unknown.png"));
    EXPECT_FALSE(Snapshot::renderInteractionDemo(unknown, QStringLiteral("nosuchkind"), std::nullopt).ok);
    EXPECT_FALSE(QFileInfo::exists(unknown));
}
