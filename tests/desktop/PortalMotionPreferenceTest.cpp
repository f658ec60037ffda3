/*
 * Runs the preferences read from the desktop's settings portal (reduced motion, colour scheme,
 * solid surfaces) against a fake portal on a private bus. Each test fills in the portal's values
 * first, then creates the preference on the program's connection, so the first expectation covers
 * the read at start and the later ones the change signals. Results arrive through the event loop,
 * so every check waits for a value, two seconds at most.
 */
#include "platform/PortalColorScheme.h"
#include "platform/PortalMotionPreference.h"
#include "platform/TransparencyPreference.h"
#include "support/FakeMprisPlayer.h"
#include "support/FakeSettingsPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The settings portal on a bus of the test's own: on the shared session bus
// every other test's program would take its answers (solid surfaces, dark)
// for the desktop's. `app` is the program's side of that bus.
struct PortalBus {
    // Members are initialised in this order and it matters: the bus must run before app connects
    // to it, and it is destroyed last, after the connection and the portal that use it.
    test::PrivateSessionBus bus;
    bool started = bus.start();
    test::FakeSettingsPortal portal;
    QDBusConnection app = bus.connect(QStringLiteral("app"));
    // If the bus did not start, serve is not tried and started stays false; each test asserts it
    // before going on.
    PortalBus() { started = started && portal.serve(bus.connect(QStringLiteral("portal"))); }
    void changed(const QString& ns, const QString& key, const QVariant& value) { portal.change(ns, key, value); }
};

// Runs the event loop until the preference says `want` (2 s at most).
bool settlesOn(const platform::MotionPreference& p, bool want)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        // Events are processed before the first look, so a preference that already says `want`
        // still gets one turn of the loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (p.reduceMotion() == want)
            return true;
    }
    return false;
}

} // namespace

TEST(PortalMotionPreference, PortalKeyWinsOverGnomeAndChangesAreFollowed)
{
    PortalBus fake;
    ASSERT_TRUE(fake.started) << "dbus-daemon is needed";
    // The portal's values are keyed by namespace and key joined with a space, while changed takes
    // the two apart.
    fake.portal.values.insert("org.gnome.desktop.interface enable-animations", true);
    // The two keys disagree here: GNOME's allows animations, the portal's asks for less motion,
    // and the portal's must win.
    fake.portal.values.insert("org.freedesktop.appearance reduced-motion", 1u);
    platform::PortalMotionPreference preference(fake.app);
    EXPECT_TRUE(settlesOn(preference, true));
    // The expected value differs from the one just seen, so the check cannot pass before the
    // change has arrived.
    fake.changed("org.freedesktop.appearance", "reduced-motion", 0u);
    EXPECT_TRUE(settlesOn(preference, false));
}

TEST(PortalMotionPreference, OlderPortalAndGnomeAnimationsOff)
{
    PortalBus fake;
    ASSERT_TRUE(fake.started) << "dbus-daemon is needed";
    fake.portal.withReadOne = false;
    fake.portal.values.insert("org.gnome.desktop.interface enable-animations", false);
    platform::PortalMotionPreference preference(fake.app);
    EXPECT_TRUE(settlesOn(preference, true));
    // An odd value is no answer: motion stays as the other keys say (none: on).
    fake.changed("org.gnome.desktop.interface", "enable-animations", QStringLiteral("yes"));
    // The earlier false is dropped, not kept: had it stayed, reduceMotion would still be true.
    EXPECT_TRUE(settlesOn(preference, false));
}

TEST(PortalColorScheme, ReadAtStartFollowedAndWrongTypesIgnored)
{
    // Both ways of reading must give the same results, each pass on a bus and portal of its own.
    for (const bool readOne : {true, false}) {
        SCOPED_TRACE(readOne ? "ReadOne" : "Read");
        PortalBus fake;
        ASSERT_TRUE(fake.started) << "dbus-daemon is needed";
        fake.portal.withReadOne = readOne;
        fake.portal.values.insert("org.freedesktop.appearance color-scheme", 1u);
        platform::PortalColorScheme scheme(fake.app);
        // Takes an optional, because no valid answer is a state of its own and must be told apart
        // from any number.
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
        // A string where a number belongs clears the scheme: it goes from 2 to no value instead of
        // staying at 2.
        fake.changed("org.freedesktop.appearance", "color-scheme", QStringLiteral("dark"));
        EXPECT_TRUE(settles(std::nullopt));
    }
}

// Solid surfaces: the portal's contrast (1 = high), else GNOME's high-contrast
// switch; followed as either changes.
TEST(TransparencyPreference, ContrastOrHighContrastAskForSolidSurfaces)
{
    PortalBus fake;
    ASSERT_TRUE(fake.started) << "dbus-daemon is needed";
    fake.portal.withReadOne = false;
    // Contrast 0 does not overrule the switch: with high-contrast on, surfaces are solid all the
    // same.
    fake.portal.values.insert("org.freedesktop.appearance contrast", 0u);
    fake.portal.values.insert("org.gnome.desktop.a11y.interface high-contrast", true);
    platform::TransparencyPreference preference(fake.app);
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
    // The switch is off by now, so the portal's contrast alone must bring solid surfaces back.
    fake.changed("org.freedesktop.appearance", "contrast", 1u);
    EXPECT_TRUE(settles(true));
}
