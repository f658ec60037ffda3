/*
 * Checks the global shortcut from key press to callback: which presses make a combination, how one
 * is stored as JSON and read back, and when it is registered with the platform. Key cases go
 * through a real QKeyEvent before conversion. Registration cases put a fake backend behind
 * GlobalHotKey; it answers inside grab(), so results can be checked right after the call without
 * an event loop. Grab and release counts build up through a test, so the order of its steps
 * matters.
 */
#include "platform/HotKeyBackend.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/HotKeyCombo.h"
#include "settings/Preferences.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 nativeKeysym = 0;
};
Press press(int key, Qt::KeyboardModifiers modifiers, quint32 nativeKeysym = 0)
{
    return {key, modifiers, nativeKeysym};
}
std::optional<HotKeyCombo> comboOf(const Press& p)
{
    // The keysym goes in as the native virtual key; scan code and native modifiers are 0. With a
    // keysym of 0, the default, the expected result has to come from the Qt key alone.
    const QKeyEvent event(QEvent::KeyPress, p.key, p.modifiers, 0, p.nativeKeysym, 0);
    return HotKeyCombo::from(event);
}

// Records grabs; a test decides whether they are accepted.
struct FakeBackend : platform::HotKeyBackend {
    bool accept = true;
    QList<QPair<quint32, quint16>> grabs;
    int releases = 0;
    void grab(quint32 keysym, quint16 modifiers) override
    {
        grabs.append({keysym, modifiers});
        emit registered(accept);
    }
    void release() override { ++releases; }
};

} // namespace

TEST(HotKeyComboTest, KeyPressesBecomeCombinationsByTheRules)
{
    struct Case {
        const char* what;
        Press event;
        // No display means the press must give no combination at all. A display without a menuKey
        // means the combination exists but has no key for a menu, as with F5 and Space.
        std::optional<QString> display;
        std::optional<QString> menuKey;
    };
    const std::vector<Case> cases = {
        {"Shift+K alone", press(Qt::Key_K, Qt::ShiftModifier), std::nullopt, std::nullopt},
        {"K alone", press(Qt::Key_K, Qt::NoModifier), std::nullopt, std::nullopt},
        {"Ctrl+Shift+K", press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier), "Ctrl+Shift+K", "k"},
        {"Ctrl+Alt+K", press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier), "Ctrl+Alt+K", "k"},
        {"F5 alone", press(Qt::Key_F5, Qt::NoModifier), "F5", std::nullopt},
        {"Super+Alt+Space", press(Qt::Key_Space, Qt::MetaModifier | Qt::AltModifier), "Alt+Super+Space", std::nullopt},
        {"Ctrl+Alt+Escape", press(Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier), std::nullopt, std::nullopt},
        {"Super+7", press(Qt::Key_7, Qt::MetaModifier), "Super+7", "7"},
        {"Ctrl+Left", press(Qt::Key_Left, Qt::ControlModifier), "Ctrl+←", std::nullopt},
        {"Alt+a keysym from the event", press(Qt::Key_A, Qt::AltModifier, 'A'), "Alt+A", "a"},
    };
    for (const Case& c : cases) {
        const auto combo = comboOf(c.event);
        // Fatal on purpose: *c.display below is read once both sides agree that there is a value.
        ASSERT_EQ(combo.has_value(), c.display.has_value()) << c.what;
        if (!combo)
            continue;
        EXPECT_EQ(combo->display, *c.display) << c.what;
        EXPECT_EQ(combo->menuKey(), c.menuKey) << c.what;
    }
    const auto ctrlAltK = comboOf(press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(ctrlAltK->keyCode, quint32('k'));
    EXPECT_EQ(ctrlAltK->modifiers, HotKeyCombo::Control | HotKeyCombo::Alt);
    // In X11 masks Shift is 0x01, Control 0x04, Alt (Mod1) 0x08 and Super (Mod4) 0x40, which add
    // up to 0x4D.
    EXPECT_EQ(HotKeyCombo::make('k', HotKeyCombo::Mask)->x11Modifiers(), 0x4D);
    EXPECT_EQ(HotKeyCombo::make(0xFFC2, 0)->display, "F5");
}

