/*
 * Holds the rules the revenue tiles share: which providers, periods and metrics exist, where each
 * provider is asked, and which dates a period covers. The raw names tie enum values to text, both
 * for reading a choice back and for building preference keys. Windows of payments are kept per
 * currency and are added or ranked without any conversion between currencies. An address is put
 * together from an origin, which a preference may override, and a path that exists only for the
 * endpoints a provider offers.
 */
#include "services/revenue/RevenueModel.h"

#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QLocale>
#include <algorithm>

namespace qv {

// The week start follows the locale chosen through Localization, while the zone is the system's.
// Qt counts days from Monday as 1 to Sunday as 7, which is the numbering range() expects.
RevenueCalendar RevenueCalendar::current()
{
    RevenueCalendar c;
    c.zone = QTimeZone::systemTimeZone();
    c.firstDayOfWeek = int(Localization::locale().firstDayOfWeek());
    return c;
}

// Starts from a copy of a and merges b into it, so EUR 10 plus a window of EUR 5 and USD 3 gives
// EUR 15 and USD 3. The result is complete only if both parts are. One overflow in any shared
// currency gives none for the whole sum, never a partial one.
std::optional<RevenueWindow> RevenueWindow::sum(const RevenueWindow& a, const RevenueWindow& b)
{
    RevenueWindow out = a;
    out.complete = a.complete && b.complete;
    for (auto it = b.byCurrency.cbegin(); it != b.byCurrency.cend(); ++it) {
        auto mine = out.byCurrency.find(it.key());
        if (mine == out.byCurrency.end()) {
            out.byCurrency.insert(it.key(), it.value());
            continue;
        }
        const auto net = Decimal::add(mine->net, it->net);
        const auto gross = Decimal::add(mine->gross, it->gross);
        qint64 payments = 0, sales = 0;
        if (!net || !gross || __builtin_add_overflow(mine->payments, it->payments, &payments)
            || __builtin_add_overflow(mine->sales, it->sales, &sales))
            return std::nullopt;
        *mine = RevenueSlice{*net, *gross, payments, sales};
    }
    return out;
}

namespace revenuemodel {

// Ranks by number of payments, then gross, then net, so three small EUR payments beat two large
// USD ones. The amounts are compared as bare numbers across currencies. An empty window gives
// none.
std::optional<QString> busiest(const RevenueWindow& window)
{
    std::optional<QString> best;
    const RevenueSlice* top = nullptr;
    // The map runs in ascending code order, so the first of equals stays.
    for (auto it = window.byCurrency.cbegin(); it != window.byCurrency.cend(); ++it) {
        const RevenueSlice& s = it.value();
        if (!top || s.payments > top->payments || (s.payments == top->payments && (s.gross > top->gross || (s.gross == top->gross && s.net > top->net)))) {
            top = &s;
            best = it.key();
        }
    }
    return best;
}

} // namespace revenuemodel

// Falls back step by step: the current window, the previous one, then the available and the
// pending balance. A balance has no payment counts to rank by, so its first currency code is
// taken.
std::optional<QString> RevenueReport::leadingCurrency() const
{
    if (const auto c = revenuemodel::busiest(current))
        return c;
    if (previous)
        if (const auto c = revenuemodel::busiest(*previous))
            return c;
    if (balance) {
        // firstKey must not be called on an empty map, hence the test before each call.
        if (!balance->available.isEmpty())
            return balance->available.firstKey();
        if (!balance->pending.isEmpty())
            return balance->pending.firstKey();
    }
    return std::nullopt;
}

QStringList RevenueReport::currencies() const
{
    QStringList out = current.byCurrency.keys();
    if (previous)
        out << previous->byCurrency.keys();
    if (balance)
        out << balance->available.keys() << balance->pending.keys();
    // std::unique removes only neighbouring duplicates, so the list has to be sorted first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace Revenue {

QList<RevenueProvider> providers()
{
    return {RevenueProvider::stripe, RevenueProvider::lemon, RevenueProvider::gumroad, RevenueProvider::polar};
}

// period() searches this list, so a period left out here can no longer be read back from its raw
// name.
QList<RevenuePeriod> periods()
{
    using P = RevenuePeriod;
    return {P::day, P::week, P::month, P::year, P::days30};
}

QList<RevenueMetric> metricList()
{
    using M = RevenueMetric;
    return {M::sales, M::gross, M::previous, M::payments, M::customers, M::balance, M::pending, M::average};
}

// The table is indexed by the enum's numeric value, so its order must follow the enumerators; the
// other name tables here work the same way. These names also end the host preference keys, so
// renaming one would orphan a stored setting.
QString raw(RevenueProvider p)
{
    static const char* names[] = {"stripe", "lemon", "gumroad", "polar"};
    return QString::fromLatin1(names[int(p)]);
}

QString raw(RevenueEndpoint e)
{
    static const char* names[] = {"sales", "balance", "customers"};
    return QString::fromLatin1(names[int(e)]);
}

QString raw(RevenuePeriod p)
{
    static const char* names[] = {"day", "week", "month", "year", "days30"};
    return QString::fromLatin1(names[int(p)]);
}

QString raw(RevenueMetric m)
{
    static const char* names[] = {"sales", "gross", "previous", "payments", "customers", "balance", "pending", "average"};
    return QString::fromLatin1(names[int(m)]);
}

// The match is exact and case-sensitive: "stripe" is found, "Stripe" gives none.
std::optional<RevenueProvider> provider(const QString& text)
{
    for (RevenueProvider p : providers())
        if (raw(p) == text)
            return p;
    return std::nullopt;
}

std::optional<RevenuePeriod> period(const QString& text)
{
    for (RevenuePeriod p : periods())
        if (raw(p) == text)
            return p;
    return std::nullopt;
}

std::optional<RevenueMetric> metric(const QString& text)
{
    for (RevenueMetric m : metricList())
        if (raw(m) == text)
            return m;
    return std::nullopt;
}

QString shownName(RevenueProvider p)
{
    static const char* names[] = {"Stripe", "Lemon Squeezy", "Gumroad", "Polar"};
    return QString::fromLatin1(names[int(p)]);
}

QString hostPreferenceKey(RevenueProvider p)
{
    return QStringLiteral("quorvane.revenue.host.") + raw(p);
}

QUrl apiOrigin(RevenueProvider p)
{
    return apiOrigin(p, Preferences::standard());
}

// A stored host counts only if acceptedOrigin returns something for it; otherwise the provider's
// default origin is used as if nothing had been stored.
QUrl apiOrigin(RevenueProvider p, const Preferences& preferences)
{
    static const char* hosts[] = {"https://api.stripe.com", "https://api.lemonsqueezy.com", "https://api.gumroad.com", "https://api.polar.sh"};
    const QString key = hostPreferenceKey(p);
    if (preferences.contains(key)) {
        const QUrl accepted = WeatherHosts::acceptedOrigin(preferences.stringValue(key));
        if (!accepted.isEmpty())
            return accepted;
    }
    return QUrl(QString::fromLatin1(hosts[int(p)]));
}

// None means the provider has no such endpoint here; only Stripe offers more than sales. The
// optional is spelled out in the conditionals because a string and nullopt share no common type.
std::optional<QString> path(RevenueProvider p, RevenueEndpoint e)
{
    using P = RevenueProvider;
    using E = RevenueEndpoint;
    switch (p) {
    case P::stripe:
        return e == E::sales ? QStringLiteral("/v1/charges") : e == E::balance ? QStringLiteral("/v1/balance") : QStringLiteral("/v1/customers");
    case P::lemon:
        return e == E::sales ? std::optional<QString>(QStringLiteral("/v1/orders")) : std::nullopt;
    case P::gumroad:
        return e == E::sales ? std::optional<QString>(QStringLiteral("/v2/sales/summary")) : std::nullopt;
    case P::polar:
        return e == E::sales ? std::optional<QString>(QStringLiteral("/v1/orders/")) : std::nullopt;
    }
    return std::nullopt;
}

// Gives an empty URL when the provider lacks the endpoint, so callers should test for that before
// sending a request.
QUrl address(RevenueProvider p, RevenueEndpoint e)
{
    const auto where = path(p, e);
    if (!where)
        return QUrl();
    QUrl url = apiOrigin(p);
    url.setPath(*where);
    return url;
}

QString tokenHint(RevenueProvider p)
{
    switch (p) {
    case RevenueProvider::stripe:
        return L(QStringLiteral("revenue.stripe.access"),
                 QStringLiteral("Use a live restricted key. It needs read access to Charges and Refunds for sales and payments, to Balance "
                                "for the balance and to Customers for new customers."));
    case RevenueProvider::lemon:
        return L(QStringLiteral("revenue.lemon.hint"), QStringLiteral("Use a live-mode Lemon Squeezy API key."));
    case RevenueProvider::gumroad:
        return L(QStringLiteral("revenue.gumroad.hint"), QStringLiteral("Use a Gumroad access token with the view_sales scope."));
    case RevenueProvider::polar:
        return L(QStringLiteral("revenue.polar.hint"), QStringLiteral("Use a Polar organization token with the orders:read scope."));
    }
    return QString();
}

// Gumroad is limited to the last 30 days, so a period chosen for another provider may not be valid
// for it.
QList<RevenuePeriod> periods(RevenueProvider p)
{
    return p == RevenueProvider::gumroad ? QList<RevenuePeriod>{RevenuePeriod::days30} : periods();
}

// The order of each list is its own and differs from metricList().
QList<RevenueMetric> metrics(RevenueProvider p, RevenuePeriod period)
{
    using M = RevenueMetric;
    QList<M> list;
    switch (p) {
    case RevenueProvider::stripe:
        list = {M::sales, M::previous, M::payments, M::customers, M::balance, M::pending, M::gross, M::average};
        break;
    case RevenueProvider::lemon:
    case RevenueProvider::polar:
        list = {M::sales, M::previous, M::payments, M::gross, M::average};
        break;
    case RevenueProvider::gumroad:
        list = {M::sales, M::average};
        break;
    }
    // range() counts a single day for this period, so a daily average would only repeat the total.
    if (period == RevenuePeriod::day)
        list.removeAll(M::average);
    return list;
}

QString name(RevenuePeriod p)
{
    switch (p) {
    case RevenuePeriod::day: return L(QStringLiteral("revenue.period.day"), QStringLiteral("Today"));
    case RevenuePeriod::week: return L(QStringLiteral("revenue.period.week"), QStringLiteral("This week"));
    case RevenuePeriod::month: return L(QStringLiteral("revenue.period.month"), QStringLiteral("This month"));
    case RevenuePeriod::year: return L(QStringLiteral("revenue.period.year"), QStringLiteral("This year"));
    // This key carries no period suffix, unlike its neighbours, so the keys cannot be derived from
    // raw(p).
    case RevenuePeriod::days30: return L(QStringLiteral("revenue.period"), QStringLiteral("Last 30 days"));
    }
    return QString();
}

QString shortName(RevenuePeriod p)
{
    switch (p) {
    case RevenuePeriod::day: return L(QStringLiteral("revenue.period.short.day"), QStringLiteral("Day"));
    case RevenuePeriod::week: return L(QStringLiteral("revenue.period.short.week"), QStringLiteral("Week"));
    case RevenuePeriod::month: return L(QStringLiteral("revenue.period.short.month"), QStringLiteral("Month"));
    case RevenuePeriod::year: return L(QStringLiteral("revenue.period.short.year"), QStringLiteral("Year"));
    case RevenuePeriod::days30: return L(QStringLiteral("revenue.period.short.days30"), QStringLiteral("30 days"));
    }
    return QString();
}

// Names the span that range() starts at previousStart, so its wording must stay in step with the
// dates computed there.
QString previousName(RevenuePeriod p)
{
    switch (p) {
    case RevenuePeriod::day: return L(QStringLiteral("revenue.previous.day"), QStringLiteral("Yesterday"));
    case RevenuePeriod::week: return L(QStringLiteral("revenue.previous.week"), QStringLiteral("Last week"));
    case RevenuePeriod::month: return L(QStringLiteral("revenue.previous.month"), QStringLiteral("Last month"));
    case RevenuePeriod::year: return L(QStringLiteral("revenue.previous.year"), QStringLiteral("Last year"));
    case RevenuePeriod::days30: return L(QStringLiteral("revenue.previous.days30"), QStringLiteral("30 days before"));
    }
    return QString();
}

// Works on calendar dates in the given zone and turns them into instants only at the end, so days
// of 23 or 25 hours do not shift a boundary. The earlier span runs from previousStart up to start.
RevenueRange range(RevenuePeriod period, const QDateTime& now, const RevenueCalendar& calendar)
{
    const QDateTime local = now.toTimeZone(calendar.zone);
    const QDate day = local.date();
    const auto startOf = [&](const QDate& d) { return d.startOfDay(calendar.zone); };
    RevenueRange r;
    r.today = startOf(day);
    QDate first = day;
    QDate previous = day;
    switch (period) {
    case RevenuePeriod::day:
        previous = day.addDays(-1);
        break;
    case RevenuePeriod::week: {
        // Counts the days back to the week's first day: on a Wednesday (3) with weeks starting on
        // Sunday (7), (3 - 7 + 7) % 7 is 3. Adding 7 keeps the value from going negative, which
        // holds only because the clamp limits the first day to 1 to 7.
        const int back = (day.dayOfWeek() - std::clamp(calendar.firstDayOfWeek, 1, 7) + 7) % 7;
        first = day.addDays(-back);
        previous = first.addDays(-7);
        break;
    }
    case RevenuePeriod::month:
        first = QDate(day.year(), day.month(), 1);
        previous = first.addMonths(-1);
        break;
    case RevenuePeriod::year:
        first = QDate(day.year(), 1, 1);
        previous = first.addYears(-1);
        break;
    case RevenuePeriod::days30:
        // 29 days back plus today makes 30: on 31 March the span starts on 2 March, and the one
        // before it on 31 January in a common year.
        first = day.addDays(-29);
        previous = first.addDays(-30);
        break;
    }
    r.start = first.isValid() ? startOf(first) : r.today;
    r.previousStart = previous.isValid() ? startOf(previous) : r.start;
    // Today counts as a full day, so the first of a month gives 1. With an invalid date daysTo
    // returns 0, and the result is still 1, which keeps it usable as a divisor.
    r.days = std::max<qint64>(1, first.daysTo(day) + 1);
    return r;
}

// Refuses an empty key and one with whitespace or a line separator anywhere, so a newline pasted
// along at the end is caught too. The key's prefix and length are not looked at.
bool malformedKey(const QString& key)
{
    if (key.isEmpty())
        return true;
    for (const QChar c : key)
        if (c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

// Looks only at the prefix, for secret (sk) and restricted (rk) test keys alike; tokenHint asks
// for a live key.
bool stripeTestKey(const QString& key)
{
    return key.startsWith(QLatin1String("sk_test_")) || key.startsWith(QLatin1String("rk_test_"));
}

} // namespace Revenue
} // namespace qv
