#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace qv::test {

// Points the data folder, preferences and caches of this process at a fresh
// temporary folder for the lifetime of the object, and restores them after.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldSupport, m_oldConfig, m_oldData, m_oldCache;
    bool m_hadSupport = false, m_hadConfig = false, m_hadData = false, m_hadCache = false;
};

// Spins the event loop until the predicate holds or the time runs out.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

} // namespace qv::test