TEST(HotKeyComboTest, StoredFormReadsBackAndBadValuesAreNone)
{
    const auto combo = HotKeyCombo::make('k', HotKeyCombo::Control | HotKeyCombo::Alt);
    EXPECT_EQ(HotKeyCombo::fromJson(combo->toJson()), combo);
    // The entries for Shift+K and Esc carry all three members and still fail: Shift alone and
    // Escape are refused in stored form just as they are for a key press.
    for (const char* bad : {"not json", "[1]", R"({"keyCode": 107, "modifiers": 262144})",
                            R"({"keyCode": "k", "modifiers": 786432, "display": "x"})",
                            R"({"keyCode": 107, "modifiers": 131072, "display": "Shift+K"})",
                            R"({"keyCode": 4294967295, "modifiers": 786432, "display": "?"})",
                            R"({"keyCode": 65307, "modifiers": 786432, "display": "Esc"})"})
        EXPECT_FALSE(HotKeyCombo::fromJson(bad)) << bad;
}

TEST(GlobalHotKeyTest, RegistersOnlyWhileStartedChosenAndNotRecording)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("defaults.json"));
    const auto combo = HotKeyCombo::make('k', HotKeyCombo::Control | HotKeyCombo::Alt);
    prefs.setValue(GlobalHotKey::key, combo->toJson());
    FakeBackend backend;
    GlobalHotKey hotKey(prefs, &backend);
    int toggles = 0;
    hotKey.onToggle = [&] { ++toggles; };
    // The stored choice is read at construction, but nothing is grabbed before start().
    EXPECT_EQ(hotKey.toggleCombo(), combo);
    EXPECT_TRUE(backend.grabs.isEmpty());

    hotKey.start();
    // A second start must not grab again, so the count stays at 1.
    hotKey.start();
    ASSERT_EQ(backend.grabs.size(), 1);
    // 0x0C is Control 0x04 plus Alt 0x08 in X11 masks.
    EXPECT_EQ(backend.grabs[0], qMakePair(quint32('k'), quint16(0x0C)));
    emit backend.pressed();
    EXPECT_EQ(toggles, 1);

    // While recording nothing runs; the end of a recording registers again.
    hotKey.setRecording(true);
    EXPECT_EQ(backend.releases, 1);
    emit backend.pressed();
    EXPECT_EQ(toggles, 1);
    hotKey.setRecording(false);
    EXPECT_EQ(backend.grabs.size(), 2);

    // Refused: failed, still chosen and stored.
    backend.accept = false;
    const auto other = HotKeyCombo::make(0xFFC2, 0);
    hotKey.setToggle(other);
    EXPECT_TRUE(hotKey.registrationFailed());
    EXPECT_EQ(hotKey.toggleCombo(), other);
    EXPECT_EQ(HotKeyCombo::fromJson(prefs.dataValue(GlobalHotKey::key)), other);
    emit backend.pressed();
    EXPECT_EQ(toggles, 1);

    // Cleared: nothing registered, nothing stored, not failed.
    hotKey.setToggle(std::nullopt);
    EXPECT_FALSE(hotKey.registrationFailed());
    EXPECT_FALSE(prefs.contains(GlobalHotKey::key));
    // Still the three grabs from starting, the end of the recording and the refused choice:
    // clearing makes none.
    EXPECT_EQ(backend.grabs.size(), 3);
}

TEST(GlobalHotKeyTest, AStoredValueThatDoesNotReadIsNone)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("defaults.json"));
    for (const QVariant& stored : {QVariant(QByteArray("{")), QVariant(QStringLiteral("Ctrl+Alt+K")), QVariant(7),
                                   QVariant(QByteArray(R"({"keyCode": 1, "modifiers": 262144, "display": "?"})"))}) {
        prefs.setValue(GlobalHotKey::key, stored);
        // A new backend and hot key for each stored value, so the empty grab list speaks for that
        // value alone.
        FakeBackend backend;
        GlobalHotKey hotKey(prefs, &backend);
        hotKey.start();
        EXPECT_FALSE(hotKey.toggleCombo());
        EXPECT_TRUE(backend.grabs.isEmpty());
        EXPECT_FALSE(hotKey.registrationFailed());
    }
}
