/*
 * Passes the shared watch thread's mount notices on as changed(), from construction until the
 * destructor stops listening.
 */
#include "MountWatcher.h"

#include "platform/WatchThread.h"

namespace qv::platform {

MountWatcher::MountWatcher(QObject* parent)
    : QObject(parent)
    , m_thread(WatchThread::acquire())
{
    m_thread->listenToMounts(this, [this] { emit changed(); });
}

MountWatcher::~MountWatcher()
{
    m_thread->stopListening(this);
}

} // namespace qv::platform
