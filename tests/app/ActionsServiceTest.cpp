/*
 * Checks the actions service through real bus calls: bad arguments, early calls and other users
 * have to be refused with the right error names, and good calls have to take effect. Each test
 * builds a Served, which exports its own object and starts with no theme, grid or desktop, so the
 * actions begin as not ready. A test makes them ready by setting those pointers on `actions`, and
 * in one case by announcing it with handedOver(). Calls go out asynchronously and are then waited
 * for.
 */
#include "app/ActionsService.h"
#include "app/BusObject.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "services/custom/CustomVariables.h"
#include "services/FakeDesktop.h"
#include "services/shortcuts/ShortcutActions.h"
#include "settings/Preferences.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qv;

namespace {

using test::FakeDesktop;

// The service on this process's session connection, called over a second
// connection so that calls really cross the bus.
struct Served {
    // The order of the members matters: prefs needs the folder of home, variables needs prefs, and
    // actions needs hub and variables. They are destroyed in reverse.
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/quorvane/defaults.json")};
    CustomVariables variables{prefs};
    NoticeHub hub;
    ShortcutActions actions{AppRole::Single, nullptr, hub, variables};
    BusObject object;
    // Handed the object it serves, so nothing here deletes it. ExportAdaptors in the constructor
    // puts the adaptors attached to that object on the bus.
    ActionsService* service = new ActionsService(actions, &object);
    // Id128 writes 32 hex digits without the braces and hyphens that an object path could not
    // hold. The path is also the name of the client connection, so each Served opens one of its
    // own.
    QString path = QStringLiteral("/test/") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, path);

    Served()
    {
        // Kept short so that a test expecting "not ready" gets its answer soon.
        service->readyWaitSeconds = 0.2;
        QDBusConnection::sessionBus().registerObject(path, &object, QDBusConnection::ExportAdaptors);
    }
    ~Served()
    {
        // A destructor's body runs before the members are destroyed, so the object leaves the bus
        // while it still exists.
        QDBusConnection::sessionBus().unregisterObject(path);
        QDBusConnection::disconnectFromBus(path);
    }
    QDBusPendingCall send(const QString& method, const QVariantList& args = {})
    {
        // Addressed to the connection's unique name, so the test needs no well-known service name.
        // The call must not block, because the object that answers it lives in this same process.
        QDBusMessage m = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path,
                                                        QStringLiteral("io.quorvane.Quorvane.Actions"), method);
        m.setArguments(args);
        return client.asyncCall(m, 10000);
    }
    // The reply's error name, or "ok" and the reply's arguments.
    QDBusMessage call(const QString& method, const QVariantList& args = {})
    {
        QDBusPendingCall pending = send(method, args);
        // This wait outlasts the 10000 ms timeout of the call, so a call without an answer ends as
        // an error reply and not as an unfinished one.
        test::waitUntil([&] { return pending.isFinished(); }, 12000);
        return pending.reply();
    }
};

QString errorOf(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("ok");
}

const QString kInvalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

} // namespace

TEST(ActionsService, RefusesBadArgumentsBeforeAnythingRuns)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    Served s;
    // The long value has 65537 characters, one more than 64 * 1024, and the note text is one over
    // its limit. No theme is set, yet InvalidArgs is expected and not NotReady, so the arguments
    // have to be checked before the wait for readiness.
    const std::vector<std::pair<QString, QVariantList>> refused = {
        {"StartTimer", {0}},
        {"StartTimer", {1000}},
        {"SetWidgetsVisibility", {QStringLiteral("Toggle")}},
        {"SetGlassLook", {QStringLiteral("glass")}},
        {"ControlTimer", {QStringLiteral("stop"), QStringLiteral("timer")}},
        {"ControlTimer", {QStringLiteral("start"), QStringLiteral("Timer")}},
        {"SetEnergyMode", {QStringLiteral("turbo")}},
        {"SetEnergyMode", {QStringLiteral("Saver")}},
        {"SetWidgetValue", {QStringLiteral("foo"), QString(64 * 1024 + 1, QLatin1Char('v'))}},
        {"AddToStickyNote", {QString(ActionsService::maxAppendCharacters + 1, QLatin1Char('t'))}},
    };
    for (const auto& [method, args] : refused) {
        SCOPED_TRACE(method.toStdString());
        EXPECT_EQ(errorOf(s.call(method, args)), kInvalid);
    }
    // The refused SetWidgetValue must not have left a variable behind.
    EXPECT_TRUE(s.variables.values().isEmpty());
}

