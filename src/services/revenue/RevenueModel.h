#pragma once

#include "services/revenue/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {

class Preferences;

enum class RevenueProvider { stripe, lemon, gumroad, polar };
enum class RevenueEndpoint { sales, balance, customers };
enum class RevenuePeriod { day, week, month, year, days30 };
enum class RevenueMetric { sales, gross, previous, payments, customers, balance, pending, average };
enum class RevenueGap { permission, tooMany, unavailable };

// Which optional figures a report is asked for.
struct RevenueWants {
    enum : int { previous = 1, customers = 2, balance = 4 };
    int raw = 0;
    bool has(int member) const { return (raw & member) != 0; }
    friend bool operator==(const RevenueWants&, const RevenueWants&) = default;
};

// The calendar the windows of a period are cut in: a time zone and the first day of the week (1 Monday ... 7 Sunday).
struct RevenueCalendar {
    QTimeZone zone = QTimeZone::systemTimeZone();
    int firstDayOfWeek = 1;
    // The user's: the system zone and the interface locale's first weekday.
    static RevenueCalendar current();
};

struct RevenueRange {
    QDateTime start;
    QDateTime previousStart;
    QDateTime today;
    int days = 1;
    friend bool operator==(const RevenueRange&, const RevenueRange&) = default;
};

struct RevenueSlice {
    Decimal net;
    Decimal gross;
    qint64 payments = 0;
    qint64 sales = 0;
    friend bool operator==(const RevenueSlice&, const RevenueSlice&) = default;
};

struct RevenueWindow {
    QMap<QString, RevenueSlice> byCurrency;
    bool complete = true;
    friend bool operator==(const RevenueWindow&, const RevenueWindow&) = default;
    // The window sum; none when an amount or count overflows.
    static std::optional<RevenueWindow> sum(const RevenueWindow& a, const RevenueWindow& b);
};

struct RevenueBalance {
    QMap<QString, Decimal> available;
    QMap<QString, Decimal> pending;
    friend bool operator==(const RevenueBalance&, const RevenueBalance&) = default;
};

struct RevenueCount {
    qint64 count = 0;
    bool complete = true;
    friend bool operator==(const RevenueCount&, const RevenueCount&) = default;
};

struct RevenueError {
    enum class Kind { permission, credentials, testKey, offline, unavailable, invalidResponse, rangeTooLarge };
    Kind kind = Kind::unavailable;
    RevenueEndpoint endpoint = RevenueEndpoint::sales; // permission only
    friend bool operator==(const RevenueError& a, const RevenueError& b)
    {
        return a.kind == b.kind && (a.kind != Kind::permission || a.endpoint == b.endpoint);
    }
    static RevenueError of(Kind kind) { return RevenueError{kind, RevenueEndpoint::sales}; }
    static RevenueError permission(RevenueEndpoint endpoint) { return RevenueError{Kind::permission, endpoint}; }
};

struct RevenueReport {
    RevenuePeriod period = RevenuePeriod::days30;
    int days = 1;
    RevenueWindow current;
    std::optional<RevenueWindow> previous;
    std::optional<RevenueGap> previousGap;
    std::optional<RevenueCount> customers;
    std::optional<RevenueGap> customersGap;
    std::optional<RevenueBalance> balance;
    std::optional<RevenueGap> balanceGap;
    QDateTime asOf;
    friend bool operator==(const RevenueReport&, const RevenueReport&) = default;

    std::optional<QString> leadingCurrency() const;
    QStringList currencies() const;
};

namespace Revenue {

QList<RevenueProvider> providers();
QList<RevenuePeriod> periods();
QList<RevenueMetric> metricList();

QString raw(RevenueProvider provider);
QString raw(RevenueEndpoint endpoint);
QString raw(RevenuePeriod period);
QString raw(RevenueMetric metric);
std::optional<RevenueProvider> provider(const QString& raw);
std::optional<RevenuePeriod> period(const QString& raw);
std::optional<RevenueMetric> metric(const QString& raw);

// "Stripe", "Lemon Squeezy", "Gumroad", "Polar" (never translated).
QString shownName(RevenueProvider provider);

// The provider's API host: preference "quorvane.revenue.host.<stripe|lemon|gumroad|polar>"
// when it is a bare https origin (http on loopback only), else the public one.
QString hostPreferenceKey(RevenueProvider provider);
QUrl apiOrigin(RevenueProvider provider);
QUrl apiOrigin(RevenueProvider provider, const Preferences& preferences);
// The path of an endpoint; none where the provider has none.
std::optional<QString> path(RevenueProvider provider, RevenueEndpoint endpoint);
// The full address on the configured host, or an empty URL.
QUrl address(RevenueProvider provider, RevenueEndpoint endpoint);

QString tokenHint(RevenueProvider provider);
QList<RevenuePeriod> periods(RevenueProvider provider);
QList<RevenueMetric> metrics(RevenueProvider provider, RevenuePeriod period);

QString name(RevenuePeriod period);
QString shortName(RevenuePeriod period);
QString previousName(RevenuePeriod period);

RevenueRange range(RevenuePeriod period, const QDateTime& now, const RevenueCalendar& calendar);

// A key that must not reach a provider: empty, or holding white space or a line break.
bool malformedKey(const QString& key);
// A Stripe test-mode secret or restricted key.
bool stripeTestKey(const QString& key);

} // namespace Revenue
} // namespace qv
