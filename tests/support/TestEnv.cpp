/*
 * Isolates a test from the user's folders by redirecting environment variables for an object's
 * lifetime, picks the folder for review pictures, and waits on conditions while Qt events keep
 * running.
 */
#include "TestEnv.h"

#include <QDir>
#include <QThread>

namespace qv::test {

namespace {
// Keeps whether the variable was set beside its value, so that restore() can tell an unset
// variable from an empty one.
void save(const char* name, QByteArray& value, bool& had)
{
    had = qEnvironmentVariableIsSet(name);
    value = qgetenv(name);
}
void restore(const char* name, const QByteArray& value, bool had)
{
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}
} // namespace

ScopedDataHome::ScopedDataHome()
{
    save("QVX_APP_SUPPORT_DIR", m_oldSupport, m_hadSupport);
    save("XDG_CONFIG_HOME", m_oldConfig, m_hadConfig);
    save("XDG_DATA_HOME", m_oldData, m_hadData);
    save("XDG_CACHE_HOME", m_oldCache, m_hadCache);
    qputenv("QVX_APP_SUPPORT_DIR", dataDir().toUtf8());
    qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
    // Named apart from dataDir(), which is "/data" under the same folder, so the two stores do not
    // mix.
    qputenv("XDG_DATA_HOME", (path() + QStringLiteral("/xdg-data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (path() + QStringLiteral("/cache")).toUtf8());
}

ScopedDataHome::~ScopedDataHome()
{
    // Runs before `m_dir` is destroyed, so the variables stop naming the folder before it is
    // removed.
    restore("QVX_APP_SUPPORT_DIR", m_oldSupport, m_hadSupport);
    restore("XDG_CONFIG_HOME", m_oldConfig, m_hadConfig);
    restore("XDG_DATA_HOME", m_oldData, m_hadData);
    restore("XDG_CACHE_HOME", m_oldCache, m_hadCache);
}

ReviewPictureDir::ReviewPictureDir(const char* variable)
    : m_kept(qEnvironmentVariable(variable))
{
    if (!m_kept.isEmpty())
        QDir().mkpath(m_kept);
}

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is tested before the deadline, so a timeout of 0 still tests it once, and a
    // condition that already holds returns true without handling events.
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace qv::test
