#include "look/GlassStyle.h"
#include "support/TestEnv.h"
#include "tools/CaptureStores.h"
#include "tools/SnapshotBoard.h"
#include "tools/WidgetPicture.h"
#include "look/ThemeStore.h"
#include "settings/Preferences.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetPicture, SizesAndTransparencyFollowTheMode)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    WidgetPictureRequest request;
    request.kind = QStringLiteral("clock");
    request.size = WidgetSize::large;
    request.tint = GlassTint::automatic;

    request.path = dir.filePath(QStringLiteral("margin.png"));
    ASSERT_TRUE(Snapshot::renderWidget(request));
    QImage margin(request.path);
    EXPECT_EQ(margin.size(), QSize(504, 504));
    EXPECT_FALSE(margin.hasAlphaChannel());

    request.bare = true;
    request.path = dir.filePath(QStringLiteral("bare.png"));
    ASSERT_TRUE(Snapshot::renderWidget(request));
    QImage bare(request.path);
    EXPECT_EQ(bare.size(), QSize(408, 408));
    EXPECT_TRUE(bare.hasAlphaChannel());

    request.bare = false;
    request.settings = QMap<QString, QString>{{QStringLiteral("tileScale"), QStringLiteral("2")}};
    request.path = dir.filePath(QStringLiteral("scaled.png"));
    ASSERT_TRUE(Snapshot::renderWidget(request));
    EXPECT_EQ(QImage(request.path).size(), QSize((408 + 48) * 2, (408 + 48) * 2));

    request.kind = QStringLiteral("nosuchkind");
    request.path = dir.filePath(QStringLiteral("unknown.png"));
    EXPECT_FALSE(Snapshot::renderWidget(request));
    EXPECT_FALSE(QFileInfo::exists(request.path));
    Preferences::resetStandard();
}

TEST(CaptureStores, GlassStyleFromTheEnvironment)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    struct Case { const char* value; bool liquid; bool clear; };
    for (const Case& c : {Case{"liquid", true, false}, Case{"clear", false, true}, Case{"Clear", false, false}, Case{"", false, false}}) {
        qputenv("QVN_GLASS", c.value);
        const CaptureStores stores = CaptureStores::make(std::nullopt);
        EXPECT_EQ(stores.theme->glassLiquid(), c.liquid) << c.value;
        EXPECT_EQ(stores.theme->glassClear(), c.clear) << c.value;
    }
    qunsetenv("QVN_GLASS");
    EXPECT_NE(CaptureStores::temporaryFile(QStringLiteral("qvn-grid-")), CaptureStores::temporaryFile(QStringLiteral("qvn-grid-")));
    EXPECT_TRUE(QFileInfo(CaptureStores::temporaryFile(QStringLiteral("qvn-theme-"))).fileName().startsWith(QStringLiteral("qvn-theme-")));
    Preferences::resetStandard();
}

TEST(SnapshotBoard, PreviewIsTheStarterBoardOnAWallpaper)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.png"));
    ASSERT_TRUE(Snapshot::renderPreview(path, QStringLiteral("ocean"), 1));
    const QImage picture(path);
    EXPECT_EQ(picture.width(), 908);
    EXPECT_GE(picture.height(), 3 * 96 + 2 * 12 + 56);
    EXPECT_FALSE(picture.hasAlphaChannel());
    Preferences::resetStandard();
}
