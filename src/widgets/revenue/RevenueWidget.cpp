/*
 * Turns stored settings and a loaded report into the texts, notes and links a revenue tile draws.
 * RevenueChoice reads the settings into a choice that fits the provider, replacing what it cannot
 * use with defaults. wants() reduces that choice to the extra data a load needs, and figures()
 * later joins the same choice with the report, one figure per metric in the chosen order. Both
 * must get the same limit, or figures() may show gaps for data that was not requested. example()
 * and seeded() build reports and statuses without a store.
 */
#include "widgets/revenue/RevenueWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QLocale>
#include <algorithm>

namespace qv {

namespace revenuewidget {

QString spacesTrimmed(const QString& text)
{
    int a = 0, b = int(text.size());
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blank(text.at(a)))
        ++a;
    while (b > a && blank(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

// A wider test than the one in spacesTrimmed(): Unicode spaces and line separators count too.
// link() uses it both to trim the ends and to refuse a text with such a character inside.
bool lineBreakOrSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

const Decimal& zero()
{
    static const Decimal z;
    return z;
}

// RevenueView.cpp recognises a gap by these two texts, so they must change together with missing()
// there. An empty optional equals no gap value and gets the dash.
QString gapText(const std::optional<RevenueGap>& gap)
{
    return gap == RevenueGap::permission ? L(QStringLiteral("revenue.gap.access"), QStringLiteral("No access")) : QStringLiteral("\u2014");
}

QString gapNote(const std::optional<RevenueGap>& gap, RevenueEndpoint endpoint)
{
    if (gap == RevenueGap::tooMany)
        return L(QStringLiteral("revenue.gap.many"), QStringLiteral("Too many payments to count."));
    if (gap == RevenueGap::permission)
        return L(QStringLiteral("revenue.permission"), QStringLiteral("The key has no read access to %@."), RevenueWidget::endpointName(endpoint));
    return L(QStringLiteral("revenue.gap.unavailable"), QStringLiteral("Not available right now."));
}

} // namespace revenuewidget

// The steps build on each other: the provider limits the periods, and provider and period together
// limit the metrics. Reading them in another order would let through a metric that this provider
// does not offer.
RevenueChoice::RevenueChoice(const std::optional<WidgetSettings>& settings)
{
    using namespace revenuewidget;
    const WidgetSettings s = settings.value_or(WidgetSettings{});
    provider = Revenue::provider(s.value(QStringLiteral("revenueProvider"))).value_or(RevenueProvider::stripe);
    period = Revenue::period(s.value(QStringLiteral("revenuePeriod"))).value_or(RevenuePeriod::days30);
    if (!Revenue::periods(provider).contains(period))
        period = RevenuePeriod::days30;
    const QList<RevenueMetric> offered = Revenue::metrics(provider, period);
    // Order in the setting is order on the tile. Unknown names, metrics not offered and repeats
    // are dropped, the first mention keeping its place; the figures' click areas rely on a metric
    // occurring once.
    for (const QString& piece : s.value(QStringLiteral("revenueMetrics")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = Revenue::metric(spacesTrimmed(piece));
        if (m && offered.contains(*m) && !metrics.contains(*m))
            metrics << *m;
    }
    // An empty or wholly unusable list means the full offer, not a tile without figures.
    if (metrics.isEmpty())
        metrics = offered;
    // Trimming and upper case come before the check, so " eur " is stored as EUR. A code that
    // fails leaves currency unset, and figures() then takes the report's leading one.
    const QString code = spacesTrimmed(s.value(QStringLiteral("revenueCurrency"))).toUpper();
    if (code.size() == 3 && Formatters::isCurrencyCode(code))
        currency = code;
    for (RevenueMetric m : offered) {
        const auto it = s.constFind(linkKey(m));
        if (it == s.cend())
            continue;
        if (const auto url = link(*it))
            links.insert(m, *url);
    }
}

// Accepts an https link with a host, up to 2000 characters after trimming, and gives nullopt for
// the rest, an absent text included. The caller then stores no entry, which makes figures() fall
// back to page().
std::optional<QUrl> RevenueChoice::link(const std::optional<QString>& given)
{
    using namespace revenuewidget;
    // A stored text of megabytes is not worth trimming.
    if (given && given->size() > storedLinkCap)
        return std::nullopt;
    QString text = given.value_or(QString());
    int a = 0, b = int(text.size());
    while (a < b && lineBreakOrSpace(text.at(a)))
        ++a;
    while (b > a && lineBreakOrSpace(text.at(b - 1)))
        --b;
    text = text.mid(a, b - a);
    if (text.isEmpty() || text.size() > 2000)
        return std::nullopt;
    if (std::any_of(text.cbegin(), text.cend(), lineBreakOrSpace))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // isValid() alone would let through other schemes and a link without a host. User info is
    // refused because a name placed before the host can make a link look as if it led elsewhere.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

// The stored key contains the metric's raw name, so renaming a raw value would cut off links
// already saved under the old one.
QString RevenueChoice::linkKey(RevenueMetric metric)
{
    return QStringLiteral("revenueLink.") + Revenue::raw(metric);
}

QColor RevenueWidget::amber()
{
    return QColor::fromRgbF(0.96f, 0.70f, 0.25f);
}

// Counts the large figure too: 2 is that one plus a line, 3 is that one plus two cells, 5 plus
// four. board() draws a single line for small and tall, so a higher limit there would leave
// figures undrawn.
int RevenueWidget::limit(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
    case WidgetSize::tall:
        return 2;
    case WidgetSize::wide:
        return 3;
    default:
        return 5;
    }
}

// Sales, gross, payments and average set no flag, because figures() takes them from the report's
// current window. Balance and pending share one flag. Example: with a limit of 2, the list sales,
// balance, customers sets the balance flag and not the customers one.
RevenueWants RevenueWidget::wants(const QList<RevenueMetric>& metrics, int limit)
{
    RevenueWants w;
    // mid() with a negative length runs to the end of the list, so without max() a limit of -1
    // would ask for everything.
    for (RevenueMetric m : metrics.mid(0, std::max(0, limit))) {
        if (m == RevenueMetric::previous)
            w.raw |= RevenueWants::previous;
        else if (m == RevenueMetric::customers)
            w.raw |= RevenueWants::customers;
        else if (m == RevenueMetric::balance || m == RevenueMetric::pending)
            w.raw |= RevenueWants::balance;
    }
    return w;
}

QString RevenueWidget::endpointName(RevenueEndpoint endpoint)
{
    switch (endpoint) {
    case RevenueEndpoint::sales: return QStringLiteral("Charges and Refunds");
    case RevenueEndpoint::balance: return QStringLiteral("Balance");
    case RevenueEndpoint::customers: return QStringLiteral("Customers");
    }
    return QString();
}

// The page a figure opens when the settings hold no link for it. Stripe has pages by metric; the
// other providers get one page whatever the metric.
QUrl RevenueWidget::page(RevenueProvider provider, RevenueMetric metric)
{
    using M = RevenueMetric;
    switch (provider) {
    case RevenueProvider::stripe:
        if (metric == M::balance || metric == M::pending)
            return QUrl(QStringLiteral("https://dashboard.stripe.com/balance/overview"));
        if (metric == M::customers)
            return QUrl(QStringLiteral("https://dashboard.stripe.com/customers"));
        return QUrl(QStringLiteral("https://dashboard.stripe.com/payments"));
    case RevenueProvider::lemon:
        return QUrl(QStringLiteral("https://app.lemonsqueezy.com/dashboard"));
    case RevenueProvider::gumroad:
        return QUrl(QStringLiteral("https://app.gumroad.com/dashboard"));
    case RevenueProvider::polar:
        return QUrl(QStringLiteral("https://polar.sh/dashboard"));
    }
    return QUrl();
}

QString RevenueWidget::title(RevenueMetric metric, RevenuePeriod period)
{
    using M = RevenueMetric;
    switch (metric) {
    case M::sales: return L(QStringLiteral("revenue.metric"), QStringLiteral("Sales after refunds"));
    case M::gross: return L(QStringLiteral("revenue.metric.gross"), QStringLiteral("Gross volume"));
    case M::previous: return Revenue::previousName(period);
    case M::payments: return L(QStringLiteral("revenue.metric.payments"), QStringLiteral("Payments"));
    case M::customers: return L(QStringLiteral("revenue.metric.customers"), QStringLiteral("New customers"));
    case M::balance: return L(QStringLiteral("revenue.metric.balance"), QStringLiteral("Available balance"));
    case M::pending: return L(QStringLiteral("revenue.metric.pending"), QStringLiteral("Pending balance"));
    case M::average: return L(QStringLiteral("revenue.metric.average"), QStringLiteral("Per day"));
    }
    return QString();
}

// The thresholds look at the absolute amount, so a negative balance shortens like a positive one.
// Example: 48730 is whole when tight, since it reaches 10000, and usual otherwise, as it is under
// 100000. 1234567.89 is compact when tight and whole otherwise.
QString RevenueWidget::money(const Decimal& amount, const QString& currency, bool tight)
{
    const Decimal m = amount.abs();
    const Decimal compactFrom = Decimal::fromInt(tight ? 1000000 : 10000000);
    const Decimal wholeFrom = Decimal::fromInt(tight ? 10000 : 100000);
    const Formatters::MoneyForm form = m >= compactFrom ? Formatters::MoneyForm::compact
                                       : m >= wholeFrom ? Formatters::MoneyForm::whole
                                                        : Formatters::MoneyForm::usual;
    return Formatters::money(amount.toString(), currency, form);
}

// Gives a figure for each chosen metric up to the limit. Missing data does not remove a figure; it
// gets the gap text and a note, so the places on the tile stay as chosen.
QList<RevenueFigure> RevenueWidget::figures(const RevenueReport& report, const RevenueChoice& choice, int limit)
{
    using namespace revenuewidget;
    using M = RevenueMetric;
    QList<RevenueFigure> out;
    const std::optional<QString> currency = choice.currency ? choice.currency : report.leadingCurrency();
    // Without a chosen or a leading currency there is nothing to name an amount in. The view turns
    // the empty list into its empty face.
    if (!currency || limit <= 0)
        return out;
    const RevenueSlice slice = report.current.byCurrency.value(*currency);
    // Decides whether the previous period is shown in gross or net. The first of sales and gross
    // in the whole list counts, even beyond the limit: gross, sales, previous shows the previous
    // gross. With neither in the list it is net.
    bool grossBasis = false;
    for (M m : choice.metrics)
        if (m == M::sales || m == M::gross) {
            grossBasis = m == M::gross;
            break;
        }
    const auto count = [](qint64 n) { return Formatters::number(0, true)->format(n); };
    for (M m : choice.metrics.mid(0, limit)) {
        RevenueFigure f;
        f.metric = m;
        f.title = title(m, report.period);
        switch (m) {
        case M::sales: f.label = L(QStringLiteral("revenue.metric.sales.short"), QStringLiteral("Sales")); f.symbol = QStringLiteral("banknote"); break;
        case M::gross: f.label = L(QStringLiteral("revenue.metric.gross.short"), QStringLiteral("Gross")); f.symbol = QStringLiteral("sum"); break;
        case M::previous: f.label = f.title; f.symbol = QStringLiteral("clock.arrow.circlepath"); break;
        case M::payments: f.label = f.title; f.symbol = QStringLiteral("creditcard"); break;
        case M::customers: f.label = f.title; f.symbol = QStringLiteral("person.2"); break;
        case M::balance: f.label = L(QStringLiteral("revenue.metric.balance.short"), QStringLiteral("Available")); f.symbol = QStringLiteral("building.columns"); break;
        case M::pending: f.label = L(QStringLiteral("revenue.metric.pending.short"), QStringLiteral("Pending")); f.symbol = QStringLiteral("hourglass"); break;
        case M::average: f.label = f.title; f.symbol = QStringLiteral("calendar"); break;
        }
        const auto amount = [&](const Decimal& x, const QString& code) {
            f.value = money(x, code, false);
            f.shortText = money(x, code, true);
        };
        const auto gap = [&](const std::optional<RevenueGap>& g, RevenueEndpoint e) {
            f.value = f.shortText = gapText(g);
            f.note = gapNote(g, e);
        };
        switch (m) {
        case M::sales:
            amount(slice.net, *currency);
            break;
        case M::gross:
            amount(slice.gross, *currency);
            break;
        case M::previous:
            if (report.previous) {
                const RevenueSlice before = report.previous->byCurrency.value(*currency);
                amount(grossBasis ? before.gross : before.net, *currency);
            } else {
                gap(report.previousGap, RevenueEndpoint::sales);
            }
            break;
        case M::payments:
            f.value = f.shortText = count(slice.payments);
            break;
        case M::customers:
            if (report.customers) {
                f.value = count(report.customers->count);
                // The plus goes on before shortText is copied, so both forms tell that the count
                // is a lower bound.
                if (!report.customers->complete) {
                    f.value += QLatin1Char('+');
                    f.note = L(QStringLiteral("revenue.gap.more"), QStringLiteral("There are more than the tile counts."));
                }
                f.shortText = f.value;
            } else {
                gap(report.customersGap, RevenueEndpoint::customers);
            }
            break;
        // Funds are held by currency. If the wanted one is absent, the largest amount is shown
        // under its own code: with EUR wanted and USD 50 and GBP -80 held, the figure is -80 in
        // GBP. With no funds at all it is the default amount in the wanted currency.
        case M::balance:
        case M::pending:
            if (report.balance) {
                const QMap<QString, Decimal>& funds = m == M::balance ? report.balance->available : report.balance->pending;
                QString code = *currency;
                Decimal value;
                if (funds.contains(code)) {
                    value = funds.value(code);
                } else if (!funds.isEmpty()) {
                    // The largest amount; among equal ones the code first in order (the map's).
                    auto best = funds.cbegin();
                    for (auto it = funds.cbegin(); it != funds.cend(); ++it)
                        if (it->abs() > best->abs())
                            best = it;
                    code = best.key();
                    value = best.value();
                }
                amount(value, code);
            } else {
                gap(report.balanceGap, RevenueEndpoint::balance);
            }
            break;
        // Divides the net sales whatever basis the previous period uses. max() keeps a report of
        // zero days from dividing by zero. The sample's 1248.50 over 30 days becomes 41.6166666667
        // before it is formatted.
        case M::average: {
            // Rounded to a fixed scale first, so a repeating quotient formats the same everywhere.
            const auto perDay = Decimal::divide(slice.net, std::max(1, report.days), 10);
            amount(perDay.value_or(zero()), *currency);
            break;
        }
        }
        f.link = choice.links.contains(m) ? choice.links.value(m) : page(choice.provider, m);
        out << f;
    }
    return out;
}

// The first text is the full sentence, the second the short form for small tiles. The offline text
// is brief enough to serve as both.
RevenueWidget::Words RevenueWidget::words(const RevenueError& error, RevenueProvider provider)
{
    using K = RevenueError::Kind;
    switch (error.kind) {
    case K::permission:
        return {L(QStringLiteral("revenue.permission"), QStringLiteral("The key has no read access to %@."), endpointName(error.endpoint)),
                L(QStringLiteral("revenue.short.access"), QStringLiteral("Access missing"))};
    case K::credentials:
        return {provider == RevenueProvider::stripe
                    ? L(QStringLiteral("revenue.key.rejected"), QStringLiteral("The key was not accepted. Check it in the widget settings."))
                    : L(QStringLiteral("revenue.auth"), QStringLiteral("Check the API key and its read access.")),
                L(QStringLiteral("revenue.short.key"), QStringLiteral("Check the key"))};
    case K::testKey:
        return {L(QStringLiteral("revenue.testkey"), QStringLiteral("This is a test mode key. Use a live key.")),
                L(QStringLiteral("revenue.short.testkey"), QStringLiteral("Test mode key"))};
    case K::offline: {
        const QString t = L(QStringLiteral("data.offline"), QStringLiteral("No connection"));
        return {t, t};
    }
    case K::unavailable:
    case K::invalidResponse:
        return {L(QStringLiteral("revenue.error"), QStringLiteral("The provider could not be updated.")),
                L(QStringLiteral("revenue.short.error"), QStringLiteral("No update"))};
    case K::rangeTooLarge:
        return {L(QStringLiteral("revenue.limit.period"), QStringLiteral("Too many payments to count for this period. Choose a shorter one.")),
                L(QStringLiteral("revenue.short.limit"), QStringLiteral("Too many payments"))};
    }
    return {};
}

namespace revenuewidget {

// Amounts stand as text so that they keep their exact decimals and pass through no binary
// fraction. A text that cannot be parsed becomes the default value without a warning.
Decimal number(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value_or(Decimal());
}

RevenueWindow one(const QString& code, const char* net, const char* gross, qint64 payments)
{
    RevenueWindow w;
    w.byCurrency.insert(code, RevenueSlice{number(net), number(gross), payments, payments});
    return w;
}

} // namespace revenuewidget

// Sample report for tiles that show no loaded data. The same period and currency give the same
// report at each call; the balance does not depend on the period.
RevenueReport RevenueWidget::example(RevenuePeriod period, const QString& currency)
{
    using namespace revenuewidget;
    struct Row {
        int days;
        const char *net, *gross;
        qint64 payments;
        const char *previousNet, *previousGross;
        qint64 previousPayments, customers;
    };
    // Indexed by the period's integer value. The rows must keep the order of RevenuePeriod, and a
    // new period needs a row here, or the lookup below reads past the end.
    static const Row rows[] = {
        {1, "312.40", "329.90", 14, "287.15", "301.05", 12, 9},
        {4, "1486.20", "1541.70", 61, "1392.75", "1440.25", 57, 38},
        {18, "5248.50", "5412.30", 214, "4871.90", "5036.40", 198, 131},
        {322, "48730.00", "50295.60", 1986, "39410.20", "40688.10", 1602, 1204},
        {30, "1248.50", "1296.40", 52, "1131.20", "1168.80", 47, 31},
    };
    const Row& r = rows[int(period)];
    RevenueReport report;
    report.period = period;
    report.days = r.days;
    report.current = one(currency, r.net, r.gross, r.payments);
    report.previous = one(currency, r.previousNet, r.previousGross, r.previousPayments);
    report.customers = RevenueCount{r.customers, true};
    RevenueBalance balance;
    balance.available.insert(currency, number("1820.75"));
    balance.pending.insert(currency, number("412.30"));
    report.balance = balance;
    report.asOf = QDateTime::fromSecsSinceEpoch(-62135596800LL, QTimeZone::utc()); // the distant past
    return report;
}

// Named states for pictures of the tile. A name that matches none of them ends in the missing key
// status.
RevenueStore::Status RevenueWidget::seeded(const QString& state, RevenuePeriod period)
{
    using namespace revenuewidget;
    using S = RevenueStore::Status;
    using K = RevenueError::Kind;
    if (state == QLatin1String("loading"))
        return S::of(S::Kind::loading);
    if (state == QLatin1String("key"))
        return S::failure(RevenueError::of(K::credentials));
    if (state == QLatin1String("permission"))
        return S::failure(RevenueError::permission(RevenueEndpoint::sales));
    if (state == QLatin1String("testkey"))
        return S::failure(RevenueError::of(K::testKey));
    if (state == QLatin1String("offline"))
        return S::failure(RevenueError::of(K::offline));
    if (state == QLatin1String("toomany"))
        return S::failure(RevenueError::of(K::rangeTooLarge));
    if (state == QLatin1String("error"))
        return S::failure(RevenueError::of(K::unavailable));
    if (state == QLatin1String("empty")) {
        RevenueReport empty;
        empty.period = period;
        empty.days = 1;
        empty.asOf = example(period, QStringLiteral("EUR")).asOf;
        return S::ofReport(empty);
    }
    if (state == QLatin1String("gaps")) {
        RevenueReport r = example(period, QStringLiteral("EUR"));
        // The optionals must be reset, as figures() looks at a gap reason just when its data is
        // absent. Sales and payments stay, so the tile can show gaps beside amounts.
        r.previous.reset();
        r.previousGap = RevenueGap::tooMany;
        r.customers.reset();
        r.customersGap = RevenueGap::permission;
        r.balance.reset();
        r.balanceGap = RevenueGap::permission;
        return S::ofReport(r);
    }
    if (state == QLatin1String("long")) {
        const QString eur = QStringLiteral("EUR");
        RevenueReport r = example(period, eur);
        // These amounts reach the shorter forms of money(): 1234567.89 is whole as value and
        // compact as shortText, 23456789.01 is compact in both, and -123456.78 is whole in both.
        // The count of 2000 is marked incomplete and gets a plus.
        r.current = one(eur, "1234567.89", "1298765.43", 123456);
        r.previous = one(eur, "987654.32", "999999.99", 98765);
        r.customers = RevenueCount{2000, false};
        RevenueBalance b;
        b.available.insert(eur, number("-123456.78"));
        b.pending.insert(eur, number("23456789.01"));
        r.balance = b;
        return S::ofReport(r);
    }
    return S::of(S::Kind::missingKey);
}

} // namespace qv
