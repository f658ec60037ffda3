#pragma once

#include <QString>

namespace qv::platform {

// Plays one of the widget sounds by its raw name ("glass", "ping", ...) once,
// at full volume, and returns at once. The application's player plays the
// tones built into the program through the sound server, on a connection that
// closes a while after the last tone; tests hand in fakes.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // A name without a tone plays nothing.
    virtual void play(const QString& name) = 0;
    // Whether a tone asked for has not yet played out (or failed).
    virtual bool isSounding() const { return false; }

    // The player on the sound server; main thread only. Without a server it
    // stays silent and says so once in the log.
    static SoundPlayer& system();
    // The process-wide silence switch: QVX_SILENT or QVX_NO_KEYCHAIN is "1".
    // Read at every call, never cached; sounds and haptic feedback obey it.
    static bool silencedByEnvironment();
    // Whether the program carries a tone of that name.
    static bool hasTone(const QString& name);
};

} // namespace qv::platform
