#pragma once

#include "HotKeyCombo.h"

#include <QObject>
#include <functional>
#include <optional>

namespace qv {

class Preferences;
namespace platform {
class HotKeyBackend;
}

// The one key combination that shows or hides the desktop widgets from
// anywhere: kept in "quorvane.hotkey.toggleWidgets", registered while started,
// not recording and chosen. Main thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    static GlobalHotKey& shared();
    // A hot key over the given preferences and backend (tests); the backend is
    // made on start() when none is given.
    GlobalHotKey(Preferences& preferences, platform::HotKeyBackend* backend, QObject* parent = nullptr);

    inline static const QString key = QStringLiteral("quorvane.hotkey.toggleWidgets");

    const std::optional<HotKeyCombo>& toggleCombo() const { return m_combo; }
    bool isRecording() const { return m_recording; }
    bool registrationFailed() const { return m_failed; }

    // What a press does (the application shows or hides the widgets).
    std::function<void()> onToggle;

    // Registers the chosen combination; later calls do nothing.
    void start();
    // Chooses a combination (none clears it), stores it and registers again.
    void setToggle(const std::optional<HotKeyCombo>& combo);
    // While recording the combination is not registered.
    void setRecording(bool recording);

signals:
    void toggleComboChanged();
    void isRecordingChanged(bool recording);
    void registrationFailedChanged(bool failed);

private:
    void registerCombo();
    void setFailed(bool failed);
    void connectBackend();

    Preferences& m_preferences;
    platform::HotKeyBackend* m_backend = nullptr;
    std::optional<HotKeyCombo> m_combo;
    bool m_recording = false;
    bool m_failed = false;
    bool m_started = false;
    bool m_registered = false;
};

} // namespace qv
