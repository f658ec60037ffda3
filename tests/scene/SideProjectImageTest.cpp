/*
 * Saves a small picture under a temporary resource root and checks that lookups by name find it
 * and that repeated ones, failed or not, are not made again. Root and cache are static, so the
 * cache is cleared after each change of root.
 */
#include "scene/SideProjectImage.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

TEST(SideProjectImage, LoadsOnceAndRemembersMisses)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("SideProjects");
    QImage art(8, 8, QImage::Format_ARGB32);
    art.fill(Qt::green);
    ASSERT_TRUE(art.save(dir.filePath("SideProjects/orbit.png")));
    SideProjectImage::setResourceRoot(dir.path());
    SideProjectImage::clearCache();
    ASSERT_TRUE(SideProjectImage::named("orbit").has_value());
    EXPECT_EQ(SideProjectImage::named("orbit")->size(), QSize(8, 8));
    EXPECT_FALSE(SideProjectImage::named("missing").has_value());
    EXPECT_FALSE(SideProjectImage::named("missing").has_value());
    EXPECT_FALSE(SideProjectImage::named("../SideProjects/orbit").has_value());
    EXPECT_EQ(SideProjectImage::lookups(), 3); // orbit, missing, the path-like name: once each
    // The temporary folder is deleted when the test returns, so the root must not keep pointing
    // there.
    SideProjectImage::setResourceRoot(QString());
    SideProjectImage::clearCache();
}
