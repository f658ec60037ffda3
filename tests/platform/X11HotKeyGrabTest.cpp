#include "platform/X11HotKeyGrab.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

using namespace qv;

namespace {

constexpr quint16 kControlAlt = 0x04 | 0x08;

// A virtual X server of this test alone (no grabs shared with parallel
// tests), ended by its process id.
class OwnXServer {
public:
    OwnXServer()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (!m_server.waitForStarted(5000))
            return;
        test::waitUntil([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; }, 10000);
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            display = ":" + number;
    }
    ~OwnXServer()
    {
        if (m_server.processId() > 0)
            ::kill(pid_t(m_server.processId()), SIGTERM);
        m_server.waitForFinished(5000);
    }
    bool xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLatin1(display));
        tool.setProcessEnvironment(env);
        tool.start("xdotool", arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    QByteArray display;

private:
    QProcess m_server;
};

} // namespace

TEST(X11HotKeyGrabTest, PressesToggleOnceWithOrWithoutNumLockAndTakenCombinationsAreRefused)
{
    OwnXServer server;
    if (server.display.isEmpty())
        FAIL() << "Xvfb and xdotool are needed";
    std::unique_ptr<platform::X11HotKeyGrab> grab(platform::X11HotKeyGrab::connectTo(server.display, nullptr));
    ASSERT_TRUE(grab);
    int presses = 0;
    QList<bool> answers;
    QObject::connect(grab.get(), &platform::HotKeyBackend::pressed, [&] { ++presses; });
    QObject::connect(grab.get(), &platform::HotKeyBackend::registered, [&](bool ok) { answers << ok; });

    grab->grab('k', kControlAlt);
    ASSERT_EQ(answers, QList<bool>{true});
    ASSERT_TRUE(server.xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(test::waitUntil([&] { return presses == 1; }));
    ASSERT_TRUE(server.xdotool({"key", "ctrl+k"}));
    ASSERT_TRUE(server.xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(server.xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(test::waitUntil([&] { return presses == 2; }));
    ASSERT_TRUE(server.xdotool({"key", "Num_Lock"}));
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(presses, 2);

    // Another client's earlier grab refuses the combination.
    int screen = 0;
    xcb_connection_t* other = xcb_connect(server.display.constData(), &screen);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_setup_t* setup = xcb_get_setup(other);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // The key of "j" (keycode 44 on the default map of the X server).
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, kControlAlt, 44, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    // xdotool may have bound a spare key for a moment (a keymap change the
    // grab answers too): only this grab's own answer is read.
    answers.clear();
    grab->grab('j', kControlAlt);
    EXPECT_EQ(answers, QList<bool>{false});

    // A keymap change grabs again: "k" moves from its key to a spare one.
    // The grab answers each MappingNotify once it stands on the keys of that
    // moment; any it reads from here on finds both changes made.
    grab->grab('k', kControlAlt);
    answers.clear();
    const int perKey = 4;
    const xcb_keysym_t moved[perKey] = {'k', 'K', 'k', 'K'};
    const xcb_keysym_t none[perKey] = {0, 0, 0, 0};
    ASSERT_EQ(xcb_request_check(other, xcb_change_keyboard_mapping_checked(other, 1, 250, perKey, moved)), nullptr);
    ASSERT_EQ(xcb_request_check(other, xcb_change_keyboard_mapping_checked(other, 1, 45, perKey, none)), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !answers.isEmpty(); }));
    EXPECT_FALSE(answers.contains(false));
    presses = 0;
    ASSERT_TRUE(server.xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(test::waitUntil([&] { return presses == 1; }));
    xcb_disconnect(other);
}
