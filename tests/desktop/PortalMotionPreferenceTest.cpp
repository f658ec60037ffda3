#include "platform/PortalColorScheme.h"
#include "platform/PortalMotionPreference.h"
#include "platform/TransparencyPreference.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A settings portal on its own connection to the session bus; `withReadOne`
// false plays an older portal that has only Read.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QHash<QString, QVariant> values; // "namespace key" → value
    bool withReadOne = true;

public slots:
    QDBusVariant ReadOne(const QString& ns, const QString& key)
    {
        if (!withReadOne) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no"));
            return {};
        }
        return lookup(ns, key);
    }
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        const QDBusVariant inner = lookup(ns, key);
        return calledFromDBus() && !inner.variant().isValid() ? QDBusVariant()
                                                               : QDBusVariant(QVariant::fromValue(inner));
    }

private:
    QDBusVariant lookup(const QString& ns, const QString& key)
    {
        const QString k = ns + QLatin1Char(' ') + key;
        if (!values.contains(k)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("none"));
            return {};
        }
        return QDBusVariant(values.value(k));
    }
};

struct PortalBus {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    FakePortal portal;
    PortalBus()
    {
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots);
        // Test programs run side by side on one bus: wait for the name rather
        // than answer in another program's place.
        QElapsedTimer waited;
        waited.start();
        while (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) && waited.elapsed() < 10000)
            QThread::msleep(20);
    }
    ~PortalBus()
    {
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    void changed(const QString& ns, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << ns << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }
};

// Runs the event loop until the preference says `want` (2 s at most).
bool settlesOn(const platform::MotionPreference& p, bool want)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (p.reduceMotion() == want)
            return true;
    }
    return false;
}

} // namespace

TEST(PortalMotionPreference, PortalKeyWinsOverGnomeAndChangesAreFollowed)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    PortalBus fake;
    fake.portal.values.insert("org.gnome.desktop.interface enable-animations", true);
    fake.portal.values.insert("org.freedesktop.appearance reduced-motion", 1u);
    platform::PortalMotionPreference preference;
    EXPECT_TRUE(settlesOn(preference, true));
    fake.changed("org.freedesktop.appearance", "reduced-motion", 0u);
    EXPECT_TRUE(settlesOn(preference, false));
}

TEST(PortalMotionPreference, OlderPortalAndGnomeAnimationsOff)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    PortalBus fake;
    fake.portal.withReadOne = false;
    fake.portal.values.insert("org.gnome.desktop.interface enable-animations", false);
    platform::PortalMotionPreference preference;
    EXPECT_TRUE(settlesOn(preference, true));
    // An odd value is no answer: motion stays as the other keys say (none: on).
    fake.changed("org.gnome.desktop.interface", "enable-animations", QStringLiteral("yes"));
    EXPECT_TRUE(settlesOn(preference, false));
}

TEST(PortalColorScheme, ReadAtStartFollowedAndWrongTypesIgnored)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    for (const bool readOne : {true, false}) {
        SCOPED_TRACE(readOne ? "ReadOne" : "Read");
        PortalBus fake;
        fake.portal.withReadOne = readOne;
        fake.portal.values.insert("org.freedesktop.appearance color-scheme", 1u);
        platform::PortalColorScheme scheme;
        const auto settles = [&](std::optional<uint> want) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 2000 && scheme.scheme() != want)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return scheme.scheme() == want;
        };
        EXPECT_TRUE(settles(1u));
        fake.changed("org.freedesktop.appearance", "color-scheme", 2u);
        EXPECT_TRUE(settles(2u));
        fake.changed("org.freedesktop.appearance", "color-scheme", QStringLiteral("dark"));
        EXPECT_TRUE(settles(std::nullopt));
    }
}

#include "PortalMotionPreferenceTest.moc"

// Solid surfaces: the portal's contrast (1 = high), else GNOME's high-contrast
// switch; followed as either changes.
TEST(TransparencyPreference, ContrastOrHighContrastAskForSolidSurfaces)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    PortalBus fake;
    fake.portal.withReadOne = false;
    fake.portal.values.insert("org.freedesktop.appearance contrast", 0u);
    fake.portal.values.insert("org.gnome.desktop.a11y.interface high-contrast", true);
    platform::TransparencyPreference preference(QDBusConnection::sessionBus());
    const auto settles = [&](bool want) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000 && preference.reduceTransparency() != want)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return preference.reduceTransparency() == want;
    };
    EXPECT_TRUE(settles(true));
    fake.changed("org.gnome.desktop.a11y.interface", "high-contrast", false);
    EXPECT_TRUE(settles(false));
    fake.changed("org.freedesktop.appearance", "contrast", 1u);
    EXPECT_TRUE(settles(true));
}
