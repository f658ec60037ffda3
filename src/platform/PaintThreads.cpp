#include "platform/PaintThreads.h"

#include <QGuiApplication>
#include <QThreadPool>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <sys/socket.h>

namespace qv::PaintThreads {

namespace {
bool s_setShm = false;
} // namespace

void bound()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The pool's thread holds its own font engines: one ended after Qt's 30 s
    // of idleness and started again costs about 38 M instructions to load them
    // anew at its first text, paid over and over by a desktop that hands a
    // picture to the pool less often than that. It sleeps until the program ends.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // The connection has read it: programs started from here keep their own choice.
    if (s_setShm)
        qunsetenv("QT_XCB_NO_MITSHM");
    s_setShm = false;
    // A frame larger than a quarter of the connection's send buffer blocks
    // the writer until the server has read it: a wake-up of its own on every
    // frame of a moving scene. The kernel caps the size asked for.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection()) {
            const int fd = xcb_get_file_descriptor(x11->connection());
            int size = 4 << 20;
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        }
    }
}

void prepare()
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return;
    qputenv("QT_XCB_NO_MITSHM", "1");
    s_setShm = true;
}

} // namespace qv::PaintThreads
