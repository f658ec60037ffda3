/*
 * Lists the video inputs and opens the default one as a stream of images through Qt Multimedia.
 * open() picks a format and hands the camera to a stream, which joins it to a capture session and
 * a sink but leaves it off until start(). Arriving frames are only noted and announced; the caller
 * fetches the picture with frame(). Camera errors, an unexpected stop and the loss of the device
 * are all reported through the same failed() event.
 */
#include "platform/CameraModule.h"
#include "platform/ModuleEntry.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstdlib>

namespace qv::platform {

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
        // Size decides before rate: 320 × 240 is 560 away and beats 1280 × 720, which is 880 away.
        // On a full tie the earlier format stays. A device that lists no formats yields a null
        // one.
        if (best.isNull() || distance < bestDistance || (distance == bestDistance && rate < bestRate)) {
            best = f;
            bestDistance = distance;
            bestRate = rate;
        }
    }
    return best;
}

CameraDevices::Input inputOf(const QCameraDevice& d)
{
    return {QString::fromUtf8(d.id()), d.description()};
}

// The capture session and its pipeline exist only while a camera is set up.
struct Input {
    QMediaDevices devices;
    QMediaCaptureSession session;
    QVideoSink sink;
    // Declared after the session and the sink, so it is destroyed before them.
    std::unique_ptr<QCamera> camera;
    QByteArray device;
};

class QtCameraStream final : public QObject, public CameraStream {
public:
    QtCameraStream(const QCameraDevice& device, std::unique_ptr<QCamera> camera, CameraEvents events)
        : m_events(std::move(events))
    {
        connect(camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
            if (error != QCamera::NoError)
                m_events.failed();
        });
        connect(camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            // Stopped by itself while wanted: a dead picture, not a live one.
            if (!active && m_wanted)
                m_events.failed();
        });
        m_input = std::make_unique<Input>();
        m_input->device = device.id();
        m_input->camera = std::move(camera);
        m_input->session.setVideoSink(&m_input->sink);
        m_input->session.setCamera(m_input->camera.get());
        // Frames may come from the media thread: queued to this object's.
        connect(&m_input->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // Only the newest frame is kept. Frames that arrive between two calls of frame()
            // replace each other without being converted.
            m_latest = frame;
            m_fresh = true;
            m_events.frameArrived();
        });
        connect(&m_input->devices, &QMediaDevices::videoInputsChanged, this, [this] {
            // The signal tells of any change in the list, so another camera coming or going must
            // not count as a failure.
            for (const QCameraDevice& d : QMediaDevices::videoInputs())
                if (d.id() == m_input->device)
                    return;
            m_events.failed(); // unplugged
        });
    }

    ~QtCameraStream() override
    {
        // Cleared, and the camera disconnected, before it is stopped, so that the stop below is
        // not reported as a failure to an owner that is just letting go.
        m_wanted = false;
        m_input->camera->disconnect(this);
        if (m_input->camera->isActive())
            m_input->camera->stop();
        m_input->session.setCamera(nullptr);
        m_input->session.setVideoSink(nullptr);
        m_input->devices.disconnect(this);
        m_input->sink.disconnect(this);
        // Deleted once back in the event loop: this may run inside a signal of the camera or the device list.
        std::shared_ptr<Input> gone(std::move(m_input));
        // The lambda must be copyable, hence the shared pointer. The queued copy outlives the
        // local one and destroys the pipeline when the event is handled.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [gone] {}, Qt::QueuedConnection);
    }

    void start() override
    {
        // Set before the camera starts, so that a camera that goes inactive right after starting
        // already counts as failed.
        m_wanted = true;
        if (!m_input->camera->isActive())
            m_input->camera->start();
    }

    void stop() override
    {
        // Must come before the camera's stop(): activeChanged(false) is a failure while m_wanted
        // is still set.
        m_wanted = false;
        if (m_input->camera->isActive())
            m_input->camera->stop();
    }

    QImage frame() override
    {
        if (m_fresh) {
            // Converting is the costly step, so it is done once per new frame and on demand.
            // Further calls return the same image, and before the first frame it is null.
            m_image = m_latest.toImage();
            m_fresh = false;
        }
        return m_image;
    }

private:
    CameraEvents m_events;
    std::unique_ptr<Input> m_input;
    QVideoFrame m_latest;
    QImage m_image;
    bool m_fresh = false;
    bool m_wanted = false;
};

} // namespace

class QtCameraModule final : public CameraModule {
public:
    QList<CameraDevices::Input> inputs() override
    {
        QList<CameraDevices::Input> list;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            list.append(inputOf(d));
        return list;
    }

    std::optional<CameraDevices::Input> defaultInput() override
    {
        const QCameraDevice d = QMediaDevices::defaultVideoInput();
        if (d.isNull())
            return std::nullopt;
        return inputOf(d);
    }

    std::unique_ptr<CameraStream> open(CameraEvents events) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return nullptr;
        auto camera = std::make_unique<QCamera>(device);
        // An error raised while the camera was being made comes before the stream could connect to
        // errorOccurred, so it is checked here.
        if (camera->error() != QCamera::NoError)
            return nullptr;
        // Without a listed format the camera keeps its own default.
        if (const QCameraFormat format = mediumFormat(device); !format.isNull())
            camera->setCameraFormat(format);
        return std::make_unique<QtCameraStream>(device, std::move(camera), std::move(events));
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::CameraModule, qv::platform::QtCameraModule)
