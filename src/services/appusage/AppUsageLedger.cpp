#include "AppUsageLedger.h"

#include "settings/Localization.h"

#include <QCollator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

qint64 hourOf(const QDateTime& t) { return qint64(std::floor(double(t.toMSecsSinceEpoch()) / 3'600'000.0)); }
double secondsOf(const QDateTime& t) { return double(t.toMSecsSinceEpoch()) / 1000.0; }

template <typename Key>
AppUsageSummary summarise(const QHash<Key, double>& sums, int n, const std::function<AppUsageRow(const Key&, double)>& row)
{
    AppUsageSummary summary;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        summary.rows.append(row(it.key(), it.value()));
        summary.total += it.value();
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(summary.rows.begin(), summary.rows.end(), [&collator](const AppUsageRow& a, const AppUsageRow& b) {
        if (a.seconds != b.seconds)
            return a.seconds > b.seconds;
        return collator.compare(a.name, b.name) < 0;
    });
    summary.rows = summary.rows.mid(0, std::max(n, 0));
    return summary;
}

struct CategoryRow {
    AppCategory category;
    const char* raw;
    const char* english;
};
constexpr CategoryRow kCategories[] = {
    {AppCategory::work, "work", "Work"},
    {AppCategory::communication, "communication", "Communication"},
    {AppCategory::web, "web", "Web"},
    {AppCategory::creative, "creative", "Creative"},
    {AppCategory::entertainment, "entertainment", "Entertainment"},
    {AppCategory::other, "other", "Other"},
};

} // namespace

QString AppUsageRanges::raw(AppUsageRange range)
{
    switch (range) {
    case AppUsageRange::last24Hours: return QStringLiteral("24h");
    case AppUsageRange::today: return QStringLiteral("today");
    case AppUsageRange::last7Days: return QStringLiteral("7d");
    }
    return {};
}

std::optional<AppUsageRange> AppUsageRanges::fromRaw(const QString& raw)
{
    for (AppUsageRange r : {AppUsageRange::last24Hours, AppUsageRange::today, AppUsageRange::last7Days})
        if (AppUsageRanges::raw(r) == raw)
            return r;
    return std::nullopt;
}

QString AppCategories::raw(AppCategory category)
{
    for (const CategoryRow& r : kCategories)
        if (r.category == category)
            return QString::fromLatin1(r.raw);
    return {};
}

std::optional<AppCategory> AppCategories::fromRaw(const QString& raw)
{
    for (const CategoryRow& r : kCategories)
        if (raw == QLatin1String(r.raw))
            return r.category;
    return std::nullopt;
}

QString AppCategories::title(AppCategory category)
{
    for (const CategoryRow& r : kCategories)
        if (r.category == category)
            return L(QStringLiteral("appusage.cat.") + QLatin1String(r.raw), QString::fromLatin1(r.english));
    return {};
}

AppCategory AppCategories::resolve(const QString& appID, const QStringList& declared)
{
    static const QSet<QString> browsers = {
        QStringLiteral("firefox"),       QStringLiteral("firefox-esr"),       QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("google-chrome"), QStringLiteral("chromium"),          QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("com.google.Chrome"), QStringLiteral("microsoft-edge"), QStringLiteral("brave-browser"),
        QStringLiteral("com.brave.Browser"), QStringLiteral("vivaldi-stable"), QStringLiteral("opera"),
        QStringLiteral("org.gnome.Epiphany"), QStringLiteral("app.zen_browser.zen"),
    };
    static const QSet<QString> communication = {
        QStringLiteral("org.gnome.Evolution"),   QStringLiteral("thunderbird"),          QStringLiteral("org.mozilla.Thunderbird"),
        QStringLiteral("org.telegram.desktop"),  QStringLiteral("com.discordapp.Discord"), QStringLiteral("discord"),
        QStringLiteral("slack"),                 QStringLiteral("com.slack.Slack"),      QStringLiteral("signal-desktop"),
        QStringLiteral("org.signal.Signal"),     QStringLiteral("us.zoom.Zoom"),         QStringLiteral("teams-for-linux"),
        QStringLiteral("org.kde.kmail2"),        QStringLiteral("org.gnome.Geary"),
    };
    if (browsers.contains(appID) || declared.contains(QLatin1String("WebBrowser")))
        return AppCategory::web;
    if (communication.contains(appID))
        return AppCategory::communication;
    const auto has = [&declared](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (declared.contains(QLatin1String(n)))
                return true;
        return false;
    };
    if (has({"Office", "Development", "Education", "Science", "Finance"}))
        return AppCategory::work;
    if (has({"Chat", "InstantMessaging", "Email"}))
        return AppCategory::communication;
    if (has({"Graphics", "Photography"}))
        return AppCategory::creative;
    if (has({"Game", "AudioVideo"}))
        return AppCategory::entertainment;
    return AppCategory::other;
}

void AppUsageLedger::add(const AppRef& app, const QDateTime& from, const QDateTime& to)
{
    if (!(to > from))
        return;
    names.insert(app.id, app.name);
    double t = secondsOf(from);
    const double e = secondsOf(to);
    while (e > t) {
        const qint64 h = qint64(std::floor(t / 3600.0));
        const double b = std::min(double(h + 1) * 3600.0, e);
        buckets[h][app.id] += b - t;
        t = b;
    }
}

