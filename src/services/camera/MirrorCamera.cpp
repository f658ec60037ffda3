/*
 * Runs one camera back end through a small set of states and passes its frames and failures on as
 * signals. start() settles access first, then configureAndRun() configures the back end if that is
 * still to do and starts it. stop() keeps the configuration, while a failure drops it, so the next
 * start() configures afresh.
 */
#include "services/camera/MirrorCamera.h"

#include <QLoggingCategory>

namespace qv {

Q_LOGGING_CATEGORY(lcMirror, "quorvane.mirror")

MirrorCamera::MirrorCamera(Backends backends, QObject* parent)
    : QObject(parent)
    , m_backends(std::move(backends))
{
}

MirrorCamera::~MirrorCamera()
{
    // Tests the member itself, since backend() would make a back end just to stop it.
    if (m_backend)
        m_backend->stop();
}

platform::CameraBackend& MirrorCamera::backend()
{
    if (!m_backend) {
        m_backend = m_backends();
        // Connected once, together with making the back end; a frame that arrives after stop() is
        // not announced.
        connect(m_backend.get(), &platform::CameraBackend::frameArrived, this, [this] {
            if (m_status == Status::running)
                emit frameArrived();
        });
        connect(m_backend.get(), &platform::CameraBackend::failed, this, [this] { failed(); });
    }
    return *m_backend;
}

QString MirrorCamera::raw(Status status)
{
    switch (status) {
    case Status::idle: return QStringLiteral("idle");
    case Status::denied: return QStringLiteral("denied");
    case Status::unavailable: return QStringLiteral("unavailable");
    case Status::running: return QStringLiteral("running");
    }
    return {};
}

void MirrorCamera::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

bool MirrorCamera::accessAuthorized() { return backend().access() == platform::CameraBackend::Access::authorized; }

void MirrorCamera::lookForCamera()
{
    // A configured camera keeps its status; otherwise finding one only turns unavailable back into
    // idle, and denied stays.
    if (m_configured)
        return;
    if (!backend().hasCamera())
        setStatus(Status::unavailable);
    else if (m_status == Status::unavailable)
        setStatus(Status::idle);
}

void MirrorCamera::start()
{
    m_wanted = true;
    if (backend().access() == platform::CameraBackend::Access::denied) {
        setStatus(Status::denied);
        return;
    }
    configureAndRun();
}

void MirrorCamera::configureAndRun()
{
    if (!m_configured) {
        if (!backend().configure()) {
            qCCritical(lcMirror, "mirror: no usable camera");
            setStatus(Status::unavailable);
            return;
        }
        // Set before the back end starts: failed() returns early without it, so a failure during
        // start() would go unnoticed.
        m_configured = true;
    }
    backend().start();
    // A camera that failed as it started is unavailable, not running.
    if (m_configured)
        setStatus(Status::running);
}

void MirrorCamera::stop()
{
    m_wanted = false;
    if (!m_configured)
        return;
    backend().stop();
    setStatus(Status::idle);
}

void MirrorCamera::failed()
{
    // An error, an unplugged camera or one that stopped by itself: no dead
    // picture shown as live; the next start looks for a camera again.
    if (!m_configured)
        return;
    qCWarning(lcMirror, "mirror: the camera stopped working");
    // Cleared before unconfigure(), so a second failure signalled from within that call ends at
    // the test above.
    m_configured = false;
    m_backend->unconfigure();
    setStatus(Status::unavailable);
}

QImage MirrorCamera::frame()
{
    if (m_status != Status::running || !m_backend)
        return {};
    return m_backend->frame();
}

} // namespace qv
