/*
 * Plays key presses into a ShortcutRecorder and checks what reaches the GlobalHotKey behind it,
 * the stored preferences and a fake system backend. Starting a recording frees the held
 * combination, keys are then caught before the focused field sees them, and an accepted
 * combination, Escape, hiding or destruction ends it. Each test builds its own fixture, so nothing
 * recorded in one is met by the next.
 */
#include "support/TestEnv.h"
#include "platform/HotKeyBackend.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "settings/Preferences.h"
#include "ui/general/ShortcutRecorder.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Answers at once: a combination in `taken` is refused as another client's.
class FakeBackend : public platform::HotKeyBackend {
public:
    using HotKeyBackend::HotKeyBackend;
    // The combination is noted before the answer, so `grabbed` is filled even when the answer is a
    // refusal. Only the keysym decides; modifiers don't count.
    void grab(quint32 keysym, quint16 modifiers) override
    {
        grabbed = {keysym, modifiers};
        emit registered(!taken.contains(keysym));
    }
    void release() override { grabbed.reset(); }
    std::optional<QPair<quint32, quint16>> grabbed;
    QSet<quint32> taken;
};

struct RecorderFixture {
    RecorderFixture()
    {
        hotKey.onToggle = [this] { ++toggles; };
        hotKey.start();
        window.resize(300, 100);
        // A focused text field is where a key would land if the recorder let it through, so its
        // text shows any leak.
        auto* field = new QLineEdit(&window);
        window.show();
        field->setFocus();
    }
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/p.json")};
    FakeBackend backend;
    // Takes the preferences and the backend, so both are declared above it and outlive it.
    GlobalHotKey hotKey{prefs, &backend};
    QWidget window;
    // A child of `window` but also a member. Declared after it, the recorder is destroyed first
    // and leaves its parent; the other way round the window would delete a member.
    ShortcutRecorder recorder{hotKey, Theme::appChrome(), &window};
    int toggles = 0;
    // Without an active window Qt reports no focus widget, so the keys go to the window then and
    // not to null.
    QWidget* focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; }
};

} // namespace

TEST(ShortcutRecorder, RefusesBareKeysAndStoresACombination)
{
    RecorderFixture f;
    EXPECT_EQ(f.recorder.label(), "Record Shortcut");
    f.recorder.start();
    EXPECT_TRUE(f.hotKey.isRecording());
    EXPECT_EQ(f.recorder.label(), "Press keys\u2026");
    // The first three are refused, and recording goes on after each, so one start covers the whole
    // table. Shift alone doesn't make K acceptable.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool accepted;
    } presses[] = {{Qt::Key_K, Qt::NoModifier, false}, {Qt::Key_K, Qt::ShiftModifier, false},
                   {Qt::Key_Control, Qt::ControlModifier, false}, {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, true}};
    for (const auto& p : presses) {
        QTest::keyClick(f.focus(), p.key, p.modifiers);
        EXPECT_EQ(f.recorder.isRecording(), !p.accepted) << p.key;
    }
    ASSERT_TRUE(f.hotKey.toggleCombo());
    EXPECT_TRUE(f.prefs.contains(GlobalHotKey::key));
    EXPECT_TRUE(f.backend.grabbed); // registered again once recording ends
    EXPECT_FALSE(f.recorder.isRefused());
    EXPECT_TRUE(f.recorder.message().isEmpty());
    // No key went to the focused field while recording.
    EXPECT_TRUE(static_cast<QLineEdit*>(f.window.findChild<QLineEdit*>())->text().isEmpty());

    f.recorder.start();
    QTest::keyClick(f.focus(), Qt::Key_F5);
    EXPECT_EQ(f.hotKey.toggleCombo()->display, HotKeyCombo::make(0xffc2, 0)->display); // F5 alone serves
}

TEST(ShortcutRecorder, EscapeHidingAndReRecordingKeepTheStoredOne)
{
    RecorderFixture f;
    f.hotKey.setToggle(HotKeyCombo::make('k', HotKeyCombo::Control | HotKeyCombo::Alt));
    const auto stored = f.hotKey.toggleCombo();
    f.recorder.start();
    EXPECT_FALSE(f.backend.grabbed); // the stored combination is free to press
    QTest::keyClick(f.focus(), Qt::Key_A);
    EXPECT_TRUE(f.recorder.isRefused());
    // Escape ends the recording and is not taken as a key to store.
    QTest::keyClick(f.focus(), Qt::Key_Escape);
    EXPECT_FALSE(f.recorder.isRecording());
    EXPECT_EQ(f.hotKey.toggleCombo(), stored);
    EXPECT_TRUE(f.recorder.isRefused()); // the refusal stays until the next recording

    f.recorder.start();
    // The stored combination is pressed while recording, so it is recorded again and must not fire
    // the toggle.
    QTest::keyClick(f.focus(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.hotKey.toggleCombo(), stored);
    EXPECT_EQ(f.toggles, 0);

    f.recorder.start();
    f.recorder.hide();
    EXPECT_FALSE(f.hotKey.isRecording());
    f.recorder.show();
    {
        // Destroyed in mid-recording at the end of the block, which has to end the recording in
        // the shared hot key as well.
        ShortcutRecorder doomed(f.hotKey);
        doomed.start();
    }
    EXPECT_FALSE(f.hotKey.isRecording());
    QTest::keyClick(f.focus(), Qt::Key_B); // no filter is left behind
    EXPECT_EQ(f.hotKey.toggleCombo(), stored);

    // Clearing removes the stored entry itself and not just the label.
    f.recorder.clear();
    EXPECT_FALSE(f.prefs.contains(GlobalHotKey::key));
    EXPECT_EQ(f.recorder.label(), "Record Shortcut");
}

TEST(ShortcutRecorder, SaysWhenAnotherClientHoldsTheCombination)
{
    RecorderFixture f;
    // For Latin letters the keysym is the character code, so 't' matches the T pressed below.
    f.backend.taken.insert('t');
    f.recorder.start();
    QTest::keyClick(f.focus(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(f.hotKey.registrationFailed());
    EXPECT_EQ(f.recorder.message(), "Another app already uses this shortcut.");
    EXPECT_EQ(f.hotKey.toggleCombo()->keyCode, quint32('t')); // kept and shown
}
