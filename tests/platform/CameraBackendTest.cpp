#include "platform/CameraBackend.h"
#include "platform/VideoCaptureDevices.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {

// Whether the media framework's core library is mapped into this process.
bool mediaFrameworkLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgstreamer-1.0");
}

} // namespace

// A machine without a capture node has no camera to find: asking for cameras,
// the camera's access and setting it up answer at once, and the media
// framework (its device monitor, threads and plugins) stays unloaded.
TEST(SystemCameraBackend, WithoutACaptureNodeLeavesTheMediaFrameworkUnloaded)
{
    if (!VideoCaptureDevices().cameras().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    if (mediaFrameworkLoaded())
        GTEST_SKIP() << "an earlier test loaded the media framework";
    EXPECT_TRUE(CameraDevices::inputs().isEmpty());
    EXPECT_FALSE(CameraDevices::defaultInput());
    auto backend = makeSystemCameraBackend();
    EXPECT_EQ(backend->access(), CameraBackend::Access::authorized);
    EXPECT_FALSE(backend->configure());
    backend->start();
    backend->stop();
    EXPECT_TRUE(backend->frame().isNull());
    backend->unconfigure();
    backend.reset();
    EXPECT_FALSE(mediaFrameworkLoaded());
}
