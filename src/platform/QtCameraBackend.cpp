#include "platform/CameraBackend.h"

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

QList<Input> inputs()
{
    QList<Input> list;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        list.append({QString::fromUtf8(d.id()), d.description()});
    return list;
}

std::optional<Input> defaultInput()
{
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
    QtCameraBackend()
    {
        m_session.setVideoSink(&m_sink);
        // Frames may come from the media thread: queued to this object's.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (!m_camera)
                return;
            m_latest = frame;
            m_fresh = true;
            emit frameArrived();
        });
        connect(&m_devices, &QMediaDevices::videoInputsChanged, this, [this] {
            if (!m_camera)
                return;
            for (const QCameraDevice& d : QMediaDevices::videoInputs())
                if (d.id() == m_device)
                    return;
            emit failed(); // unplugged
        });
    }
    ~QtCameraBackend() override
    {
        stop();
        m_session.setCamera(nullptr);
        m_session.setVideoSink(nullptr);
    }

    Access access() override
    {
        const auto input = CameraDevices::defaultInput();
        return input ? CameraDevices::accessOf(input->id) : Access::authorized;
    }

    bool configure() override
    {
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
        m_device = device.id();
        m_camera = std::move(camera);
        m_session.setCamera(m_camera.get());
        return true;
    }

    void unconfigure() override
    {
        m_wanted = false;
        m_session.setCamera(nullptr);
        m_camera.reset();
        m_latest = {};
        m_image = {};
        m_fresh = false;
    }

    void start() override
    {
        if (!m_camera)
            return;
        m_wanted = true;
        if (!m_camera->isActive())
            m_camera->start();
    }

    void stop() override
    {
        m_wanted = false;
        if (m_camera && m_camera->isActive())
            m_camera->stop();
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
    QMediaDevices m_devices;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QByteArray m_device;
    QVideoFrame m_latest;
    QImage m_image;
    bool m_fresh = false;
    bool m_wanted = false;
};

} // namespace

std::unique_ptr<CameraBackend> makeSystemCameraBackend() { return std::make_unique<QtCameraBackend>(); }

} // namespace qv::platform
