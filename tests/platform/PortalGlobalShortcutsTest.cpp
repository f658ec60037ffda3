/*
 * Drives the portal-backed hot key backend against a fake desktop portal living in the same
 * process, over a bus daemon started for this test. Two named connections to that bus stand for
 * the two sides: the fake owns the portal's service name on one, and the backend calls it through
 * the other. A grab leads to CreateSession and BindShortcuts, each answered by a reply and then a
 * Response signal carrying the code the test chose. The outcome is read from the backend's
 * registered and pressed signals, and a last grab runs with the service name given up.
 */
#include "platform/PortalGlobalShortcuts.h"
#include "support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <signal.h>

using namespace qv;

namespace {

const QString kPath = "/org/freedesktop/portal/desktop";

// The desktop portal's global shortcuts as a test sets them: every request is
// answered with `answer` (0 accepted, 1 refused).
class FakeShortcutsPortal : public QDBusVirtualObject {
public:
    explicit FakeShortcutsPortal(QDBusConnection bus)
        : m_bus(bus)
    {
    }
    uint answer = 0;
    // Path handed out by the latest CreateSession. activate() sends it along, so a session has to
    // exist before a press is simulated.
    QString session;
    // Both lists grow with every BindShortcuts and are never cleared, so comparing them whole only
    // works in the first round of the test.
    QStringList boundIds;
    QStringList triggers;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // False means not handled here: Qt falls back to its own handling, and a call nobody knows
        // gets an error reply.
        if (message.interface() != "org.freedesktop.portal.GlobalShortcuts")
            return false;
        // The portal builds object paths from the caller's unique bus name without its colon and
        // with dots replaced, so ":1.7" becomes "1_7".
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QList<QVariant> args = message.arguments();
        QVariantMap results;
        QVariantMap options;
        if (message.member() == "CreateSession") {
            // A map inside a message arrives still marshalled, so it is streamed out of a
            // QDBusArgument rather than converted directly.
            args.at(0).value<QDBusArgument>() >> options;
            session = kPath + "/session/" + sender + "/" + options.value("session_handle_token").toString();
            results.insert("session_handle", session);
        } else if (message.member() == "BindShortcuts") {
            // The const matters: it selects the reading overloads of beginStructure() and
            // endStructure(), where a non-const argument would pick the writing ones.
            const QDBusArgument shortcuts = args.at(1).value<QDBusArgument>();
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                boundIds << id;
                triggers << properties.value("preferred_trigger").toString();
            }
            shortcuts.endArray();
            args.at(3).value<QDBusArgument>() >> options;
        } else {
            return false;
        }
        // The caller can work out this path from its own token before the reply arrives, and so
        // can subscribe to Response early. Sender "1_7" with token "t" ends in "/request/1_7/t".
        const QString request = kPath + "/request/" + sender + "/" + options.value("handle_token").toString();
        // The reply goes out before the signal on the same connection, so the caller sees them in
        // that order.
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        response << answer << results;
        m_bus.send(response);
        return true;
    }
    void activate(const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, "org.freedesktop.portal.GlobalShortcuts", "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
};

// A session bus of this test alone, ended by its process id.
class OwnBus {
public:
    OwnBus()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return;
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!m_daemon.waitForStarted(5000))
            return;
        test::waitUntil([this] { return m_daemon.canReadLine(); }, 10000);
        address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~OwnBus()
    {
        // processId() is 0 when the daemon is not running, and kill() with 0 would signal this
        // program's whole process group.
        if (m_daemon.processId() > 0)
            ::kill(pid_t(m_daemon.processId()), SIGTERM);
        m_daemon.waitForFinished(5000);
    }
    QString address;

private:
    QProcess m_daemon;
};

} // namespace

TEST(PortalGlobalShortcutsTest, AnAcceptedBindingTogglesOnActivationAndARefusalFails)
{
    OwnBus daemon;
    if (daemon.address.isEmpty())
        FAIL() << "dbus-daemon is needed";
    QDBusConnection portalBus = QDBusConnection::connectToBus(daemon.address, "portal-side");
    QDBusConnection appBus = QDBusConnection::connectToBus(daemon.address, "app-side");
    ASSERT_TRUE(portalBus.isConnected() && appBus.isConnected());
    FakeShortcutsPortal portal(portalBus);
    ASSERT_TRUE(portalBus.registerVirtualObject(kPath, &portal));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));

    // The accepted round comes first, while the portal's recorded ids and triggers are still
    // empty.
    for (uint answer : {0u, 1u}) {
        portal.answer = answer;
        platform::PortalGlobalShortcuts shortcuts(appBus, nullptr);
        QList<bool> answers;
        int presses = 0;
        QObject::connect(&shortcuts, &platform::HotKeyBackend::registered, [&](bool ok) { answers << ok; });
        QObject::connect(&shortcuts, &platform::HotKeyBackend::pressed, [&] { ++presses; });
        shortcuts.grab('k', 0x04 | 0x08);
        ASSERT_TRUE(test::waitUntil([&] { return !answers.isEmpty(); })) << answer;
        EXPECT_EQ(answers, QList<bool>{answer == 0}) << answer;
        if (answer == 0) {
            EXPECT_EQ(portal.boundIds, QStringList{"toggle-widgets"});
            EXPECT_EQ(portal.triggers, QStringList{"CTRL+ALT+k"});
            // Both signals travel in order on one connection, so once the second has been counted
            // the foreign id has already been passed over.
            portal.activate("something-else");
            portal.activate("toggle-widgets");
            EXPECT_TRUE(test::waitUntil([&] { return presses == 1; }));
            // The condition never holds, so this simply waits 100 ms for a surplus press to show
            // itself.
            test::waitUntil([] { return false; }, 100);
            EXPECT_EQ(presses, 1);
        }
    }

    // No portal at all: refused.
    portalBus.unregisterService("org.freedesktop.portal.Desktop");
    platform::PortalGlobalShortcuts shortcuts(appBus, nullptr);
    QList<bool> answers;
    QObject::connect(&shortcuts, &platform::HotKeyBackend::registered, [&](bool ok) { answers << ok; });
    shortcuts.grab('k', 0x04 | 0x08);
    ASSERT_TRUE(test::waitUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<bool>{false});
    // Connections are kept by name for the whole process, so they are dropped by name before the
    // daemon ends.
    QDBusConnection::disconnectFromBus("portal-side");
    QDBusConnection::disconnectFromBus("app-side");
}
