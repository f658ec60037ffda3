#include "platform/ScreenReaderStatus.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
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

// A bus of the test's own: the program's status follows whoever owns the
// accessibility bus's name, and other test programs on the shared session bus
// would meet this fake as their accessibility bus.
struct PrivateBus {
    QProcess daemon;
    QString address;
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!daemon.waitForStarted())
            return;
        // The address is one line; a loaded machine may hand it over in parts.
        QElapsedTimer waited;
        waited.start();
        while (!daemon.canReadLine() && waited.elapsed() < 10000)
            daemon.waitForReadyRead(200);
        if (daemon.canReadLine())
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : std::as_const(names))
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished();
    }
    // Connections are named per daemon: Qt hands out an open connection of
    // the same name whatever address is asked for.
    QDBusConnection connect(const QString& name)
    {
        names << name + QLatin1Char('@') + address;
        return QDBusConnection::connectToBus(address, names.constLast());
    }
    QStringList names;
};

struct A11yBus {
    QDBusConnection bus;
    bool serving = false;
    A11yBus(PrivateBus& on, QObject* status) : bus(on.connect(QStringLiteral("fake-a11y")))
    {
        serving = bus.registerObject(QStringLiteral("/org/a11y/bus"), status, QDBusConnection::ExportAllProperties)
                  && bus.registerService(QStringLiteral("org.a11y.Bus"));
    }
    ~A11yBus()
    {
        bus.unregisterService(QStringLiteral("org.a11y.Bus"));
        bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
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
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    FakeA11yStatus on;
    on.enabled = true;
    A11yBus fake(bus, &on);
    ASSERT_TRUE(fake.serving) << fake.bus.lastError().message().toStdString();
    platform::ScreenReaderStatus status(bus.connect(QStringLiteral("reader")));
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
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    {
        platform::ScreenReaderStatus status(bus.connect(QStringLiteral("reader"))); // nobody answers
        test::waitUntil([] { return false; }, 300);
        EXPECT_FALSE(status.enabled());
    }
    FakeA11yNumber number;
    A11yBus fake(bus, &number);
    ASSERT_TRUE(fake.serving) << fake.bus.lastError().message().toStdString();
    platform::ScreenReaderStatus status(bus.connect(QStringLiteral("reader")));
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(status.enabled());
}

#include "ScreenReaderStatusTest.moc"
