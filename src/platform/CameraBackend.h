#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace qv::platform {

// The default camera as the mirror uses it: whether this user may open it,
// one input made once, started and stopped, and its newest picture. Qt
// Multimedia's camera here; a fake one in tests. Main thread.
class CameraBackend : public QObject {
    Q_OBJECT
public:
    // There is no consent prompt on this system: a camera is either open to
    // this user or not; with no camera at all the input cannot be made.
    enum class Access { authorized, denied };

    using QObject::QObject;

    virtual Access access() = 0;
    // Whether the system offers a camera at all, found without opening one.
    virtual bool hasCamera() { return true; }
    // Makes the input of the default camera at the format closest to
    // 640 × 480 and routes its pictures here; false when there is no usable camera.
    virtual bool configure() = 0;
    // Drops the input, so that the next configure looks for a camera again.
    virtual void unconfigure() = 0;
    // Each does nothing when the camera already runs, or does not.
    virtual void start() = 0;
    virtual void stop() = 0;
    // The newest picture, converted when asked; null before the first.
    virtual QImage frame() = 0;

signals:
    void frameArrived();
    // The running camera failed, went away or stopped by itself.
    void failed();
};

// The cameras the system offers, as the mirror and the report see them.
namespace CameraDevices {
struct Input {
    QString id;          // for the usual back end the device node, "/dev/video0"
    QString description; // the driver's name
};
QList<Input> inputs();
// The system's default camera; none when there is no camera.
std::optional<Input> defaultInput();
// Whether this user may open the camera with that id: readable and writable
// (access(2), nothing is opened); an id that is no device node counts as open.
CameraBackend::Access accessOf(const QString& id);
} // namespace CameraDevices

// The system's camera through Qt Multimedia.
std::unique_ptr<CameraBackend> makeSystemCameraBackend();

} // namespace qv::platform
