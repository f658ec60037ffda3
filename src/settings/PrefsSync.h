#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace qv {

class Preferences;
class ProcessBridge;

// Tells the other process when preferences changed here, and re-reads them
// when it changed them there. A burst of changes becomes one "prefs" notice,
// sent 0.12 s after the first change, once the preferences are on disk. On a
// notice the preferences are synchronised and the reloaders run, in the order
// they were added; what they write meanwhile is not announced back.
// Main thread only. In the single role it does nothing.
class PrefsSync : public QObject {
    Q_OBJECT
public:
    static PrefsSync& shared();

    // A sync over the given domain and bridge (nullptr: the standard ones, taken
    // when start() runs). For tests and helper processes.
    PrefsSync(Preferences* preferences, ProcessBridge* bridge, QObject* parent = nullptr);

    // Runs `reload` on the main thread after the other process changed
    // preferences, for as long as `context` lives (nullptr: for ever).
    void addReloader(QObject* context, std::function<void()> reload);

    // Starts observing, unless already started or in the single role.
    void start();
    bool started() const { return m_started; }
    bool applyingRemote() const { return m_applyingRemote; }
    bool postScheduled() const { return m_postScheduled; }

    static constexpr int PostDelayMs = 120;

signals:
    // The "prefs" notice went out (after the flush).
    void posted();

private:
    PrefsSync() = default;
    void localChange();
    void remoteNotice();
    Preferences* preferences() const;

    struct Reloader {
        QPointer<QObject> context;
        bool guarded = false;
        std::function<void()> reload;
    };

    QPointer<Preferences> m_prefs;
    bool m_useStandard = true;
    ProcessBridge* m_bridge = nullptr;
    QList<Reloader> m_reloaders;
    bool m_applyingRemote = false;
    bool m_postScheduled = false;
    bool m_started = false;
};

} // namespace qv
