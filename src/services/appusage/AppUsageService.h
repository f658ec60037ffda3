#pragma once

#include "AppUsageLedger.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace qv {

namespace platform {
class DesktopEntries;
}

// Counts how long each application is in front while the user is at the
// computer, only while a view that shows usage is on screen; settles every
// 60 s and at once on a switch, a lock, sleep, the session's end and quit;
// saves every fifth tick and at each of those. Nothing leaves this computer.
class AppUsageService : public QObject {
    Q_OBJECT
public:
    struct System {
        std::function<std::optional<AppRef>()> frontmost;
        std::function<double()> idle; // seconds since the last input
        std::function<QStringList(const QString&)> declaredCategories;
        // Connects activation, lock, sleep and wake to the service; hands
        // back what disconnects them.
        std::function<std::function<void()>(AppUsageService&)> observe;
        static System standard();
    };
    // `writes`: only the single or agent process keeps the file.
    AppUsageService(QString file, bool writes, System system, QObject* parent = nullptr);
    static AppUsageService& shared();
    // The application a window's desktop-file id names when it is a regular
    // one: an installed entry shown among the applications; none for a
    // window whose id has no such entry (a helper, a panel, a stray process).
    static std::optional<AppRef> appFor(const QString& id, const platform::DesktopEntries& entries);

    void retain();
    void release();
    AppUsageSummary summary(int top, AppUsageRange range, bool byCategory, const QDateTime& now);
    double todaySeconds(AppCategory category, const QDateTime& now);
    void clear();
    int revision() const { return m_revision; }
    bool isCounting() const { return m_users > 0; }
    AppCategory category(const QString& appID);

    // What the observers call.
    void activated();
    void paused();
    void tick();

signals:
    void revisionChanged();

private:
    void load();
    void save();
    AppUsageLedger currentLedger(const QDateTime& now);

    QString m_file;
    bool m_writes;
    System m_system;
    AppUsageTracker m_tracker;
    int m_users = 0;
    int m_ticks = 0;
    int m_revision = 0;
    bool m_loaded = false;
    QTimer m_timer;
    std::function<void()> m_unobserve;
    QHash<QString, AppCategory> m_categories;
};

} // namespace qv
