#include "platform/CameraBackend.h"

#include "platform/VideoCaptureDevices.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace qv::platform {

namespace CameraDevices {

namespace {

// Asking Qt Multimedia for cameras starts its media framework for the rest of
// the process (a device monitor, its threads, the plugins): with no video
// device's first node there is no camera for it to find, so it is not asked.
// Read from sysfs alone: no node is opened (that can wake a sleeping camera).
bool mayHaveCamera()
{
    VideoCaptureDevices devices(VideoCaptureDevices::standardRoots(),
                                [](const QString&) { return VideoCaptureDevices::Capability::unknown; });
    return !devices.cameras().isEmpty();
}

} // namespace

QList<Input> inputs()
{
    QList<Input> list;
    if (!mayHaveCamera())
        return list;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        list.append({QString::fromUtf8(d.id()), d.description()});
    return list;
}

std::optional<Input> defaultInput()
{
    if (!mayHaveCamera())
        return std::nullopt;
    const QCameraDevice d = QMediaDevices::defaultVideoInput();
    if (d.isNull())
        return std::nullopt;
    return Input{QString::fromUtf8(d.id()), d.description()};
}

CameraBackend::Access accessOf(const QString& id)
{
    if (!id.startsWith(QLatin1Char('/')))
        return CameraBackend::Access::authorized;
    if (::access(QFile::encodeName(id).constData(), R_OK | W_OK) == 0 || errno == ENOENT)
        return CameraBackend::Access::authorized;
    return CameraBackend::Access::denied;
}

} // namespace CameraDevices

namespace {

// The format nearest 640 × 480; of equals, the one whose best rate is nearest 30 frames a second.
QCameraFormat mediumFormat(const QCameraDevice& device)
{
    QCameraFormat best;
    int bestDistance = 0;
    double bestRate = 0;
    for (const QCameraFormat& f : device.videoFormats()) {
        const QSize s = f.resolution();
        const int distance = std::abs(s.width() - 640) + std::abs(s.height() - 480);
        const double rate = std::abs(double(f.maxFrameRate()) - 30);
        if (best.isNull() || distance < bestDistance || (distance == bestDistance && rate < bestRate)) {
            best = f;
            bestDistance = distance;
            bestRate = rate;
        }
    }
    return best;
}

class QtCameraBackend final : public CameraBackend {
public:
    ~QtCameraBackend() override { unconfigure(); }

    Access access() override
    {
        const auto input = CameraDevices::defaultInput();
        return input ? CameraDevices::accessOf(input->id) : Access::authorized;
    }

    bool hasCamera() override { return CameraDevices::defaultInput().has_value(); }

    bool configure() override
    {
        unconfigure();
        if (!CameraDevices::mayHaveCamera())
            return false;
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return false;
        auto camera = std::make_unique<QCamera>(device);
        if (camera->error() != QCamera::NoError)
            return false;
        if (const QCameraFormat format = mediumFormat(device); !format.isNull())
            camera->setCameraFormat(format);
        connect(camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
            if (error != QCamera::NoError)
                emit failed();
        });
        connect(camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            // Stopped by itself while wanted: a dead picture, not a live one.
            if (!active && m_wanted)
                emit failed();
        });
        // The capture session and its pipeline exist only while a camera is set up.
        m_input = std::make_unique<Input>();
        m_input->device = device.id();
        m_input->camera = std::move(camera);
        m_input->session.setVideoSink(&m_input->sink);
        m_input->session.setCamera(m_input->camera.get());
        // Frames may come from the media thread: queued to this object's.
        connect(&m_input->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (!m_input)
                return;
            m_latest = frame;
            m_fresh = true;
            emit frameArrived();
        });
        connect(&m_input->devices, &QMediaDevices::videoInputsChanged, this, [this] {
            if (!m_input)
                return;
            for (const QCameraDevice& d : QMediaDevices::videoInputs())
                if (d.id() == m_input->device)
                    return;
            emit failed(); // unplugged
        });
        return true;
    }

    void unconfigure() override
    {
        m_wanted = false;
        if (m_input) {
            m_input->camera->disconnect(this);
            if (m_input->camera->isActive())
                m_input->camera->stop();
            m_input->session.setCamera(nullptr);
            m_input->session.setVideoSink(nullptr);
            m_input->devices.disconnect(this);
            m_input->sink.disconnect(this);
            // Deleted once back in the event loop: this may run inside a signal of the camera or the device list.
            std::shared_ptr<Input> gone(std::move(m_input));
            QMetaObject::invokeMethod(this, [gone] {}, Qt::QueuedConnection);
        }
        m_latest = {};
        m_image = {};
        m_fresh = false;
    }

    void start() override
    {
        if (!m_input)
            return;
        m_wanted = true;
        if (!m_input->camera->isActive())
            m_input->camera->start();
    }

    void stop() override
    {
        m_wanted = false;
        if (m_input && m_input->camera->isActive())
            m_input->camera->stop();
    }

    QImage frame() override
    {
        if (m_fresh) {
            m_image = m_latest.toImage();
            m_fresh = false;
        }
        return m_image;
    }

private:
    struct Input {
        QMediaDevices devices;
        QMediaCaptureSession session;
        QVideoSink sink;
        std::unique_ptr<QCamera> camera;
        QByteArray device;
    };
    std::unique_ptr<Input> m_input;
    QVideoFrame m_latest;
    QImage m_image;
    bool m_fresh = false;
    bool m_wanted = false;
};

} // namespace

std::unique_ptr<CameraBackend> makeSystemCameraBackend() { return std::make_unique<QtCameraBackend>(); }

} // namespace qv::platform
