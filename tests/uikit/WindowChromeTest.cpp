#include "platform/PortalColorScheme.h"
#include "platform/TransparencyPreference.h"
#include "support/FakeMprisPlayer.h" // the private session bus
#include "support/FakeSettingsPortal.h"
#include "ui/kit/WindowChrome.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString a11y = QStringLiteral("org.gnome.desktop.a11y.interface");

} // namespace

// The window's chrome as the portal asks: "color-scheme" 1 is dark and any
// other answer light; "contrast" 1 is increased contrast, else GNOME's
// high-contrast switch decides. A burst of changes is told once.
TEST(WindowChrome, FollowsThePortalsSchemeAndContrast)
{
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeSettingsPortal portal;
    portal.values.insert(appearance + QStringLiteral(" color-scheme"), 1u);
    portal.values.insert(a11y + QStringLiteral(" high-contrast"), true);
    ASSERT_TRUE(portal.serve(bus.connect(QStringLiteral("portal"))));
    const QDBusConnection app = bus.connect(QStringLiteral("app"));
    platform::PortalColorScheme scheme(app);
    platform::TransparencyPreference contrast(app);
    UI::WindowChrome chrome(scheme, contrast);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.dark() && chrome.increasedContrast(); }, 2000));
    EXPECT_EQ(chrome.chrome(), Theme::windowChrome(true, true));

    QSignalSpy told(&chrome, &UI::WindowChrome::changed);
    const struct {
        const char* name;
        QString ns;
        const char* key;
        QVariant value;
        bool dark, increased;
    } steps[] = {
        {"light", appearance, "color-scheme", 2u, false, true},
        {"no preference", appearance, "color-scheme", 0u, false, true},
        {"dark", appearance, "color-scheme", 1u, true, true},
        {"a word", appearance, "color-scheme", QStringLiteral("dark"), false, true},
        {"out of range", appearance, "color-scheme", 7u, false, true},
        {"dark again", appearance, "color-scheme", 1u, true, true},
        {"standard contrast leaves GNOME's switch on", appearance, "contrast", 0u, true, true},
        {"GNOME's switch off", a11y, "high-contrast", false, true, false},
        {"increased contrast", appearance, "contrast", 1u, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        told.clear();
        portal.change(step.ns, QString::fromLatin1(step.key), step.value);
        EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.dark() == step.dark && chrome.increasedContrast() == step.increased; }, 2000));
    }

    // A desktop switching back and forth within one turn: one word at the
    // end, or none when it comes back to where it was.
    for (const bool end : {false, true}) {
        told.clear();
        for (int i = 0; i < 20; ++i)
            scheme.pin(i % 2 == 0 ? 2u : 1u);
        if (end)
            scheme.pin(2u);
        QTest::qWait(50);
        EXPECT_EQ(told.count(), end ? 1 : 0);
        EXPECT_EQ(chrome.dark(), !end);
        scheme.pin(std::nullopt); // the portal's answer again: dark
        QTest::qWait(50);
    }
    // A burst over the bus ends where the portal ends.
    for (int i = 0; i < 20; ++i)
        portal.change(appearance, QStringLiteral("color-scheme"), i % 2 == 0 ? 2u : 1u);
    portal.change(appearance, QStringLiteral("color-scheme"), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chrome.dark(); }, 2000));

    // A portal that leaves and comes back: the last choice holds.
    QDBusConnection served = bus.connect(QStringLiteral("portal"));
    const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    ASSERT_TRUE(served.unregisterService(name));
    QTest::qWait(200);
    EXPECT_FALSE(chrome.dark());
    EXPECT_TRUE(chrome.increasedContrast());
    ASSERT_TRUE(served.registerService(name));
    QTest::qWait(200);
    EXPECT_FALSE(chrome.dark());
    EXPECT_TRUE(chrome.increasedContrast());
}
