#include "platform/PortalColorScheme.h"
#include "platform/PortalMotionPreference.h"
#include "platform/TransparencyPreference.h"
#include "support/FakeSettingsPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The settings portal on its own connection to the session bus.
struct PortalBus {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    test::FakeSettingsPortal portal;
    PortalBus() { portal.serve(bus); }
    ~PortalBus() { QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal")); }
    void changed(const QString& ns, const QString& key, const QVariant& value) { portal.change(ns, key, value); }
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
