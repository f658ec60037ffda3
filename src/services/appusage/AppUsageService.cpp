#include "AppUsageService.h"

#include "platform/ActiveApplication.h"
#include "platform/DesktopCategories.h"
#include "platform/DesktopEntries.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/LogindLockSource.h"
#include "platform/SleepWatcher.h"
#include "platform/UserIdle.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/JsonFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <nlohmann/json.hpp>

// Counting starting and stopping is told only when asked (QT_LOGGING_RULES),
// so a capture prints its result line alone.
Q_LOGGING_CATEGORY(lcAppUsage, "quorvane.appusage", QtWarningMsg)

namespace qv {

namespace {

// What the ledger's reader takes, and so the most it is written at.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

platform::ActiveApplication& activeApplication()
{
    static auto* active = new platform::ActiveApplication(platform::DesktopWindowSystem::current());
    return *active;
}

std::optional<AppRef> frontApplication()
{
    const std::optional<QString> id = activeApplication().current();
    // Our own windows are not counted.
    if (!id || id->isEmpty() || *id == platform::ActiveApplication::ownID)
        return std::nullopt;
    return AppUsageService::appFor(*id, platform::DesktopEntries());
}

} // namespace

std::optional<AppRef> AppUsageService::appFor(const QString& id, const platform::DesktopEntries& entries)
{
    const std::optional<platform::DesktopEntries::Entry> entry = entries.entry(id);
    if (!entry || !platform::DesktopEntries::isShown(*entry))
        return std::nullopt;
    return AppRef{id, entry->name.isEmpty() ? id : entry->name};
}

AppUsageService::System AppUsageService::System::standard()
{
    System s;
    s.frontmost = &frontApplication;
    s.idle = [] { return platform::UserIdle::seconds().value_or(0.0); };
    s.declaredCategories = &platform::DesktopCategories::of;
    s.observe = [](AppUsageService& service) -> std::function<void()> {
        QList<QMetaObject::Connection> links;
        links << QObject::connect(&activeApplication(), &platform::ActiveApplication::activated, &service,
                                  &AppUsageService::activated);
        links << QObject::connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::willSleep, &service,
                                  &AppUsageService::paused);
        links << QObject::connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::didWake, &service,
                                  &AppUsageService::tick);
        auto* lock = new platform::LogindLockSource(&service);
        links << QObject::connect(lock, &platform::LockStateSource::locked, &service, &AppUsageService::paused);
        links << QObject::connect(lock, &platform::LockStateSource::sessionResigned, &service, &AppUsageService::paused);
        links << QObject::connect(lock, &platform::LockStateSource::unlocked, &service, &AppUsageService::tick);
        return [links, lock] {
            for (const auto& link : links)
                QObject::disconnect(link);
            lock->deleteLater();
        };
    };
    return s;
}

AppUsageService::AppUsageService(QString file, bool writes, System system, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_writes(writes)
    , m_system(std::move(system))
{
    m_timer.setInterval(60'000);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AppUsageService::tick);
    // A quit (SIGTERM and SIGHUP at logout end in one too) settles and saves
    // what was counted since the last save.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_users > 0)
                paused();
        });
}

AppUsageService& AppUsageService::shared()
{
    static AppUsageService* service
        = new AppUsageService(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("app-usage.json")),
                              AppRoles::current() != AppRole::Settings, System::standard());
    return *service;
}

void AppUsageService::load()
{
    if (m_loaded)
        return;
    m_loaded = true; // a failed load is not repeated
    nlohmann::ordered_json json;
    const JsonFile::ReadResult result = JsonFile::read(m_file, json, kMaxFileBytes);
    if (result.status == JsonFile::ReadStatus::Missing)
        return;
    std::optional<AppUsageLedger> ledger;
    if (result.status == JsonFile::ReadStatus::Ok)
        ledger = AppUsageLedger::fromJson(json);
    if (!ledger) {
        AppPaths::quarantineUnreadable(m_file);
        qCWarning(lcAppUsage, "app-usage.json could not be read and was moved aside");
        return;
    }
    m_tracker = AppUsageTracker{*ledger, std::nullopt};
    m_tracker.ledger.prune(QDateTime::currentDateTimeUtc());
}

void AppUsageService::save()
{
    if (!m_loaded || !m_writes)
        return;
    JsonFile::writeAtomic(m_file, m_tracker.ledger.toJson(), nullptr, -1, kMaxFileBytes);
}

void AppUsageService::retain()
{
    if (m_users++ > 0)
        return;
    load();
    m_tracker.tick(m_system.frontmost(), QDateTime::currentDateTimeUtc(), m_system.idle());
    if (m_system.observe)
        m_unobserve = m_system.observe(*this);
    m_timer.start();
    qCInfo(lcAppUsage, "counting started");
}

void AppUsageService::release()
{
    m_users = std::max(m_users - 1, 0);
    if (m_users > 0)
        return;
    m_tracker.settle(QDateTime::currentDateTimeUtc(), m_system.idle());
    m_tracker.current.reset();
    save();
    m_timer.stop();
    if (m_unobserve)
        std::exchange(m_unobserve, {})();
    qCInfo(lcAppUsage, "counting stopped");
}

void AppUsageService::tick()
{
    m_tracker.tick(m_system.frontmost(), QDateTime::currentDateTimeUtc(), m_system.idle());
    if (++m_ticks % 5 == 0)
        save();
}

void AppUsageService::activated()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double idle = m_system.idle();
    m_tracker.settle(now, idle);
    m_tracker.current.reset();
    if (const std::optional<AppRef> app = m_system.frontmost(); app && idle < m_tracker.maxIdle)
        m_tracker.current = AppUsageTracker::Current{*app, now};
    m_tracker.ledger.prune(now);
}

void AppUsageService::paused()
{
    m_tracker.settle(QDateTime::currentDateTimeUtc(), m_system.idle());
    m_tracker.current.reset();
    save();
}

AppUsageLedger AppUsageService::currentLedger(const QDateTime& now)
{
    load();
    AppUsageTracker copy = m_tracker;
    copy.tick(m_system.frontmost(), now, m_system.idle());
    return copy.ledger;
}

AppCategory AppUsageService::category(const QString& appID)
{
    const auto cached = m_categories.constFind(appID);
    if (cached != m_categories.cend())
        return *cached;
    const QStringList declared
        = appID.startsWith(QLatin1Char('/')) || !m_system.declaredCategories ? QStringList() : m_system.declaredCategories(appID);
    const AppCategory c = AppCategories::resolve(appID, declared);
    m_categories.insert(appID, c);
    return c;
}

AppUsageSummary AppUsageService::summary(int top, AppUsageRange range, bool byCategory, const QDateTime& now)
{
    const AppUsageLedger ledger = currentLedger(now);
    if (byCategory)
        return ledger.topCategories(top, now, range, [this](const QString& id) { return category(id); });
    return ledger.top(top, now, range);
}

double AppUsageService::todaySeconds(AppCategory category, const QDateTime& now)
{
    const AppUsageLedger ledger = currentLedger(now);
    return ledger.categorySums(now, AppUsageRange::today, [this](const QString& id) { return this->category(id); })
        .value(category, 0.0);
}

void AppUsageService::clear()
{
    m_tracker.ledger = {};
    m_tracker.current.reset();
    QFile::remove(m_file);
    ++m_revision;
    emit revisionChanged();
}

} // namespace qv
