#pragma once

#include "services/audio/UserToken.h"
#include "services/toolbox/DesktopTools.h"
#include "services/toolbox/ToolboxTool.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class AudioDeviceStore;
class Preferences;
namespace platform {
class AwakeInhibitor;
class MountWatcher;
} // namespace platform

// The one-click system tools of the Toolbox tiles: the states of the five
// switches, the number of volumes "Eject all" would eject, keeping the
// computer awake, and a short notice after a tool ran. Switches flip at once
// and their command follows off the main thread; the commands of one tool
// run one at a time and the last click wins. Main thread only.
class ToolboxService : public QObject {
    Q_OBJECT
public:
    using Tool = ToolboxTool;

    static inline const QString awakeUntilKey = QStringLiteral("quorvane.toolbox.awakeUntil");
    static inline const QString awakeDisplayKey = QStringLiteral("quorvane.toolbox.awakeUntil.display");
    static constexpr int noticeMilliseconds = 3000;
    // A stored end further ahead than the longest duration (5 h) is no end
    // this program wrote.
    static constexpr qint64 longestAwakeSeconds = 300 * 60;

    struct Parts {
        std::shared_ptr<DesktopTools> tools;       // none: only keeping awake and muting
        AudioDeviceStore* audio = nullptr;         // none: mute is not available
        platform::AwakeInhibitor* inhibitor = nullptr;
        Preferences* preferences = nullptr;        // where the keep-awake end is kept
        std::function<QDateTime()> clock;          // none: the system clock
        bool watchMounts = false;                  // refresh while in use when volumes come and go
        int noticeMs = noticeMilliseconds;         // how long a notice stays
    };
    explicit ToolboxService(Parts parts, QObject* parent = nullptr);
    ~ToolboxService() override;

    // The service of the desktop's tiles, made on first use.
    static ToolboxService& shared();
    // The one of galleries and pictures: every value at its start, nothing
    // read, nothing done.
    static ToolboxService& preview();
    bool isPreview() const { return m_preview; }

    // Brings back a keep-awake stored by an earlier run whose end lies ahead
    // (or that had none). The desktop's service does this once at launch.
    void resumeAwake();

    std::optional<QDateTime> awakeUntil() const { return m_awakeUntil; }
    bool awakeIndefinitely() const { return m_awakeIndefinitely; }
    bool darkMode() const { return m_darkMode; }
    bool iconsHidden() const { return m_iconsHidden; }
    bool hiddenFilesShown() const { return m_hiddenFilesShown; }
    bool muted() const;
    int ejectableCount() const { return m_ejectableCount; }
    const std::optional<QString>& notice() const { return m_notice; }

    // Keeping awake now: without end, or until a moment still ahead.
    bool isAwake() const;
    // The switch's state; the actions are never on.
    bool isOn(Tool tool) const;
    bool isAvailable(Tool tool) const;
    // Finds out which tools this desktop can do, off the main thread, once;
    // `changed` follows. Until then every tool counts as available.
    void findTools();

    // Reads every switch and the ejectable volumes again; one reading at a
    // time, a later ask reads once more after it.
    void refresh();
    // Runs one tool. `awakeMinutes` and `keepDisplay` matter to keepAwake
    // alone: none means without end.
    void perform(Tool tool, std::optional<int> awakeMinutes, bool keepDisplay);
    void stopAwake();

    // Tiles that show live states: while one does, mute and the volumes are
    // followed.
    void retain();
    void release();
    int users() const { return m_users; }
    using Use = UserToken<ToolboxService>;
    Use use() { return Use(this); }

    // For tests: whether a keep-awake hold is being asked for or held.
    bool acquiringAwake() const { return m_acquiring > 0; }
    int awakeHold() const { return m_hold; }

signals:
    void changed();

private:
    struct Command {
        bool running = false;
        std::optional<bool> waiting; // the value the latest click asked for
        int sent = 0;                // commands finished, to spot stale readings
    };
    struct Reading {
        std::optional<bool> dark, icons, hidden;
        int ejectable = 0;
    };

    explicit ToolboxService(bool preview);
    QDateTime now() const;
    void show(const QString& text);
    void flip(Tool tool, bool value);
    void send(Tool tool, bool value);
    void applyReading(const Reading& reading, const QHash<int, int>& sentAtStart);
    void eject();
    void runAction(Tool tool);
    void startAwake(std::optional<QDateTime> until, bool keepDisplay);
    void endTimerFired();
    void armEndTimer();
    void followAudio();
    void storeAwake(const std::optional<QDateTime>& until, bool keepDisplay);
    void goOff();

    bool m_preview = false;
    bool m_probing = false;
    Parts m_parts;

    std::optional<QDateTime> m_awakeUntil;
    bool m_awakeIndefinitely = false;
    bool m_darkMode = false;
    bool m_iconsHidden = false;
    bool m_hiddenFilesShown = false;
    bool m_muted = false;
    int m_ejectableCount = 0;
    std::optional<QString> m_notice;

    QTimer m_noticeTimer;
    QTimer m_endTimer;
    int m_hold = 0;          // the inhibitor's hold, 0 for none
    int m_acquiring = 0;     // keep-awake holds asked for and not answered
    int m_awakeGeneration = 0;
    bool m_startPending = false;

    QHash<int, Command> m_commands; // by tool
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_ejecting = false;

    // A mute click shows at once; the sound server's answer takes over once
    // it agrees, or after a moment.
    std::optional<bool> m_muteExpected;
    QDeadlineTimer m_muteUntil;
    QTimer m_muteTimer;

    int m_users = 0;
    UserToken<AudioDeviceStore> m_audioUse;
    QPointer<platform::MountWatcher> m_mounts;
};

} // namespace qv
