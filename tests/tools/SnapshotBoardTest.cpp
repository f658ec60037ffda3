/*
 * Renders the preview picture from fresh preferences and checks its size, its missing alpha
 * channel and the refusal of a folder as target.
 */
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/SnapshotBoard.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(SnapshotBoard, PreviewIsTheStarterBoardOnAWallpaper)
{
    test::ScopedDataHome home;
    // Preferences are shared, so they are reset before drawing and once more at the end.
    Preferences::resetStandard();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.png"));
    ASSERT_TRUE(Snapshot::renderPreview({path, QStringLiteral("ocean"), 1}).ok);
    const QImage picture(path);
    // Eight columns: 8 × 96 + 7 × 12 + 56 = 908. The height has only a lower bound, three rows.
    EXPECT_EQ(picture.width(), 908);
    EXPECT_GE(picture.height(), 3 * 96 + 2 * 12 + 56);
    EXPECT_FALSE(picture.hasAlphaChannel());

    const CaptureResult folder = Snapshot::renderPreview({dir.path(), std::nullopt, 1});
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.reason, QStringLiteral("the output path is a folder"));
    Preferences::resetStandard();
}
