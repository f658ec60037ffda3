#pragma once

#include "platform/CameraBackend.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

namespace qv {

// The live picture of one Mirror tile: the default camera, asked for while
// the tile is on screen and given up when it leaves or goes. Nothing is
// recorded, saved or sent. The back end is made on the first start, so a
// tile that never starts loads no camera code. Main thread.
class MirrorCamera : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, denied, unavailable, running };
    using Backends = std::function<std::unique_ptr<platform::CameraBackend>()>;

    explicit MirrorCamera(Backends backends = &platform::makeSystemCameraBackend, QObject* parent = nullptr);
    // Stops the camera: a tile destroyed without leaving the screen first leaves no camera on.
    ~MirrorCamera() override;

    Status status() const { return m_status; }
    // The owner wants the picture: denied without access, unavailable
    // without a usable camera (the next start looks again), else running.
    void start();
    // The owner gives the picture up: idle once the camera was set up.
    void stop();
    // Whether the camera is open to this user now (previews start only then).
    bool accessAuthorized();
    // The owner shows the tile without starting the camera: unavailable when
    // the system has no camera at all (none is opened to find out), else as it was.
    void lookForCamera();
    // The newest picture; null before the first.
    QImage frame();
    bool isConfigured() const { return m_configured; }

    static QString raw(Status status);

signals:
    void statusChanged();
    void frameArrived();

private:
    platform::CameraBackend& backend();
    void configureAndRun();
    void setStatus(Status status);
    void failed();

    Backends m_backends;
    std::unique_ptr<platform::CameraBackend> m_backend;
    Status m_status = Status::idle;
    bool m_configured = false;
    bool m_wanted = false;
};

} // namespace qv
