#pragma once

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// One application as the tracker sees it: its desktop-file id and name.
struct AppRef {
    QString id;
    QString name;
    friend bool operator==(const AppRef&, const AppRef&) = default;
};

enum class AppUsageRange { last24Hours, today, last7Days };
enum class AppCategory { work, communication, web, creative, entertainment, other };
enum class AppUsageGoal { off, focus, limit };

namespace AppUsageRanges {
QString raw(AppUsageRange range); // "24h", "today", "7d"
std::optional<AppUsageRange> fromRaw(const QString& raw);
} // namespace AppUsageRanges

namespace AppCategories {
QString raw(AppCategory category);
std::optional<AppCategory> fromRaw(const QString& raw);
QString title(AppCategory category);
// An application's category from its id and the categories its desktop
// entry declares (the "Categories=" list).
AppCategory resolve(const QString& appID, const QStringList& declared);
} // namespace AppCategories

struct AppUsageRow {
    QString appID;
    QString name;
    double seconds = 0;
    friend bool operator==(const AppUsageRow&, const AppUsageRow&) = default;
};

struct AppUsageSummary {
    QList<AppUsageRow> rows; // best first
    double total = 0;        // everything in the range
    friend bool operator==(const AppUsageSummary&, const AppUsageSummary&) = default;
};

// Seconds each application was in front, hour by hour (hours of UTC since
// 1970), for the last eight days.
struct AppUsageLedger {
    QMap<qint64, QHash<QString, double>> buckets;
    QHash<QString, QString> names;

    static constexpr qint64 keptHours = 193;

    void add(const AppRef& app, const QDateTime& from, const QDateTime& to);
    void prune(const QDateTime& now);
    static qint64 firstHour(AppUsageRange range, const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());
    QHash<QString, double> sums(const QDateTime& now, AppUsageRange range, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    QHash<AppCategory, double> categorySums(const QDateTime& now, AppUsageRange range,
                                            const std::function<AppCategory(const QString&)>& categoryOf,
                                            const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    AppUsageSummary top(int n, const QDateTime& now, AppUsageRange range, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    AppUsageSummary topCategories(int n, const QDateTime& now, AppUsageRange range,
                                  const std::function<AppCategory(const QString&)>& categoryOf,
                                  const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // "app-usage.json"; none when a key is missing or a value mistyped.
    nlohmann::ordered_json toJson() const;
    static std::optional<AppUsageLedger> fromJson(const nlohmann::ordered_json& json);
    friend bool operator==(const AppUsageLedger&, const AppUsageLedger&) = default;
};

// The counting rule: time is credited to the application in front only up
// to 300 s after the last input, and at most 150 s a settlement.
struct AppUsageTracker {
    AppUsageLedger ledger;
    struct Current {
        AppRef app;
        QDateTime since;
    };
    std::optional<Current> current;
    double maxIdle = 300;
    double maxGap = 150;

    void settle(const QDateTime& now, double idle);
    void tick(const std::optional<AppRef>& frontmost, const QDateTime& now, double idle);
};

} // namespace qv
