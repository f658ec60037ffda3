/*
 * Feeds hand-written Xfce and Plasma settings to their readers and checks the picture, placement
 * and colour found for a monitor. The settings are passed in as bytes, so neither desktop has to
 * be running. The package test instead builds a folder of image names on disk and checks which
 * path is chosen. A reader that finds nothing returns an empty result, so the tests assert a
 * result before looking inside it.
 */
#include "platform/PlasmaPictureReader.h"
#include "platform/XfcePictureReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qv;

namespace {

// Both workspaces belong to one monitor and differ in style and path, so a mix-up of the two shows
// in the results.
const QByteArray xfceXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorHDMI-1" type="empty">
        <property name="workspace0" type="empty">
          <property name="image-style" type="int" value="4"/>
          <property name="last-image" type="string" value="/pics/zero.jpg"/>
          <property name="rgba1" type="array">
            <value type="double" value="1"/><value type="double" value="0"/>
            <value type="double" value="0.5"/><value type="double" value="1"/>
          </property>
        </property>
        <property name="workspace1" type="empty">
          <property name="image-style" type="int" value="0"/>
          <property name="last-image" type="string" value="/pics/one.jpg"/>
        </property>
      </property>
    </property>
  </property>
</channel>)";

} // namespace

TEST(XfcePictureReader, ReadsTheMonitorAndWorkspaceShown)
{
    const auto zero = XfcePictureReader::read(xfceXml, QStringLiteral("HDMI-1"), 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->raw, QStringLiteral("/pics/zero.jpg"));
    EXPECT_EQ(zero->placement, PicturePlacement::fit);
    // The channels are stored as fractions: 0.5 × 255 = 127.5, which rounds to 128.
    EXPECT_EQ(zero->color, QColor(255, 0, 128));
    const auto one = XfcePictureReader::read(xfceXml, QStringLiteral("HDMI-1"), 1);
    ASSERT_TRUE(one);
    // Style 0 wins over the path still stored in last-image: the entry is reported as "(none)".
    EXPECT_TRUE(one->entry.endsWith(QStringLiteral("(none)")));
    EXPECT_FALSE(XfcePictureReader::read(xfceXml, QStringLiteral("DP-2"), 0));
    for (const QByteArray& bad : {QByteArray("<channel><property name="), QByteArray("\x01\x02garbage"), QByteArray()})
        EXPECT_FALSE(XfcePictureReader::read(bad, QStringLiteral("HDMI-1"), 0));
}

TEST(PlasmaPictureReader, DesktopContainmentOfTheCurrentActivityOnTheScreen)
{
    PlasmaPictureReader::Files files;
    // All three containments have lastScreen=1, so the screen alone cannot decide. The first two
    // differ by activity; the third has another form factor and no activity.
    files.appletsrc = R"([Containments][1]
activityId=work
formfactor=0
lastScreen=1
plugin=org.kde.plasma.folder
wallpaperplugin=org.kde.image

[Containments][1][Wallpaper][org.kde.image][General]
Image=file:///pics/work.png
FillMode=1
Color=10,20,30

[Containments][2]
activityId=home
formfactor=0
lastScreen=1
wallpaperplugin=org.kde.image

[Containments][2][Wallpaper][org.kde.image][General]
Image=/pics/home.png
FillMode=6

[Containments][3]
formfactor=2
lastScreen=1
wallpaperplugin=org.kde.image
)";
    // HDMI-1 is screen 1 here, the number the containments carry in lastScreen.
    files.plasmashellrc = "[ScreenConnectors]\n0=DP-1\n1=HDMI-1\n";
    files.activitymanagerrc = "[main]\ncurrentActivity=home\n";
    const auto home = PlasmaPictureReader::read(files, QStringLiteral("HDMI-1"), {1920, 1080}, false);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->raw, QStringLiteral("/pics/home.png"));
    EXPECT_EQ(home->placement, PicturePlacement::centre);
    // Only the activity changes between the two reads, so the move from containment 2 to
    // containment 1 comes from it alone.
    files.activitymanagerrc = "[main]\ncurrentActivity=work\n";
    const auto work = PlasmaPictureReader::read(files, QStringLiteral("HDMI-1"), {1920, 1080}, false);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->raw, QStringLiteral("file:///pics/work.png"));
    EXPECT_EQ(work->placement, PicturePlacement::fit);
    EXPECT_EQ(work->color, QColor(10, 20, 30));
    // DP-1 is screen 0, which no containment names, and another screen's picture must not stand in
    // for it.
    EXPECT_FALSE(PlasmaPictureReader::read(files, QStringLiteral("DP-1"), {1920, 1080}, false));
}

TEST(PlasmaPictureReader, PackageImageNearestTheScreenDarkWhenDark)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("contents/images"));
    QDir(dir.path()).mkpath(QStringLiteral("contents/images_dark"));
    // The files stay empty, so the size can come only from the name; screenshot.png has none to
    // offer.
    for (const char* name : {"contents/images/1920x1080.png", "contents/images/3840x2160.png",
                             "contents/images/screenshot.png", "contents/images_dark/1920x1080.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(PlasmaPictureReader::packageImage(dir.path(), {1920, 1200}, false),
              dir.filePath(QStringLiteral("contents/images/1920x1080.png")));
    // 3840x2160 is 640 by 360 away from this screen, 1920x1080 is 1280 by 720 away.
    EXPECT_EQ(PlasmaPictureReader::packageImage(dir.path(), {3200, 1800}, false),
              dir.filePath(QStringLiteral("contents/images/3840x2160.png")));
    // The dark folder wins although the light one holds an exact match for the size.
    EXPECT_EQ(PlasmaPictureReader::packageImage(dir.path(), {3840, 2160}, true),
              dir.filePath(QStringLiteral("contents/images_dark/1920x1080.png")));
    QTemporaryDir empty;
    EXPECT_TRUE(PlasmaPictureReader::packageImage(empty.path(), {1920, 1080}, false).isEmpty());
}
