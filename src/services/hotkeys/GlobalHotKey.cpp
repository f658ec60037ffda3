/*
 * Keeps the grab of one key combination in step with the stored choice. start(), a new choice and
 * the end of recording all lead to registerCombo(), which releases the old grab before asking for
 * the next. The backend reports presses and the outcome of a grab through signals, and that
 * outcome becomes the failure flag listeners see.
 */
#include "GlobalHotKey.h"

#include "platform/HotKeyBackend.h"
#include "settings/Preferences.h"

#include <QLoggingCategory>

namespace qv {

GlobalHotKey& GlobalHotKey::shared()
{
    static GlobalHotKey* hotKey = new GlobalHotKey(Preferences::standard(), nullptr);
    return *hotKey;
}

GlobalHotKey::GlobalHotKey(Preferences& preferences, platform::HotKeyBackend* backend, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_backend(backend)
{
    // A stored value that is not data, not JSON or refused counts as none.
    m_combo = HotKeyCombo::fromJson(preferences.dataValue(key));
    connectBackend();
}

void GlobalHotKey::connectBackend()
{
    if (!m_backend)
        return;
    connect(m_backend, &platform::HotKeyBackend::pressed, this, [this] {
        if (m_registered && !m_recording && onToggle)
            onToggle();
    });
    connect(m_backend, &platform::HotKeyBackend::registered, this, [this](bool accepted) {
        // An outcome that arrives after the combination was given up, by clearing it or by
        // recording, is ignored.
        if (!m_registered)
            return;
        if (!accepted)
            m_registered = false;
        setFailed(!accepted);
    });
}

void GlobalHotKey::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_backend) {
        m_backend = platform::HotKeyBackend::create(this);
        connectBackend();
    }
    registerCombo();
}

void GlobalHotKey::registerCombo()
{
    if (m_registered && m_backend)
        m_backend->release();
    m_registered = false;
    if (!m_started || m_recording || !m_combo) {
        // Having nothing to register is no failure, so an earlier one is cleared.
        setFailed(false);
        return;
    }
    if (!m_backend) {
        setFailed(true); // no way to register here
        return;
    }
    // Set before grab(), because the handler of the outcome drops it while this is false; a
    // backend answering from inside grab() would go unheard.
    m_registered = true;
    m_backend->grab(m_combo->keyCode, m_combo->x11Modifiers());
}

void GlobalHotKey::setFailed(bool failed)
{
    if (m_failed == failed)
        return;
    m_failed = failed;
    emit registrationFailedChanged(failed);
}

void GlobalHotKey::setToggle(const std::optional<HotKeyCombo>& combo)
{
    m_combo = combo;
    emit toggleComboChanged();
    if (combo)
        m_preferences.setValue(key, combo->toJson());
    else
        m_preferences.remove(key);
    registerCombo();
}

void GlobalHotKey::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    emit isRecordingChanged(recording);
    if (recording) {
        // The failure flag is left as it is here; registerCombo() settles it when recording ends.
        if (m_registered && m_backend)
            m_backend->release();
        m_registered = false;
    } else {
        registerCombo();
    }
}

} // namespace qv
