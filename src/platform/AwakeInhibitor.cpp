/*
 * Keeps the computer awake through logind and, on request, the screen saver, over asynchronous
 * D-Bus calls. A granted logind request becomes an entry in `m_holds` that keeps the returned
 * descriptor open, and its key is the number the caller gets. The screen saver is asked after
 * that, and its cookie joins the entry when the answer comes, so an entry may lack one for a while
 * or for good. Giving a hold back sends UnInhibit if there is a cookie and drops the entry.
 */
#include "platform/AwakeInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace qv::platform {

Q_LOGGING_CATEGORY(lcAwake, "quorvane.toolbox.awake", QtWarningMsg)

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

LogindAwakeInhibitor::LogindAwakeInhibitor(QDBusConnection system, QDBusConnection session, QObject* parent)
    : m_system(std::move(system))
    , m_session(std::move(session))
{
    setParent(parent);
}

LogindAwakeInhibitor::~LogindAwakeInhibitor()
{
    // The descriptors close with the holds, which gives logind's hold back.
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it)
        if (it->cookie) {
            QDBusMessage m = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                            kScreenSaver, QStringLiteral("UnInhibit"));
            m << *it->cookie;
            m_session.asyncCall(m);
        }
}

void LogindAwakeInhibitor::acquire(bool keepDisplay, std::function<void(int)> done)
{
    // Without a system bus `done` runs before this method returns; otherwise it runs later, when
    // the reply arrives.
    if (!m_system.isConnected()) {
        done(0);
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    m << QStringLiteral("idle:sleep") << QStringLiteral("Quorvane") << QStringLiteral("Stay awake") << QStringLiteral("block");
    // The watcher is a child of this object, which is also the connection's context, so `done` is
    // not called once the inhibitor is destroyed.
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(m, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, keepDisplay, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid()) {
            qCWarning(lcAwake) << "logind refused to keep the computer awake:" << reply.error().name();
            done(0);
            return;
        }
        // Counting up first makes the first hold 1, which leaves 0 free to mean refusal.
        const int hold = ++m_next;
        m_holds.insert(hold, Hold{reply.value(), std::nullopt});
        if (keepDisplay)
            askScreenSaver(hold);
        // The hold is already stored, so `done` may release it at once; the screen saver's answer
        // is still on its way then.
        done(hold);
    });
}

void LogindAwakeInhibitor::askScreenSaver(int hold)
{
    // The logind hold stands without a session bus; it just never gets a cookie.
    if (!m_session.isConnected())
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver,
                                                    QStringLiteral("Inhibit"));
    m << QStringLiteral("Quorvane") << QStringLiteral("Stay awake");
    auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(m, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, hold] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // The cookie stays empty after an error, so giving the hold back sends no UnInhibit.
        if (reply.isError()) {
            qCDebug(lcAwake) << "no screen saver keeps the display on:" << reply.error().name();
            return;
        }
        const auto it = m_holds.find(hold);
        if (it == m_holds.end()) {
            // Given back while the screen saver answered: give its part back too.
            QDBusMessage un = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                             kScreenSaver, QStringLiteral("UnInhibit"));
            un << reply.value();
            m_session.asyncCall(un);
            return;
        }
        it->cookie = reply.value();
    });
}

void LogindAwakeInhibitor::release(int hold)
{
    const auto it = m_holds.find(hold);
    if (it == m_holds.end())
        return;
    if (it->cookie) {
        QDBusMessage m = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                        kScreenSaver, QStringLiteral("UnInhibit"));
        m << *it->cookie;
        m_session.asyncCall(m);
    }
    // Closing the last copy of the descriptor ends logind's hold.
    m_holds.erase(it);
}

} // namespace qv::platform
