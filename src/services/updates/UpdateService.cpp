/*
 * Tracks the update state of one process and the version that waits to be installed. A driver
 * handed to start() reports through callbacks, which move the state and record the version in the
 * preferences; reloadPending() reads it back, so other processes can learn of it.
 * checkForUpdates() asks the driver, or forwards the request when running in the settings role.
 * Without a driver the state stays idle, while the pending version is still read.
 */
#include "UpdateService.h"

#include "UpdateDriver.h"
#include "services/agentlink/AgentCommand.h"
#include "services/agentlink/AgentLink.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace qv {

UpdateService& UpdateService::shared()
{
    static UpdateService* service = [] {
        Environment env;
        env.preferences = &Preferences::standard();
        env.role = AppRoles::current();
        env.currentVersion = QCoreApplication::applicationVersion();
        env.forwardCheck = [] { AgentLink::shared().send(AgentCommand{AgentCommand::CheckForUpdates{}}); };
        // As a child of the application object the service is destroyed with it, so the
        // application must exist before the first call.
        auto* s = new UpdateService(std::move(env), QCoreApplication::instance());
        PrefsSync::shared().addReloader(s, [s] { s->reloadPending(); });
        return s;
    }();
    return *service;
}

UpdateService::UpdateService(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    // checkForUpdates() calls the clock without testing it, so it has to be filled here.
    // `preferences` has no such default and must not be null.
    if (!m_env.now)
        m_env.now = [] { return QDateTime::currentDateTime(); };
    m_env.preferences->remove(QStringLiteral("quorvane.autoUpdateChecks"));
    // Runs before anyone can connect to the signals, so a new listener has to read
    // pendingVersion() once itself.
    reloadPending();
}

UpdateService::~UpdateService() = default;

QString UpdateService::currentVersion() const
{
    // One version everywhere: the program's own, set from the build's project version.
    return m_env.currentVersion.isEmpty() ? QCoreApplication::applicationVersion() : m_env.currentVersion;
}

QList<ReleaseNote> UpdateService::changelog(bool tipAvailable) { return ReleaseNote::changelog(tipAvailable); }

std::optional<QString> UpdateService::availableVersion() const
{
    if (m_state != State::available)
        return std::nullopt;
    return m_version;
}

// Returns -1, 0 or 1. "2.10.0" is above "2.9.0": the first parts match, then 10 meets 9 and the
// longer run wins.
int UpdateService::compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            // Runs of digits compare as numbers of any length.
            const auto run = [](const QString& s, qsizetype& at) {
                // Skipping zeros makes "01" equal to "1", and lets the length of the rest decide
                // before its digits do.
                while (at < s.size() && s.at(at) == u'0')
                    ++at;
                const qsizetype start = at;
                while (at < s.size() && s.at(at).isDigit())
                    ++at;
                return QStringView(s).mid(start, at - start);
            };
            const QStringView x = run(a, i), y = run(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // All compared parts were equal, so the text with something left is the greater: "2.26.0" is
    // above "2.26".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// Without a version the old one is cleared, so leaving `available` also forgets what was found.
// Repeating the same state and version emits nothing.
void UpdateService::setState(State state, const QString& version)
{
    if (state == m_state && version == m_version)
        return;
    m_state = state;
    m_version = version;
    emit stateChanged();
}

void UpdateService::start(std::unique_ptr<UpdateDriver> driver)
{
    if (m_driver || !driver)
        return;
    // Stored before it is started, so isRunning() is already true while the driver starts.
    m_driver = std::move(driver);
    QPointer<UpdateService> self(this);
    UpdateDriver::Callbacks callbacks;
    // Hooks run on a later turn, after the driver's call returned.
    callbacks.found = [self](const QString& version, bool driverShows) {
        // The service is the timer's context, so the call is dropped if the service is destroyed
        // first.
        QTimer::singleShot(0, self, [self, version] { self->notePending(version); });
        if (!driverShows)
            QTimer::singleShot(0, self, [self, version] {
                self->setState(State::available, version);
                self->notePending(version);
            });
    };
    const auto handled = [self] {
        QTimer::singleShot(0, self, [self] {
            // A running check is left to its own timer. The pending version stays, as the update
            // may still wait.
            if (self->m_state == State::available)
                self->setState(State::idle);
        });
    };
    callbacks.attended = handled;
    callbacks.sessionFinished = handled;
    m_driver->start(std::move(callbacks));
    m_lastChecked = m_driver->lastCheckDate();
    emit lastCheckedChanged();
}

void UpdateService::checkForUpdates()
{
    if (m_env.role == AppRole::Settings) {
        if (m_env.forwardCheck)
            m_env.forwardCheck();
        return;
    }
    if (!m_driver || m_state == State::checking)
        return;
    setState(State::checking);
    m_driver->check();
    // The check gets settleMs to report. If a version is found after 1000 ms, the state is
    // `available` and the timer at 1500 ms updates just the date; otherwise it returns to idle.
    QTimer::singleShot(settleMs, this, [this] {
        m_lastChecked = (m_driver ? m_driver->lastCheckDate() : std::nullopt).value_or(m_env.now());
        emit lastCheckedChanged();
        if (m_state == State::checking)
            setState(State::idle);
    });
}

void UpdateService::notePending(const QString& version)
{
    // With 2.26.0 running, neither 2.26.0 nor 2.9.0 is recorded, and an earlier pending version
    // stays as it is.
    if (version.isEmpty() || compareVersions(version, currentVersion()) <= 0)
        return;
    m_env.preferences->setValue(pendingKey(), version);
    if (m_pending != version) {
        m_pending = version;
        emit pendingVersionChanged();
    }
}

// Once the waiting version has been installed it is no longer newer than the running one, so its
// entry is removed and the pending version becomes empty.
void UpdateService::reloadPending()
{
    std::optional<QString> stored;
    // Only a text is a version; another type is left alone and ignored.
    const QVariant raw = m_env.preferences->object(pendingKey());
    const QString text = raw.typeId() == QMetaType::QString ? raw.toString() : QString();
    if (!text.isNull()) {
        if (compareVersions(text, currentVersion()) > 0)
            stored = text;
        else
            m_env.preferences->remove(pendingKey());
    }
    // Compared as optionals, so appearing, changing and vanishing each emit once, and an unchanged
    // value emits nothing.
    if (stored != m_pending) {
        m_pending = stored;
        emit pendingVersionChanged();
    }
}

} // namespace qv
