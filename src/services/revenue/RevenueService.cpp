/*
 * Turns paged JSON answers from the sales providers into totals per currency and builds one report
 * from them, with optional customer counts and balance. The token overload of report checks the
 * key, binds it to the transport and hands over to the caching overload, which calls sales,
 * customers and balance with a page fetcher bound to an endpoint. These decode through Reader,
 * whose ok flag has to be tested before decoded values are used, since its readers return
 * placeholders after a failure. Amounts go through money into Decimal and are added with overflow
 * checks. Failure and cancellation travel back as RevenueOutcome values.
 */
#include "services/revenue/RevenueService.h"

#include "settings/Formatters.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace qv::RevenueService {

namespace revenuedecode {

using Json = nlohmann::json;
using K = RevenueError::Kind;

// Strict reading of a provider's JSON: a missing, null or mistyped required
// member fails the whole answer. A member is found by its snake-case name or
// by the camel-case name of its field.
struct Reader {
    // Starts true and is only ever cleared, so a single test after a batch of reads covers the
    // whole batch.
    bool ok = true;

    // Drops each underscore and raises the letter after it: "amount_captured" becomes
    // "amountCaptured".
    static QString camel(const char* snake)
    {
        QString out;
        bool up = false;
        for (const char* c = snake; *c; ++c) {
            if (*c == '_') {
                up = true;
                continue;
            }
            out += up ? QChar(QLatin1Char(*c)).toUpper() : QChar(QLatin1Char(*c));
            up = false;
        }
        return out;
    }
    // Returns null for an absent or null member and leaves ok alone, so the caller decides whether
    // absence matters; a parent that is no object clears ok. The camel-case name is tried only
    // when the snake-case one is absent, not when it is present but null. The pointer refers into
    // the parsed document and must not outlive it.
    const Json* find(const Json& object, const char* name)
    {
        if (!object.is_object()) {
            ok = false;
            return nullptr;
        }
        auto it = object.find(name);
        if (it == object.end())
            it = object.find(camel(name).toStdString());
        if (it == object.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    const Json* need(const Json& object, const char* name)
    {
        const Json* v = find(object, name);
        if (!v)
            ok = false;
        return v;
    }
    // A required member as `as` reads it (nullopt for the wrong type): a missing one fails the answer too.
    template <class As>
    auto required(const Json& object, const char* name, As as)
    {
        const Json* v = need(object, name);
        // as(object) is used only for its type and never runs; it gives an empty optional when the
        // member is missing. The caller then gets a default value such as 0 or an empty string,
        // which means nothing until ok has been checked.
        const auto got = v ? as(*v) : decltype(as(object))();
        if (!got)
            ok = false;
        return got.value_or(typename decltype(got)::value_type());
    }
    // An optional member: absent is nullopt, the wrong type fails the answer.
    template <class As>
    auto ifPresent(const Json& object, const char* name, As as) -> decltype(as(object))
    {
        const Json* v = find(object, name);
        if (!v)
            return std::nullopt;
        const auto got = as(*v);
        if (!got)
            ok = false;
        // A wrong type also comes back as nullopt, so the result alone does not tell it from an
        // absent member; ok does.
        return got;
    }
    // A required object or array; an empty one stands in when it is not there.
    const Json& nested(const Json& parent, const char* name, bool (Json::*is)() const noexcept, const Json& empty)
    {
        const Json* v = need(parent, name);
        if (!v || !(v->*is)()) {
            ok = false;
            return empty;
        }
        return *v;
    }

    static std::optional<QString> asText(const Json& v)
    {
        return v.is_string() ? std::optional(QString::fromStdString(v.get<std::string>())) : std::nullopt;
    }
    // The unsigned case comes first because is_number_integer is also true for unsigned numbers,
    // and a value above the qint64 maximum would wrap to a negative amount. Floating-point numbers
    // are refused even when whole: 12 is read, 12.0 is not.
    static std::optional<qint64> integer(const Json& v)
    {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return qint64(u);
        }
        if (v.is_number_integer())
            return qint64(v.get<std::int64_t>());
        return std::nullopt;
    }
    static std::optional<bool> asBoolean(const Json& v) { return v.is_boolean() ? std::optional(v.get<bool>()) : std::nullopt; }

    QString text(const Json& object, const char* name) { return required(object, name, asText); }
    qint64 int64(const Json& object, const char* name) { return required(object, name, integer); }
    std::optional<qint64> optionalInt64(const Json& object, const char* name) { return ifPresent(object, name, integer); }
    bool boolean(const Json& object, const char* name) { return required(object, name, asBoolean); }
    std::optional<bool> optionalBoolean(const Json& object, const char* name) { return ifPresent(object, name, asBoolean); }
    QDateTime when(const Json& object, const char* name)
    {
        // A missing text arrives here as an empty string, which date refuses, so both a missing
        // and a malformed time clear ok.
        const QDateTime d = date(text(object, name));
        if (!d.isValid())
            ok = false;
        return d;
    }
    const Json& list(const Json& object, const char* name)
    {
        static const Json empty = Json::array();
        return nested(object, name, &Json::is_array, empty);
    }
    const Json& object(const Json& parent, const char* name)
    {
        static const Json empty = Json::object();
        return nested(parent, name, &Json::is_object, empty);
    }
};

std::optional<Json> parse(const QByteArray& body)
{
    // The last argument turns exceptions off; a syntax error then yields a discarded value, tested
    // below, instead of a throw inside a coroutine.
    Json j = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

RevenueError invalid()
{
    return RevenueError::of(K::invalidResponse);
}

// One page fetched and read; a body that is no JSON object is an invalid answer.
QCoro::Task<RevenueOutcome<Json>> fetchJson(PageFetch fetch, RevenueQuery query)
{
    // Both parameters are taken by value, so they live in the coroutine frame and stay valid while
    // the fetch is suspended.
    const RevenueOutcome<QByteArray> got = co_await fetch(std::move(query));
    if (!got)
        co_return RevenueOutcome<Json>::from(got);
    auto json = parse(*got.value);
    if (!json)
        co_return RevenueOutcome<Json>::fail(invalid());
    co_return RevenueOutcome<Json>::ok(std::move(*json));
}

// A window's slice of a currency with amounts and counts added; false on overflow.
bool addTo(RevenueWindow& window, const QString& code, const Decimal& gross, const std::optional<Decimal>& net, bool payment)
{
    // Works on a copy and writes it back at the end, so an overflow halfway leaves the window as
    // it was. A currency not met before starts from a zero slice.
    RevenueSlice slice = window.byCurrency.value(code);
    const auto g = Decimal::add(slice.gross, gross);
    if (!g)
        return false;
    slice.gross = *g;
    if (payment && __builtin_add_overflow(slice.payments, qint64(1), &slice.payments))
        return false;
    // No net means the payment counts towards gross and payments but not as a sale. A disputed
    // charge of 5000 adds 5000 to gross and 1 to payments, while net and sales stay put.
    if (net) {
        const auto n = Decimal::add(slice.net, *net);
        if (!n || __builtin_add_overflow(slice.sales, qint64(1), &slice.sales))
            return false;
        slice.net = *n;
    }
    window.byCurrency.insert(code, slice);
    return true;
}

// Whole Unix seconds, the form the created filters take; a fraction of a second is lost.
QString seconds(const QDateTime& d)
{
    return QString::number(d.toSecsSinceEpoch());
}

QString isoSeconds(const QDateTime& d)
{
    // The Z is written as a plain letter, so the time must be converted to UTC first: 00:30 at
    // +02:00 on 1 May becomes 22:30:00Z on 30 April.
    return d.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

} // namespace revenuedecode

// Tells how many digits of a minor-unit amount lie behind the decimal point. Stripe has its own
// rules for some currencies, so these are tried before the general table: 500 in JPY is 500 yen,
// while 500 in ISK is 5.00. For the other providers the general table decides alone.
int fractionDigits(const QString& code, RevenueProvider provider)
{
    static const QSet<QString> zero = {"BIF", "CLP", "DJF", "GNF", "JPY", "KMF", "KRW", "MGA", "PYG", "RWF", "VND", "VUV", "XAF", "XOF", "XPF"};
    if (provider == RevenueProvider::stripe) {
        if (zero.contains(code))
            return 0;
        if (code == QLatin1String("ISK") || code == QLatin1String("UGX"))
            return 2;
    }
    return Formatters::currencyDigits(code);
}

std::optional<Money> money(qint64 minorUnits, const QString& currency, RevenueProvider provider)
{
    // Upper-cased before the check and before use as a map key, so "usd" and "USD" end up in one
    // slice.
    const QString code = currency.toUpper();
    if (!Formatters::isCurrencyCode(code))
        return std::nullopt;
    return Money{code, Decimal::of(minorUnits, fractionDigits(code, provider))};
}

// Returns an invalid QDateTime for text it does not accept. The pattern insists on Z or a numeric
// offset because Qt reads a text without one as local time, which would move orders between
// windows depending on the machine.
QDateTime date(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!shape.match(text).hasMatch())
        return QDateTime();
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The pattern checks digits, not the calendar, so month 13 passes it and is caught here.
    return d.isValid() ? d.toUTC() : QDateTime();
}

// Yields one window more than there are cuts, oldest first: window 0 begins at since, window i at
// cut i-1. The range includes since and excludes until. Reading stops at the provider's last page
// or after the given number of pages; in the latter case the windows not fully covered are
// returned with complete set to false, which is a success and not an error, so callers must look
// at the flag.
QCoro::Task<RevenueOutcome<QList<RevenueWindow>>> sales(RevenueProvider provider, QDateTime since, std::optional<QDateTime> until,
                                                        QList<QDateTime> cuts, int pages, PageFetch fetch, QPointer<RevenueCancel> cancel)
{
    using namespace revenuedecode;
    using Out = RevenueOutcome<QList<RevenueWindow>>;
    // The completeness check at the end takes cut i-1 as the start of window i, which holds only
    // for ascending cuts.
    std::stable_sort(cuts.begin(), cuts.end());
    QList<RevenueWindow> windows(cuts.size() + 1);
    // The number of cuts at or before a time is its window's index. With a single cut at 1 March
    // 00:00, an order of 28 February goes to window 0 and one at exactly the cut goes to window 1.
    // A payment without a time goes to the last, newest window.
    const auto windowOf = [&](const std::optional<QDateTime>& when) {
        if (!when)
            return int(windows.size()) - 1;
        return int(std::count_if(cuts.cbegin(), cuts.cend(), [&](const QDateTime& c) { return c <= *when; }));
    };

    // This answer is a single net figure without orders or pages, so since, until, the cuts and
    // the page limit have no effect here.
    if (provider == RevenueProvider::gumroad) {
        const RevenueQuery none;
        const auto answer = co_await fetchJson(fetch, none);
        if (!answer)
            co_return Out::from(answer);
        const auto& json = answer.value;
        Reader r;
        const bool success = r.boolean(*json, "success");
        const qint64 cents = r.int64(*json, "net_cents");
        const QString currency = r.text(*json, "currency");
        if (!r.ok || !success)
            co_return Out::fail(invalid());
        const auto m = money(cents, currency, provider);
        if (!m)
            co_return Out::fail(invalid());
        // Gross and payments stay zero because the answer has neither. The sales count is a fixed
        // 1, however many orders lie behind the amount.
        windows.last().byCurrency.insert(m->code, RevenueSlice{m->amount, Decimal(), 0, 1});
        co_return Out::ok(windows);
    }

    // A page count of zero or less still reads one page.
    const int limit = std::max(1, pages);
    QSet<QString> seen;
    std::optional<QDateTime> oldest;
    // Turns false once a page with successors ends in an undated charge; it then stays false, and
    // oldest no longer proves how far back the reading got.
    bool trusted = true;
    std::optional<QString> cursor;
    for (int page = 1;; ++page) {
        // Asked before each page, so a cancelled read starts no further request. A cancel object
        // that is null or already destroyed counts as not cancelled.
        if (cancel && cancel->isCancelled())
            co_return Out::stop();
        RevenueQuery query;
        switch (provider) {
        case RevenueProvider::stripe:
            query.insert(QStringLiteral("limit"), QStringLiteral("100"));
            query.insert(QStringLiteral("created[gte]"), seconds(since));
            if (until)
                query.insert(QStringLiteral("created[lt]"), seconds(*until));
            if (cursor)
                query.insert(QStringLiteral("starting_after"), *cursor);
            break;
        // This query carries no dates, so since and until are applied to the decoded orders
        // further down.
        case RevenueProvider::lemon:
            query.insert(QStringLiteral("page[number]"), QString::number(page));
            query.insert(QStringLiteral("page[size]"), QStringLiteral("50"));
            break;
        case RevenueProvider::polar:
            query.insert(QStringLiteral("page"), QString::number(page));
            query.insert(QStringLiteral("limit"), QStringLiteral("100"));
            // Newest first is what allows the loop to stop at the first page that ends before
            // since.
            query.insert(QStringLiteral("sorting"), QStringLiteral("-created_at"));
            query.insert(QStringLiteral("created_after"), isoSeconds(since));
            if (until)
                query.insert(QStringLiteral("created_before"), isoSeconds(*until));
            break;
        case RevenueProvider::gumroad:
            break;
        }
        const auto answer = co_await fetchJson(fetch, query);
        if (!answer)
            co_return Out::from(answer);
        const auto& json = answer.value;
        Reader r;
        bool done = false;

        if (provider == RevenueProvider::stripe) {
            struct Charge {
                QString id, currency;
                qint64 captured = 0, refunded = 0;
                bool paid = false, isCaptured = false, live = false, disputed = false;
                std::optional<qint64> created;
            };
            // The whole page is decoded before a charge is counted, so placeholders from a bad
            // member never reach the sums.
            QList<Charge> charges;
            for (const Json& c : r.list(*json, "data"))
                charges << Charge{r.text(c, "id"), r.text(c, "currency"), r.int64(c, "amount_captured"), r.int64(c, "amount_refunded"),
                                  r.boolean(c, "paid"), r.boolean(c, "captured"), r.boolean(c, "livemode"), r.boolean(c, "disputed"),
                                  r.optionalInt64(c, "created")};
            const bool hasMore = r.boolean(*json, "has_more");
            if (!r.ok)
                co_return Out::fail(invalid());
            for (const Charge& c : charges) {
                // Test-mode, unpaid and uncaptured charges are left out. The set of ids spans the
                // pages, so a charge repeated on a later page is counted once.
                if (!c.live || !c.paid || !c.isCaptured || seen.contains(c.id))
                    continue;
                seen.insert(c.id);
                if (!c.disputed && (c.captured < 0 || c.refunded < 0))
                    co_return Out::fail(invalid());
                const auto gross = money(c.captured, c.currency, provider);
                if (!gross)
                    co_return Out::fail(invalid());
                std::optional<Decimal> net;
                if (!c.disputed) {
                    // 5000 captured and 1500 refunded leave 3500 net. A refund above the captured
                    // amount gives 0 instead of a negative sale, and a fully refunded charge still
                    // counts as a sale with net 0.
                    const auto n = money(std::max<qint64>(0, c.captured - c.refunded), c.currency, provider);
                    if (!n)
                        co_return Out::fail(invalid());
                    net = n->amount;
                }
                const std::optional<QDateTime> when = c.created ? std::optional(QDateTime::fromSecsSinceEpoch(*c.created, QTimeZone::utc())) : std::nullopt;
                if (!addTo(windows[windowOf(when)], gross->code, gross->amount, net, true))
                    co_return Out::fail(invalid());
            }
            // The last charge on the page is taken as the oldest one read so far, whether or not
            // it was counted. If it has no time but ends the list, nothing is lost, since the
            // windows are then complete anyway.
            if (!charges.isEmpty()) {
                if (charges.last().created)
                    oldest = QDateTime::fromSecsSinceEpoch(*charges.last().created, QTimeZone::utc());
                else if (hasMore)
                    trusted = false;
            }
            if (!hasMore)
                done = true;
            else if (charges.isEmpty() || (cursor && charges.last().id == *cursor))
                co_return Out::fail(invalid());
            else
                cursor = charges.last().id;
        } else {
            struct Order {
                QString id, currency, status;
                QDateTime created;
                qint64 total = 0;
                std::optional<qint64> refunded;
                std::optional<bool> test;
                bool paid = true;
            };
            QList<Order> orders;
            int last = 1;
            if (provider == RevenueProvider::lemon) {
                for (const Json& resource : r.list(*json, "data")) {
                    Order o;
                    o.id = r.text(resource, "id");
                    const Json& a = r.object(resource, "attributes");
                    o.created = r.when(a, "created_at");
                    o.currency = r.text(a, "currency");
                    o.total = r.int64(a, "total");
                    o.refunded = r.optionalInt64(a, "refunded_amount");
                    o.status = r.text(a, "status");
                    o.test = r.optionalBoolean(a, "test_mode");
                    // Read for its type alone: a non-boolean value fails the page, but the value
                    // is not kept. The order's paid flag therefore stays true here, and the status
                    // list below decides.
                    r.optionalBoolean(a, "paid");
                    orders << o;
                }
                const Json& pageInfo = r.object(r.object(*json, "meta"), "page");
                const qint64 current = r.int64(pageInfo, "current_page");
                // Clamped before narrowing to int, so a huge page count cannot wrap to a negative
                // one and end the loop early. A count of 0, as for an empty list, ends it after
                // the first page.
                last = int(std::clamp<qint64>(r.int64(pageInfo, "last_page"), 0, std::numeric_limits<int>::max()));
                // The answer must name the page that was asked for; otherwise a repeated page
                // could pass for the next one.
                if (!r.ok || current != page)
                    co_return Out::fail(invalid());
            } else {
                for (const Json& item : r.list(*json, "items")) {
                    Order o;
                    o.id = r.text(item, "id");
                    o.created = r.when(item, "created_at");
                    o.currency = r.text(item, "currency");
                    o.total = r.int64(item, "total_amount");
                    o.refunded = r.int64(item, "refunded_amount");
                    o.paid = r.boolean(item, "paid");
                    o.status = r.text(item, "status");
                    orders << o;
                }
                last = int(std::clamp<qint64>(r.int64(r.object(*json, "pagination"), "max_page"), 0, std::numeric_limits<int>::max()));
                if (!r.ok)
                    co_return Out::fail(invalid());
            }
            for (const Order& o : orders) {
                if (o.created < since || !o.paid || seen.contains(o.id))
                    continue;
                seen.insert(o.id);
                // The id is already noted at this point, so a repeat of an order past the end is
                // skipped by the test above.
                if (until && o.created >= *until)
                    continue;
                const bool refundedFully = o.status == QLatin1String("refunded");
                if (provider == RevenueProvider::lemon) {
                    // A missing test flag is not equal to false, so the order is skipped just like
                    // a test order.
                    if (o.test != std::optional<bool>(false))
                        continue;
                    static const QStringList accepted = {"paid", "partial_refund", "partially_refunded", "refunded"};
                    if (!accepted.contains(o.status))
                        continue;
                    // A partial refund without its amount would count the full total as net, so
                    // the answer is refused instead.
                    if (o.status != QLatin1String("paid") && !refundedFully && !o.refunded)
                        co_return Out::fail(invalid());
                }
                if (!refundedFully && (o.total < 0 || o.refunded.value_or(0) < 0))
                    co_return Out::fail(invalid());
                const auto gross = money(o.total, o.currency, provider);
                if (!gross)
                    co_return Out::fail(invalid());
                std::optional<Decimal> net;
                if (!refundedFully) {
                    // The refund is capped at the total: 2000 with 2500 refunded gives 0, not
                    // -500. Fully refunded orders do not come here; they add to gross and payments
                    // but not to net or sales.
                    const auto n = money(o.total - std::min(o.refunded.value_or(0), o.total), o.currency, provider);
                    if (!n)
                        co_return Out::fail(invalid());
                    net = n->amount;
                }
                if (!addTo(windows[windowOf(o.created)], gross->code, gross->amount, net, true))
                    co_return Out::fail(invalid());
            }
            if (!orders.isEmpty())
                oldest = orders.last().created;
            // Stops at the last page, or once the page's last order lies before since. The second
            // test relies on orders coming newest first.
            if (page >= last || (!orders.isEmpty() && orders.last().created < since))
                done = true;
        }

        // Tested before the page limit, so a list that ends exactly on the last permitted page is
        // still returned as complete.
        if (done)
            co_return Out::ok(windows);
        if (page >= limit) {
            // The limit was reached with pages left, so a window counts as complete only if
            // reading got back to its start. With since 1 January, a cut at 1 February and the
            // oldest order read on 20 January, window 1 is complete and window 0 is not.
            for (int i = 0; i < windows.size(); ++i) {
                const QDateTime start = i == 0 ? since : cuts.at(i - 1);
                if (!trusted || !oldest || *oldest > start)
                    windows[i].complete = false;
            }
            co_return Out::ok(windows);
        }
    }
}

// Counts distinct live customers created from since up to but not including until. When the page
// limit ends the reading, the count so far comes back with complete set to false and is a lower
// bound.
QCoro::Task<RevenueOutcome<RevenueCount>> customers(QDateTime since, std::optional<QDateTime> until, int pages, PageFetch fetch,
                                                    QPointer<RevenueCancel> cancel)
{
    using namespace revenuedecode;
    using Out = RevenueOutcome<RevenueCount>;
    const int limit = std::max(1, pages);
    QSet<QString> seen;
    std::optional<QString> cursor;
    for (int page = 1;; ++page) {
        if (cancel && cancel->isCancelled())
            co_return Out::stop();
        RevenueQuery query;
        query.insert(QStringLiteral("limit"), QStringLiteral("100"));
        query.insert(QStringLiteral("created[gte]"), seconds(since));
        if (until)
            query.insert(QStringLiteral("created[lt]"), seconds(*until));
        if (cursor)
            query.insert(QStringLiteral("starting_after"), *cursor);
        const auto answer = co_await fetchJson(fetch, query);
        if (!answer)
            co_return Out::from(answer);
        const auto& json = answer.value;
        Reader r;
        QStringList ids;
        for (const Json& c : r.list(*json, "data")) {
            const QString id = r.text(c, "id");
            if (r.boolean(c, "livemode"))
                seen.insert(id);
            // Test-mode ids are kept too, because the cursor must be the last id of the page
            // whether or not that customer was counted.
            ids << id;
        }
        const bool hasMore = r.boolean(*json, "has_more");
        if (!r.ok)
            co_return Out::fail(invalid());
        // The order of these checks matters: a finished list wins over the page limit, and an
        // answer that cannot advance fails even on the last permitted page.
        if (!hasMore)
            co_return Out::ok(RevenueCount{qint64(seen.size()), true});
        if (ids.isEmpty() || (cursor && ids.last() == *cursor))
            co_return Out::fail(invalid());
        if (page >= limit)
            co_return Out::ok(RevenueCount{qint64(seen.size()), false});
        cursor = ids.last();
    }
}

QCoro::Task<RevenueOutcome<RevenueBalance>> balance(PageFetch fetch)
{
    using namespace revenuedecode;
    using Out = RevenueOutcome<RevenueBalance>;
    const RevenueQuery none;
    const auto answer = co_await fetchJson(fetch, none);
    if (!answer)
        co_return Out::from(answer);
    const auto& json = answer.value;
    Reader r;
    struct Funds {
        qint64 amount;
        QString currency;
    };
    const auto read = [&r](const Json& list) {
        QList<Funds> out;
        for (const Json& f : list)
            out << Funds{r.int64(f, "amount"), r.text(f, "currency")};
        return out;
    };
    const QList<Funds> available = read(r.list(*json, "available"));
    const QList<Funds> pending = read(r.list(*json, "pending"));
    const bool live = r.boolean(*json, "livemode");
    if (!r.ok)
        co_return Out::fail(invalid());
    RevenueBalance out;
    // A test-mode answer yields an empty balance and counts as a success, after its members have
    // passed the same checks as a live one.
    if (!live)
        co_return Out::ok(out);
    // A currency may occur more than once in a list, so its amounts are added up. False means a
    // bad currency code or an overflow, and the partly filled maps are then dropped.
    const auto fold = [](const QList<Funds>& funds, QMap<QString, Decimal>& into) {
        for (const Funds& f : funds) {
            const auto m = money(f.amount, f.currency, RevenueProvider::stripe);
            if (!m)
                return false;
            const auto sum = Decimal::add(into.value(m->code), m->amount);
            if (!sum)
                return false;
            into.insert(m->code, *sum);
        }
        return true;
    };
    if (!fold(available, out.available) || !fold(pending, out.pending))
        co_return Out::fail(invalid());
    co_return Out::ok(out);
}

namespace revenuereport {

// Part of a cache key. Absolute seconds make the key change when a window moves, for example at
// midnight, so yesterday's entry is not taken for today's.
QString stamp(const std::optional<QDateTime>& d)
{
    return d ? QString::number(d->toSecsSinceEpoch()) : QStringLiteral("now");
}

// A figure's read failed: the gap it leaves, or none when the report fails.
std::optional<RevenueGap> gapFor(const RevenueError& e)
{
    using K = RevenueError::Kind;
    // A gap leaves the rest of the report standing, with one figure missing. A key problem or an
    // oversized range falls to the default and ends the whole report.
    switch (e.kind) {
    case K::permission:
        return RevenueGap::permission;
    case K::offline:
    case K::unavailable:
    case K::invalidResponse:
        return RevenueGap::unavailable;
    default:
        return std::nullopt;
    }
}

} // namespace revenuereport

// Refuses a malformed or Stripe test key before a request is made. The transport pointer is kept
// in the fetch callable, so it must stay valid until the report has finished.
QCoro::Task<RevenueOutcome<RevenueReport>> report(Ask ask, QString token, RevenueCache* cache, RevenueTransport* transport,
                                                  QPointer<RevenueCancel> cancel)
{
    using Out = RevenueOutcome<RevenueReport>;
    if (Revenue::malformedKey(token))
        co_return Out::fail(RevenueError::of(RevenueError::Kind::credentials));
    if (ask.provider == RevenueProvider::stripe && Revenue::stripeTestKey(token))
        co_return Out::fail(RevenueError::of(RevenueError::Kind::testKey));
    // Copied out first, because ask is moved into the inner call below while the fetch callable
    // still needs the provider.
    const RevenueProvider provider = ask.provider;
    RevenueFetch fetch = [provider, token, transport, cancel](RevenueEndpoint endpoint, RevenueQuery query) {
        return transport->data(provider, endpoint, std::move(query), token, cancel);
    };
    auto task = report(std::move(ask), cache, std::move(fetch), cancel);
    co_return co_await std::move(task);
}

// Sales are essential: if they fail or are cut short, there is no report. Customers and balance
// are extras that may leave a gap instead. The cache pointer is used without a test and must not
// be null.
QCoro::Task<RevenueOutcome<RevenueReport>> report(Ask ask, RevenueCache* cache, RevenueFetch fetch, QPointer<RevenueCancel> cancel)
{
    using namespace revenuereport;
    using Out = RevenueOutcome<RevenueReport>;
    using K = RevenueError::Kind;
    using P = RevenueProvider;
    const P provider = ask.provider;
    // This provider's single figure has no choice of period, so the report is labelled with days30
    // whatever was asked.
    const RevenuePeriod period = provider == P::gumroad ? RevenuePeriod::days30 : ask.period;
    // Requests a provider cannot serve are dropped without an error: Stripe keeps all three,
    // Gumroad none, the others just the previous period. Asking for 7 there leaves 1.
    RevenueWants wants;
    if (provider == P::stripe)
        wants = ask.wants;
    else if (provider != P::gumroad)
        wants.raw = ask.wants.raw & RevenueWants::previous;
    const RevenueRange range = Revenue::range(period, ask.now, ask.calendar);
    // Scope and provider lead the key, so equal windows of different scopes or providers do not
    // share an entry.
    const QString prefix = ask.scope + Revenue::raw(provider) + QLatin1Char('|');
    const QDateTime now = ask.now;
    // Binds an endpoint to the fetch callable, so that sales, customers and balance need to know
    // nothing of endpoints. It captures by value and may outlive this scope.
    const auto on = [fetch](RevenueEndpoint endpoint) -> PageFetch {
        return [fetch, endpoint](RevenueQuery query) { return fetch(endpoint, std::move(query)); };
    };
    const PageFetch salesFetch = on(RevenueEndpoint::sales);

    RevenueReport out;
    out.period = period;
    out.days = range.days;
    out.asOf = now;

    // One cached or fetched sales window.
    const auto span = [&](const QString& key, double life, QDateTime since, std::optional<QDateTime> until, int pages)
        -> QCoro::Task<RevenueOutcome<RevenueWindow>> {
        // This lambda is a coroutine that captures by reference and takes its key by reference, so
        // a call must be awaited while report's locals and the key are still alive.
        if (const auto hit = cache->value<RevenueWindow>(key, life, now))
            co_return RevenueOutcome<RevenueWindow>::ok(*hit);
        const QList<QDateTime> noCuts;
        const auto got = co_await sales(provider, since, until, noCuts, pages, salesFetch, cancel);
        if (!got)
            co_return RevenueOutcome<RevenueWindow>::from(got);
        // Stored after success only, so a failed read is tried again next time. Windows cut short
        // by the page limit are stored too, flag included.
        cache->store(key, got.value->first(), now);
        co_return RevenueOutcome<RevenueWindow>::ok(got.value->first());
    };

    // Splits the period at the start of today. With a start on the 1st and today the 15th, the
    // 15th onwards is read apart from the 1st to the 14th, so the closed part can be cached for
    // longer. If the period does not start before today, one read covers it.
    const QDateTime todayStart = std::max(range.today, range.start);
    const bool earlier = range.start < range.today;
    if (provider == P::gumroad) {
        const QString key = prefix + QStringLiteral("sales|30");
        const std::optional<QDateTime> open;
        const auto got = co_await span(key, 600, range.start, open, 20);
        if (!got)
            co_return Out::from(got);
        out.current = *got.value;
    } else if (provider == P::lemon) {
        // The provider cannot be asked for a date range, so both periods come from one pass over
        // the orders, divided by a cut at range.start, instead of reading the same pages twice.
        const bool previous = wants.has(RevenueWants::previous);
        const QDateTime since = previous ? range.previousStart : range.start;
        // Without the previous period the last part stays empty, which keeps a one-window list
        // from being found under the key of a two-window list.
        const QString key = prefix + QStringLiteral("sales|") + stamp(since) + QLatin1Char('|') + (previous ? stamp(range.start) : QString());
        QList<RevenueWindow> windows;
        if (const auto hit = cache->value<QList<RevenueWindow>>(key, 600, now)) {
            windows = *hit;
        } else {
            const QList<QDateTime> cuts = previous ? QList<QDateTime>{range.start} : QList<QDateTime>{};
            const std::optional<QDateTime> open;
            const auto got = co_await sales(provider, since, open, cuts, 20, salesFetch, cancel);
            if (!got)
                co_return Out::from(got);
            windows = *got.value;
            cache->store(key, windows, now);
        }
        out.current = windows.last();
        // The first window is the previous period only if a cut was made; otherwise first and last
        // are the same window.
        if (previous) {
            if (windows.first().complete)
                out.previous = windows.first();
            else
                out.previousGap = RevenueGap::tooMany;
        }
    } else {
        const QString todayKey = prefix + QStringLiteral("sales|") + stamp(todayStart) + QStringLiteral("|now");
        const std::optional<QDateTime> open;
        const auto today = co_await span(todayKey, 600, todayStart, open, 60);
        if (!today)
            co_return Out::from(today);
        out.current = *today.value;
        if (earlier) {
            // Today's part alone already exceeds the page limit, so the earlier part is not
            // requested.
            if (!today.value->complete)
                co_return Out::fail(RevenueError::of(K::rangeTooLarge));
            const QString beforeKey = prefix + QStringLiteral("sales|") + stamp(range.start) + QLatin1Char('|') + stamp(range.today);
            const std::optional<QDateTime> end = range.today;
            // This range is closed, so its entry is given a life 36 times that of the open one:
            // 21600 against 600.
            const auto before = co_await span(beforeKey, 21600, range.start, end, 60);
            if (!before)
                co_return Out::from(before);
            const auto sum = RevenueWindow::sum(*today.value, *before.value);
            if (!sum)
                co_return Out::fail(RevenueError::of(K::invalidResponse));
            out.current = *sum;
        }
        // Tested before the previous period is read, so a report that must fail costs no more
        // pages.
        if (!out.current.complete)
            co_return Out::fail(RevenueError::of(K::rangeTooLarge));
        if (wants.has(RevenueWants::previous)) {
            const QString previousKey = prefix + QStringLiteral("sales|") + stamp(range.previousStart) + QLatin1Char('|') + stamp(range.start);
            const std::optional<QDateTime> end = range.start;
            // A failed read here ends the report, unlike customers and balance; only a window cut
            // short by the page limit becomes a gap.
            const auto previous = co_await span(previousKey, 21600, range.previousStart, end, 60);
            if (!previous)
                co_return Out::from(previous);
            if (previous.value->complete)
                out.previous = *previous.value;
            else
                out.previousGap = RevenueGap::tooMany;
        }
    }
    // Covers the branches that have not tested the flag themselves, above all the one that divides
    // a single pass by a cut.
    if (!out.current.complete)
        co_return Out::fail(RevenueError::of(K::rangeTooLarge));

    // The bit survives the filter above for Stripe alone, which fits the Stripe query that
    // customers builds.
    if (wants.has(RevenueWants::customers)) {
        const PageFetch customerFetch = on(RevenueEndpoint::customers);
        const auto count = [&](const QString& key, double life, QDateTime since, std::optional<QDateTime> until)
            -> QCoro::Task<RevenueOutcome<RevenueCount>> {
            if (const auto hit = cache->value<RevenueCount>(key, life, now))
                co_return RevenueOutcome<RevenueCount>::ok(*hit);
            const auto got = co_await customers(since, until, 20, customerFetch, cancel);
            if (got)
                cache->store(key, *got.value, now);
            co_return got;
        };
        const QString todayKey = prefix + QStringLiteral("customers|") + stamp(todayStart) + QStringLiteral("|now");
        const std::optional<QDateTime> open;
        auto got = co_await count(todayKey, 600, todayStart, open);
        if (got && earlier) {
            const QString beforeKey = prefix + QStringLiteral("customers|") + stamp(range.start) + QLatin1Char('|') + stamp(range.today);
            const std::optional<QDateTime> end = range.today;
            const auto before = co_await count(beforeKey, 21600, range.start, end);
            // The two ranges meet at range.today without overlapping, so a customer falls into one
            // of them and the counts can be added. The sum is complete only if both parts are.
            if (before)
                got.value = RevenueCount{got.value->count + before.value->count, got.value->complete && before.value->complete};
            else
                got = before;
        }
        // A cancelled read is neither a figure nor a gap, so it is dealt with before got.error is
        // dereferenced.
        if (got.cancelled)
            co_return Out::stop();
        if (got.value) {
            out.customers = got.value;
        } else if (const auto gap = gapFor(*got.error)) {
            out.customersGap = gap;
        } else {
            co_return Out::fail(*got.error);
        }
    }

    if (wants.has(RevenueWants::balance)) {
        const QString key = prefix + QStringLiteral("balance");
        RevenueOutcome<RevenueBalance> got;
        if (const auto hit = cache->value<RevenueBalance>(key, 600, now)) {
            got = RevenueOutcome<RevenueBalance>::ok(*hit);
        } else {
            const PageFetch balanceFetch = on(RevenueEndpoint::balance);
            // A single request without pages, and balance takes no cancel object, so a
            // cancellation can only show in the outcome of the fetch itself.
            got = co_await balance(balanceFetch);
            if (got)
                cache->store(key, *got.value, now);
        }
        if (got.cancelled)
            co_return Out::stop();
        if (got.value) {
            out.balance = got.value;
        } else if (const auto gap = gapFor(*got.error)) {
            out.balanceGap = gap;
        } else {
            co_return Out::fail(*got.error);
        }
    }
    co_return Out::ok(out);
}

} // namespace qv::RevenueService
