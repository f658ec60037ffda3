#include "platform/PaintThreads.h"

#include <QThreadPool>

namespace qv::PaintThreads {

void bound()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace qv::PaintThreads