void AppUsageLedger::prune(const QDateTime& now)
{
    const qint64 h = hourOf(now);
    buckets.removeIf([h](const auto& it) { return it.key() <= h - keptHours; });
    QSet<QString> used;
    for (const auto& hour : std::as_const(buckets))
        for (auto it = hour.cbegin(); it != hour.cend(); ++it)
            used.insert(it.key());
    names.removeIf([&used](const auto& it) { return !used.contains(it.key()); });
}

qint64 AppUsageLedger::firstHour(AppUsageRange range, const QDateTime& now, const QTimeZone& zone)
{
    const qint64 h = hourOf(now);
    switch (range) {
    case AppUsageRange::last24Hours: return h - 23;
    case AppUsageRange::last7Days: return h - 167;
    case AppUsageRange::today: {
        const QDateTime local = now.toTimeZone(zone);
        return hourOf(QDateTime(local.date(), QTime(0, 0), zone));
    }
    }
    return h;
}

QHash<QString, double> AppUsageLedger::sums(const QDateTime& now, AppUsageRange range, const QTimeZone& zone) const
{
    QHash<QString, double> totals;
    for (auto hour = buckets.lowerBound(firstHour(range, now, zone)); hour != buckets.cend(); ++hour)
        for (auto it = hour->cbegin(); it != hour->cend(); ++it)
            totals[it.key()] += it.value();
    return totals;
}

QHash<AppCategory, double> AppUsageLedger::categorySums(const QDateTime& now, AppUsageRange range,
                                                       const std::function<AppCategory(const QString&)>& categoryOf,
                                                       const QTimeZone& zone) const
{
    QHash<AppCategory, double> totals;
    const QHash<QString, double> s = sums(now, range, zone);
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        totals[categoryOf(it.key())] += it.value();
    return totals;
}

AppUsageSummary AppUsageLedger::top(int n, const QDateTime& now, AppUsageRange range, const QTimeZone& zone) const
{
    return summarise<QString>(sums(now, range, zone), n, [this](const QString& id, double seconds) {
        return AppUsageRow{id, names.value(id, id), seconds};
    });
}

AppUsageSummary AppUsageLedger::topCategories(int n, const QDateTime& now, AppUsageRange range,
                                              const std::function<AppCategory(const QString&)>& categoryOf,
                                              const QTimeZone& zone) const
{
    return summarise<AppCategory>(categorySums(now, range, categoryOf, zone), n, [](AppCategory c, double seconds) {
        const QString raw = AppCategories::raw(c);
        return AppUsageRow{QStringLiteral("cat:") + raw, raw, seconds};
    });
}

nlohmann::ordered_json AppUsageLedger::toJson() const
{
    nlohmann::ordered_json b = nlohmann::ordered_json::object();
    for (auto hour = buckets.cbegin(); hour != buckets.cend(); ++hour) {
        nlohmann::ordered_json apps = nlohmann::ordered_json::object();
        for (auto it = hour->cbegin(); it != hour->cend(); ++it)
            apps[it.key().toStdString()] = it.value();
        b[std::to_string(hour.key())] = std::move(apps);
    }
    nlohmann::ordered_json n = nlohmann::ordered_json::object();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        n[it.key().toStdString()] = it.value().toStdString();
    return {{"buckets", std::move(b)}, {"names", std::move(n)}};
}

std::optional<AppUsageLedger> AppUsageLedger::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object() || !json.contains("buckets") || !json["buckets"].is_object() || !json.contains("names")
        || !json["names"].is_object())
        return std::nullopt;
    AppUsageLedger ledger;
    for (const auto& [key, apps] : json["buckets"].items()) {
        bool ok = false;
        const qint64 hour = QString::fromStdString(key).toLongLong(&ok, 10);
        if (!ok || key.empty() || !apps.is_object())
            return std::nullopt;
        QHash<QString, double>& bucket = ledger.buckets[hour];
        for (const auto& [id, seconds] : apps.items()) {
            // Negative or absurd figures are damage, not time.
            if (!seconds.is_number() || !std::isfinite(seconds.get<double>()) || seconds.get<double>() < 0
                || seconds.get<double>() > 3600.0 * 24)
                return std::nullopt;
            bucket.insert(QString::fromStdString(id), seconds.get<double>());
        }
    }
    for (const auto& [id, name] : json["names"].items()) {
        if (!name.is_string())
            return std::nullopt;
        ledger.names.insert(QString::fromStdString(id), QString::fromStdString(name.get<std::string>()));
    }
    return ledger;
}

void AppUsageTracker::settle(const QDateTime& now, double idle)
{
    if (!current)
        return;
    if (!std::isfinite(idle) || idle < 0)
        idle = 0;
    const QDateTime lastInput = now.addMSecs(-qint64(idle * 1000.0));
    const QDateTime end = std::min({now, lastInput.addMSecs(qint64(maxIdle * 1000.0)), current->since.addMSecs(qint64(maxGap * 1000.0))});
    if (end > current->since)
        ledger.add(current->app, current->since, end);
    if (idle >= maxIdle)
        current.reset();
    else
        current->since = now;
}

void AppUsageTracker::tick(const std::optional<AppRef>& frontmost, const QDateTime& now, double idle)
{
    settle(now, idle);
    if (current && frontmost && !(current->app == *frontmost))
        current = Current{*frontmost, now};
    else if (!current && frontmost) {
        if (idle < maxIdle)
            current = Current{*frontmost, now};
    } else if (!frontmost)
        current.reset();
    ledger.prune(now);
}

} // namespace qv
