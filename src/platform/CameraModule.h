#pragma once

#include "platform/CameraBackend.h"

#include <QtPlugin>
#include <functional>

namespace qv::platform {

// What the camera module offers (Qt Multimedia, which the program never
// links): the system's cameras and one input at a time. Main thread.
class CameraStream {
public:
    // Stops the camera; the media objects go once back in the event loop, so
    // this may run inside one of the events.
    virtual ~CameraStream() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The newest picture, converted when asked; null before the first.
    virtual QImage frame() = 0;
};

struct CameraEvents {
    std::function<void()> frameArrived;
    std::function<void()> failed; // failed, went away or stopped by itself
};

class CameraModule {
public:
    virtual ~CameraModule() = default;
    virtual QList<CameraDevices::Input> inputs() = 0;
    virtual std::optional<CameraDevices::Input> defaultInput() = 0;
    // The default camera's input at the format closest to 640 × 480; none
    // when there is no usable camera.
    virtual std::unique_ptr<CameraStream> open(CameraEvents events) = 0;
};

} // namespace qv::platform

#define QvCameraModule_iid "org.quorvane.CameraModule/1"
Q_DECLARE_INTERFACE(qv::platform::CameraModule, QvCameraModule_iid)
