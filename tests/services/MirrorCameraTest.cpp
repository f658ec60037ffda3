/*
 * Drives MirrorCamera against a fake backend that records what it is asked, then compares the
 * status with the recorded order of calls. The fake reads access and presence through references
 * into the test's rig, so a test changes the answers between two starts without building a new
 * camera. The rig must outlive the camera, because the fake writes to the log even from its
 * destructor. The last test needs no camera: it compares the text report made from given facts.
 */
#include "services/camera/MirrorCamera.h"
#include "services/camera/MirrorProbe.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using Status = MirrorCamera::Status;
using Access = platform::CameraBackend::Access;

// What the fake camera was asked, in order.
struct Calls {
    QStringList log;
    int made = 0;
};

class FakeCamera : public platform::CameraBackend {
public:
    FakeCamera(Calls& calls, Access& access, bool& present)
        : m_calls(calls)
        , m_access(access)
        , m_present(present)
    {
        ++m_calls.made;
    }
    // This entry shows when the backend is destroyed; its absence from a log means the same
    // backend was kept.
    ~FakeCamera() override { m_calls.log << QStringLiteral("gone"); }
    Access access() override { return m_access; }
    bool configure() override
    {
        m_calls.log << (m_present ? QStringLiteral("input") : QStringLiteral("no input"));
        return m_present;
    }
    // Logs "drop" without a "stop" even when running, so a test can tell a torn-down input from a
    // paused one. The picture goes with it.
    void unconfigure() override
    {
        m_calls.log << QStringLiteral("drop");
        m_running = false;
        m_frame = {};
    }
    // Logs the change from stopped to running and not the call itself, so a repeated start leaves
    // no second entry. With failOnStart the signal comes before this call returns, so the camera
    // has to cope with a failure in the middle of its own start.
    void start() override
    {
        if (!m_running)
            m_calls.log << QStringLiteral("start");
        m_running = true;
        if (failOnStart)
            emit failed();
    }
    void stop() override
    {
        if (m_running)
            m_calls.log << QStringLiteral("stop");
        m_running = false;
    }
    QImage frame() override { return m_frame; }
    void deliver(const QImage& frame)
    {
        // Stored before the signal, so a slot that asks for the frame gets the new one.
        m_frame = frame;
        emit frameArrived();
    }
    void fail() { emit failed(); }
    bool failOnStart = false;

private:
    Calls& m_calls;
    Access& m_access;
    bool& m_present;
    bool m_running = false;
    QImage m_frame;
};

struct Rig {
    Calls calls;
    Access access = Access::authorized;
    bool present = true;
    // Not owned: the unique_ptr goes to the camera. Null until the factory has run, and valid
    // while the camera keeps that backend.
    FakeCamera* last = nullptr;
    // The closure captures this rig's address, so the rig must not move or die before the camera
    // that holds it.
    MirrorCamera::Backends backends()
    {
        return [this] {
            auto b = std::make_unique<FakeCamera>(calls, access, present);
            last = b.get();
            return b;
        };
    }
};

} // namespace

TEST(MirrorCamera, StartsOnceStopsAfterAndTriesAgainAfterNoCamera)
{
    Rig rig;
    auto camera = std::make_unique<MirrorCamera>(rig.backends());
    EXPECT_EQ(rig.calls.made, 0); // nothing is made before the first start
    camera->start();
    camera->start();
    EXPECT_EQ(camera->status(), Status::running);
    camera->stop();
    EXPECT_EQ(camera->status(), Status::idle);
    camera->start();
    EXPECT_EQ(rig.calls.log, (QStringList{"input", "start", "stop", "start"})); // one input for all starts

    // Destroyed while running: the camera stops first.
    camera.reset();
    // The first four entries were checked above. The stop has to come before the backend goes.
    EXPECT_EQ(rig.calls.log.mid(4), (QStringList{"stop", "gone"}));

    // No camera: unavailable, a stop changes nothing, and the next start looks again.
    Rig none;
    none.present = false;
    MirrorCamera later(none.backends());
    later.start();
    EXPECT_EQ(later.status(), Status::unavailable);
    later.stop();
    EXPECT_EQ(later.status(), Status::unavailable);
    none.present = true;
    later.start();
    EXPECT_EQ(later.status(), Status::running);
    // No "gone" stands between the two attempts: the backend that found no camera is kept and
    // configured again.
    EXPECT_EQ(none.calls.log, (QStringList{"no input", "input", "start"}));
}

TEST(MirrorCamera, AccessAndFailures)
{
    // Denied: no input is made and nothing starts; a stop changes nothing.
    Rig rig;
    rig.access = Access::denied;
    MirrorCamera camera(rig.backends());
    camera.start();
    EXPECT_EQ(camera.status(), Status::denied);
    camera.stop();
    EXPECT_EQ(camera.status(), Status::denied);
    EXPECT_TRUE(rig.calls.log.isEmpty());

    // Granted, then taken away while configured: denied; a stop then idles it.
    rig.access = Access::authorized;
    camera.start();
    rig.access = Access::denied;
    camera.start();
    EXPECT_EQ(camera.status(), Status::denied);
    camera.stop();
    EXPECT_EQ(camera.status(), Status::idle);
    // A single "stop" for the refused start and the stop after it, since the fake logs a stop just
    // when it was running.
    EXPECT_EQ(rig.calls.log, (QStringList{"input", "start", "stop"}));

    // A camera that fails while running is unavailable, never a dead picture;
    // its picture is gone, and the next start sets it up again.
    rig.access = Access::authorized;
    int frames = 0;
    QObject::connect(&camera, &MirrorCamera::frameArrived, [&] { ++frames; });
    camera.start();
    rig.last->deliver(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(camera.frame().isNull());
    rig.last->fail();
    EXPECT_EQ(camera.status(), Status::unavailable);
    EXPECT_TRUE(camera.frame().isNull());
    camera.start();
    EXPECT_EQ(camera.status(), Status::running);
    // The first "start" has no "input" before it, because a stopped camera keeps its input. After
    // the failure the input is dropped and made anew, on the same backend, so rig.last still
    // points to a live object.
    EXPECT_EQ(rig.calls.log.mid(3), (QStringList{"start", "drop", "input", "start"}));

    // One that fails as it starts is unavailable too.
    camera.stop();
    // Set while stopped, so that the next start meets the failure.
    rig.last->failOnStart = true;
    camera.start();
    EXPECT_EQ(camera.status(), Status::unavailable);
}

TEST(MirrorProbe, ReportsAccessCamerasAndTheDeviceNode)
{
    using Input = platform::CameraDevices::Input;
    // Without a camera the access cannot be told, so it reads unknown and not denied.
    EXPECT_EQ(MirrorProbe::report(MirrorProbe::Facts{}), QStringLiteral("access:  unknown (no camera)\n"
                                                                         "cameras: none\n"
                                                                         "device:  none"));
    const Input a{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera")};
    const Input b{QStringLiteral("/dev/video2"), QStringLiteral("USB Cam")};
    // The flag decides both the access line and the ending of the device line.
    EXPECT_EQ(MirrorProbe::report({{a, b}, a, true}), QStringLiteral("access:  authorized\n"
                                                                    "camera:  Integrated Camera [/dev/video0]\n"
                                                                    "camera:  USB Cam [/dev/video2]\n"
                                                                    "device:  /dev/video0 readable"));
    EXPECT_EQ(MirrorProbe::report({{a}, a, false}), QStringLiteral("access:  denied\n"
                                                                  "camera:  Integrated Camera [/dev/video0]\n"
                                                                  "device:  /dev/video0 not readable (add the user to the video group)"));
}
