#include "platform/ScreenReaderStatus.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The accessibility bus's status object on its own connection to the session
// bus: a boolean as on a real desktop, or a number where one is wrongly sent.
class FakeA11yStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool ScreenReaderEnabled MEMBER enabled)
public:
    bool enabled = false;
};

class FakeA11yNumber : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(int ScreenReaderEnabled MEMBER enabled)
public:
    int enabled = 1;
};

struct A11yBus {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-a11y"));
    explicit A11yBus(QObject* status)
    {
        bus.registerObject(QStringLiteral("/org/a11y/bus"), status, QDBusConnection::ExportAllProperties);
        // Test programs run side by side on one bus: wait for the name.
        QElapsedTimer waited;
        waited.start();
        while (!bus.registerService(QStringLiteral("org.a11y.Bus")) && waited.elapsed() < 10000)
            QThread::msleep(20);
    }
    ~A11yBus()
    {
        bus.unregisterService(QStringLiteral("org.a11y.Bus"));
        bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-a11y"));
    }
    void changed(const QString& interface, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << interface << QVariantMap{{QStringLiteral("ScreenReaderEnabled"), value}} << QStringList();
        bus.send(signal);
    }
};

} // namespace

TEST(ScreenReaderStatus, ReadsTheStatusAndFollowsItsChanges)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    FakeA11yStatus on;
    on.enabled = true;
    A11yBus fake(&on);
    platform::ScreenReaderStatus status;
    QList<bool> seen;
    QObject::connect(&status, &platform::ScreenReaderStatus::changed, [&](bool on) { seen << on; });
    EXPECT_TRUE(test::waitUntil([&] { return status.enabled(); }));
    fake.changed(QStringLiteral("org.a11y.Status"), false);
    EXPECT_TRUE(test::waitUntil([&] { return !status.enabled(); }));
    // Another interface's change and a value that is no boolean leave it off.
    fake.changed(QStringLiteral("org.a11y.Other"), true);
    fake.changed(QStringLiteral("org.a11y.Status"), QStringLiteral("true"));
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(status.enabled());
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST(ScreenReaderStatus, OffWithoutAnAccessibilityBusAndWithAWrongType)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    {
        platform::ScreenReaderStatus status; // nobody answers
        test::waitUntil([] { return false; }, 300);
        EXPECT_FALSE(status.enabled());
    }
    FakeA11yNumber number;
    A11yBus fake(&number);
    platform::ScreenReaderStatus status;
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(status.enabled());
}

#include "ScreenReaderStatusTest.moc"
