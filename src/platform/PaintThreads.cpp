#include "platform/PaintThreads.h"

#include <QThreadPool>
#include <QtGlobal>

namespace qv::PaintThreads {

namespace {
bool s_setShm = false;
} // namespace

void bound()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The connection has read it: programs started from here keep their own choice.
    if (s_setShm)
        qunsetenv("QT_XCB_NO_MITSHM");
    s_setShm = false;
}

void prepare()
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return;
    qputenv("QT_XCB_NO_MITSHM", "1");
    s_setShm = true;
}

} // namespace qv::PaintThreads