TEST(ActionsService, WaitsForReadinessThenAnswersWithTheActionsOutcome)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    Served s;
    // Not ready: no theme yet.
    QDBusMessage reply = s.call("StartTimer", {25});
    EXPECT_EQ(errorOf(reply), QStringLiteral("io.quorvane.Quorvane.Error.NotReady"));
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("Quorvane is still starting. Try again in a moment."));

    ThemeStore theme(s.home.dataDir() + QStringLiteral("/theme.json"));
    GridStore grid(s.home.dataDir() + QStringLiteral("/grid.json"));
    FakeDesktop desktop;
    s.actions.theme = &theme;
    s.actions.grid = &grid;
    s.actions.desktop = &desktop;
    // With the pointers set, the same call gets past readiness and fails for a reason of its own:
    // the new grid has no Timer widget.
    reply = s.call("StartTimer", {25});
    EXPECT_EQ(errorOf(reply), QStringLiteral("io.quorvane.Quorvane.Error.NoWidget"));
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("Put a Timer widget on your desktop first."));

    // The space and the plus sign have to come back unchanged from the read that follows.
    EXPECT_EQ(errorOf(s.call("SetWidgetValue", {QStringLiteral("foo"), QStringLiteral("a b+")})), QStringLiteral("ok"));
    reply = s.call("GetWidgetValue", {QStringLiteral("foo")});
    EXPECT_EQ(reply.arguments(), QVariantList{QStringLiteral("a b+")});
    reply = s.call("SetWidgetValue", {QStringLiteral("Foo"), QStringLiteral("x")});
    EXPECT_EQ(errorOf(reply), QStringLiteral("io.quorvane.Quorvane.Error.BadName"));
    EXPECT_EQ(errorOf(s.call("SetWidgetsVisibility", {QStringLiteral("hide")})), QStringLiteral("ok"));
    EXPECT_FALSE(desktop.isVisible());
    // The three pointers that are enough for the calls above do not make layouts ready to switch.
    // Listing them still succeeds, with one argument that is an empty list.
    EXPECT_EQ(errorOf(s.call("SwitchLayout", {QStringLiteral("Work")})), QStringLiteral("io.quorvane.Quorvane.Error.NotReady"));
    EXPECT_EQ(s.call("ListLayouts").arguments(), QVariantList{QStringList()});
    EXPECT_TRUE(s.call("ListActions").arguments().value(0).toString().startsWith(QStringLiteral("[{\"method\"")));
}

TEST(ActionsService, AnActionWaitingForTheHandOverRunsWhenItComes)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    Served s;
    // A wait far longer than the test: only the hand-over can end it.
    s.service->readyWaitSeconds = 60;
    QDBusPendingCall pending = s.send("SetWidgetsVisibility", {QStringLiteral("show")});
    // No reply within 400 ms shows that the call is being held and was not refused at once.
    test::waitUntil([&] { return pending.isFinished(); }, 400);
    EXPECT_FALSE(pending.isFinished());

    ThemeStore theme(s.home.dataDir() + QStringLiteral("/theme.json"));
    FakeDesktop desktop;
    // Both pointers are set before handedOver(), since the held action goes on from there and
    // needs them. No grid is set, so showing the widgets has to work without one.
    s.actions.theme = &theme;
    s.actions.desktop = &desktop;
    s.actions.handedOver();
    test::waitUntil([&] { return pending.isFinished(); }, 12000);
    ASSERT_TRUE(pending.isFinished());
    EXPECT_EQ(errorOf(pending.reply()), QStringLiteral("ok"));
    EXPECT_TRUE(desktop.isVisible());
}

TEST(ActionsService, AnotherUsersCallIsDenied)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    Served s;
    // The caller's uid is replaced because the test can only call as its own user. One more than
    // the process's uid is enough to be someone else, and calls that only read have to be refused
    // too.
    s.object.callerUid = [](const QDBusMessage&) { return std::optional<uint>(::geteuid() + 1); };
    for (const QString& method : {QStringLiteral("ListActions"), QStringLiteral("GetWidgetValue")}) {
        const QVariantList args = method == QLatin1String("GetWidgetValue") ? QVariantList{QStringLiteral("foo")} : QVariantList{};
        EXPECT_EQ(errorOf(s.call(method, args)), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    s.object.callerUid = [](const QDBusMessage&) { return std::nullopt; }; // unknown sender
    // A caller whose uid cannot be found is refused like a stranger, not let through.
    EXPECT_EQ(errorOf(s.call("ListActions")), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
}
