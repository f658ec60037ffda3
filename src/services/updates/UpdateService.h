#pragma once

#include "ReleaseNote.h"
#include "UpdateDriver.h"
#include "settings/AppRole.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class Preferences;

// The update state the tray item and the settings window read. Only a process
// with an updater moves it; without one (this build) isRunning stays false.
// The version of a fetched update that waits to be installed is shared
// between the processes through the preferences.
class UpdateService : public QObject {
    Q_OBJECT
public:
    enum class State { idle, checking, upToDate, available, failed };
    static QString pendingKey() { return QStringLiteral("quorvane.update.pending"); }
    static constexpr int settleMs = 1500;

    struct Environment {
        Preferences* preferences = nullptr;
        AppRole role = AppRole::Single;
        QString currentVersion; // empty: the application's version
        std::function<QDateTime()> now;
        // Asks the agent for a check (settings role).
        std::function<void()> forwardCheck;
    };

    static UpdateService& shared();
    explicit UpdateService(Environment environment, QObject* parent = nullptr);
    ~UpdateService() override;

    // Starts `driver` once; a null driver leaves the service not running.
    void start(std::unique_ptr<UpdateDriver> driver);
    void checkForUpdates();
    bool isRunning() const { return m_driver != nullptr; }

    State state() const { return m_state; }
    // The version while the state is available.
    std::optional<QString> availableVersion() const;
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }
    std::optional<QString> pendingVersion() const { return m_pending; }
    QString currentVersion() const;
    static QList<ReleaseNote> changelog(bool tipAvailable);

    void notePending(const QString& version);
    // Re-reads the stored waiting version (after another process changed it).
    void reloadPending();
    // Numeric comparison: runs of digits compare as numbers.
    static int compareVersions(const QString& a, const QString& b);

signals:
    void stateChanged();
    void lastCheckedChanged();
    void pendingVersionChanged();

private:
    void setState(State state, const QString& version = {});

    Environment m_env;
    std::unique_ptr<UpdateDriver> m_driver;
    State m_state = State::idle;
    QString m_version;
    std::optional<QDateTime> m_lastChecked;
    std::optional<QString> m_pending;
};

} // namespace qv
