#include "platform/CameraBackend.h"

#include "platform/CameraModule.h"
#include "platform/Modules.h"
#include "platform/VideoCaptureDevices.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace qv::platform {

namespace {

constexpr Modules::Module cameraModule{"camera", "libqt6multimedia6"};

// Asking the media framework for cameras starts it for the rest of the process
// (a device monitor, its threads, the plugins): with no video device's first
// node there is no camera for it to find, so neither it nor the module that
// holds it is loaded. Read from sysfs alone: no node is opened (that can wake
// a sleeping camera).
bool mayHaveCamera()
{
    VideoCaptureDevices devices(VideoCaptureDevices::standardRoots(),
                                [](const QString&) { return VideoCaptureDevices::Capability::unknown; });
    return !devices.cameras().isEmpty();
}

CameraModule* module()
{
    return mayHaveCamera() ? Modules::load<CameraModule>(cameraModule) : nullptr;
}

} // namespace

namespace CameraDevices {

QList<Input> inputs()
{
    CameraModule* cameras = module();
    return cameras ? cameras->inputs() : QList<Input>{};
}

std::optional<Input> defaultInput()
{
    CameraModule* cameras = module();
    return cameras ? cameras->defaultInput() : std::nullopt;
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

class SystemCameraBackend final : public CameraBackend {
public:
    ~SystemCameraBackend() override { unconfigure(); }

    Access access() override
    {
        const auto input = CameraDevices::defaultInput();
        return input ? CameraDevices::accessOf(input->id) : Access::authorized;
    }

    bool hasCamera() override { return CameraDevices::defaultInput().has_value(); }

    bool configure() override
    {
        unconfigure();
        CameraModule* cameras = module();
        if (!cameras)
            return false;
        m_stream = cameras->open({[this] { emit frameArrived(); }, [this] { emit failed(); }});
        return m_stream != nullptr;
    }

    void unconfigure() override { m_stream.reset(); }

    void start() override
    {
        if (m_stream)
            m_stream->start();
    }

    void stop() override
    {
        if (m_stream)
            m_stream->stop();
    }

    QImage frame() override { return m_stream ? m_stream->frame() : QImage(); }

private:
    std::unique_ptr<CameraStream> m_stream;
};

} // namespace

std::unique_ptr<CameraBackend> makeSystemCameraBackend() { return std::make_unique<SystemCameraBackend>(); }

} // namespace qv::platform
