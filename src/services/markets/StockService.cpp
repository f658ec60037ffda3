/*
 * Fetches stock quotes and remembers, per symbol, the last good one or why there is none.
 * refreshIfStale decides whether a request may start and launches run, which awaits fetch; fetch
 * hands the reply to judge, and judge uses readChart to turn it into an Answer. run then files
 * that answer and signals the change. The hashes and sets are keyed by the normalised symbol, so
 * the public lookups normalise first. No lock guards them: calls belong on the service's own
 * thread.
 */
#include "services/markets/StockService.h"

#include "services/markets/MarketHosts.h"
#include "services/markets/MarketReadings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <cmath>

namespace qv {

// The clock can be replaced through setClock. fetch reads it once the reply is in, so a quote's
// `updated` is the time of arrival and not of the request.
StockService::StockService(QUrl origin, QObject* parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

StockService& StockService::shared()
{
    static StockService* service = new StockService(); // lives as long as the process
    return *service;
}

std::optional<QString> StockService::normalised(const QString& symbol)
{
    const QString s = symbol.trimmed().toUpper();
    if (s.isEmpty())
        return std::nullopt;
    // Counted after the upper-casing, which can lengthen a text: "ß" becomes "SS" and counts as
    // two.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    // Each boundary found closes one character: "AAPL" stops at 1, 2, 3 and 4, then gives -1 with
    // a count of 4. A thirteenth character ends the loop early.
    while (graphemes.toNextBoundary() != -1)
        if (++count > 12)
            return std::nullopt;
    return s;
}

std::optional<StockQuote> StockService::quote(const QString& symbol) const
{
    const auto key = normalised(symbol);
    if (!key)
        return std::nullopt;
    const auto it = m_quotes.constFind(*key);
    return it == m_quotes.constEnd() ? std::nullopt : std::optional<StockQuote>(*it);
}

bool StockService::isUnknown(const QString& symbol) const
{
    const auto key = normalised(symbol);
    return key && m_unknown.contains(*key);
}

bool StockService::isUnreachable(const QString& symbol) const
{
    const auto key = normalised(symbol);
    return key && m_unreachable.contains(*key);
}

bool StockService::isNoReading(const QString& symbol) const
{
    const auto key = normalised(symbol);
    return key && m_noReading.contains(*key);
}

void StockService::refreshIfStale(const QString& symbol, const QDateTime& now, bool force)
{
    const auto key = normalised(symbol);
    // This test comes before `force` is looked at, so a forced refresh does not start a second
    // request beside a running one either.
    if (!key || m_inFlight.contains(*key))
        return;
    // The age runs from the start of the last request, whatever came of it, so a failed symbol
    // waits as well. At 59 seconds nothing happens, at 60 a new request goes out.
    if (!force)
        if (const auto it = m_lastFetch.constFind(*key); it != m_lastFetch.constEnd() && it->secsTo(now) < 60)
            return;
    m_lastFetch.insert(*key, now);
    // Marked before run is called: a QCoro task starts at once, and fetch can answer without
    // suspending when there is no address. Marked afterwards, the symbol would stay in flight and
    // block later refreshes.
    m_inFlight.insert(*key);
    run(*key);
}

// The symbol is taken by value because the coroutine outlives the caller's string; a reference
// could dangle after the await.
QCoro::Task<> StockService::run(QString symbol)
{
    // The service may be destroyed while the request is out, so no member is touched after the
    // await until this pointer has been tested.
    QPointer<StockService> self(this);
    const Answer answer = co_await fetch(symbol);
    if (!self)
        co_return;
    m_inFlight.remove(symbol);
    // Tiles lay out again on each signal: an answer that changes nothing (the
    // same failure, the same quote) sends none.
    bool changed = false;
    switch (answer.outcome) {
    case Outcome::failed:
        // With a quote kept, a failed refresh leaves no mark and the older quote goes on being
        // shown.
        if (!m_quotes.contains(symbol) && !m_unreachable.contains(symbol)) {
            m_unreachable.insert(symbol);
            changed = true;
        }
        break;
    case Outcome::unknown:
        if (!m_unknown.contains(symbol)) {
            m_unknown.insert(symbol);
            changed = true;
        }
        qCInfo(lcStocks) << "stocks:" << symbol << "is not a known symbol";
        break;
    case Outcome::noReading:
        // A chart came back, so the symbol is both reachable and known. remove() stands left of ||
        // because the other order would skip it once `changed` is true and leave the mark in
        // place.
        changed = m_unreachable.remove(symbol) || changed;
        changed = m_unknown.remove(symbol) || changed;
        if (!m_quotes.contains(symbol) && !m_noReading.contains(symbol)) {
            m_noReading.insert(symbol);
            changed = true;
        }
        qCInfo(lcStocks) << "stocks: the answer for" << symbol << "holds no possible price";
        break;
    case Outcome::quoted: {
        const auto stored = m_quotes.constFind(symbol);
        if (stored == m_quotes.cend() || !(*stored == *answer.quote)) {
            m_quotes.insert(symbol, *answer.quote);
            changed = true;
        }
        // A good quote clears the marks of earlier answers, so the symbol no longer counts as
        // unknown, unreachable or without a reading.
        changed = m_unknown.remove(symbol) || changed;
        changed = m_unreachable.remove(symbol) || changed;
        changed = m_noReading.remove(symbol) || changed;
        qCInfo(lcStocks) << "stocks:" << symbol << "at" << answer.quote->price;
        break;
    }
    }
    // Sent last, so a slot that asks for the quote or the marks finds them settled. `this->` is
    // needed because the local bool hides the signal's name.
    if (changed)
        emit this->changed();
}

namespace {

// What one chart answer holds.
enum class ChartRead { notChart, noReading, quote };

QString stockText(const QJsonObject& o, const char* key, const QString& fallback)
{
    const QString text = MarketReadings::text(o.value(QLatin1String(key)));
    return text.isEmpty() ? fallback : text;
}

// Walks chart, result[0] and meta, and writes to `q` only once a price has been accepted; with any
// result but quote, `q` is untouched.
ChartRead readChart(const QByteArray& body, const QString& symbol, const QDateTime& now, StockQuote& q)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return ChartRead::notChart;
    const QJsonValue chart = doc.object().value(QLatin1String("chart"));
    if (!chart.isObject())
        return ChartRead::notChart;
    const QJsonValue results = chart.toObject().value(QLatin1String("result"));
    if (!results.isArray() || results.toArray().isEmpty() || !results.toArray().first().isObject())
        return ChartRead::notChart;
    const QJsonObject result = results.toArray().first().toObject();
    const QJsonValue metaValue = result.value(QLatin1String("meta"));
    if (!metaValue.isObject())
        return ChartRead::notChart;
    const QJsonObject meta = metaValue.toObject();
    // A missing price field means this is no quote chart, while a field that holds 0 or null gives
    // noReading below. judge treats the two differently.
    if (!meta.contains(QLatin1String("regularMarketPrice")))
        return ChartRead::notChart;
    const QJsonValue priceValue = meta.value(QLatin1String("regularMarketPrice"));
    const auto price = MarketReadings::value(priceValue);
    if (!price)
        return ChartRead::noReading;
    q.price = *price;
    // A previous close of 0 (or none) shows no change rather than an invented one.
    q.previousClose = MarketReadings::value(meta.value(QLatin1String("chartPreviousClose")))
                          .value_or(MarketReadings::value(meta.value(QLatin1String("previousClose"))).value_or(0));
    const QJsonValue indicators = result.value(QLatin1String("indicators"));
    if (indicators.isObject()) {
        const QJsonValue quotes = indicators.toObject().value(QLatin1String("quote"));
        if (quotes.isArray() && !quotes.toArray().isEmpty() && quotes.toArray().first().isObject()) {
            const QJsonValue close = quotes.toArray().first().toObject().value(QLatin1String("close"));
            if (close.isArray()) {
                const QJsonArray closes = close.toArray();
                // Only the latest closes are drawn: the reading stays bounded whatever the answer holds.
                for (qsizetype i = std::max<qsizetype>(0, closes.size() - StockQuote::maxSeries); i < closes.size(); ++i) {
                    // Gaps before the first good close are left out, as there is nothing to
                    // repeat: null, 5, null, 7 becomes 5, 5, 7.
                    if (const auto n = MarketReadings::value(closes.at(i)))
                        q.series << *n;
                    else if (!q.series.isEmpty())
                        q.series << q.series.last(); // a gap (or an impossible close) repeats the value before it
                }
            }
        }
    }
    // normalised limits characters as a reader counts them, and one of those can hold many code
    // units, so the length is capped here again.
    const QString shown = symbol.left(64);
    // The short name wins, then the long name, then the symbol that was asked for.
    q.name = stockText(meta, "shortName", stockText(meta, "longName", shown));
    q.symbol = stockText(meta, "symbol", shown).left(32);
    const QJsonValue currency = meta.value(QLatin1String("currency"));
    if (!currency.isString()) {
        q.currency = QStringLiteral("USD");
    } else {
        // Only a three-letter code names a currency; anything else shows the bare number.
        const QString code = currency.toString().toUpper();
        static const QRegularExpression iso(QStringLiteral("^[A-Z]{3}$"));
        // "eur" becomes "EUR"; "EURO" leaves the currency empty.
        q.currency = iso.match(code).hasMatch() ? code : QString();
    }
    q.updated = now;
    return ChartRead::quote;
}

} // namespace

std::optional<StockQuote> StockService::parse(const QByteArray& body, const QString& symbol, const QDateTime& now)
{
    StockQuote q;
    if (readChart(body, symbol, now, q) != ChartRead::quote)
        return std::nullopt;
    return q;
}

QUrl StockService::address(const QUrl& origin, const QString& symbol)
{
    const auto segment = pathSegment(symbol);
    if (!segment || origin.isEmpty())
        return QUrl();
    QUrl url = WeatherFetch::address(origin, QString(), {{QStringLiteral("range"), QStringLiteral("1d")}, {QStringLiteral("interval"), QStringLiteral("15m")}});
    // The segment is already percent-encoded. The default mode of setPath would encode its % signs
    // again, turning %5E into %255E.
    url.setPath(QStringLiteral("/v8/finance/chart/") + QString::fromLatin1(*segment), QUrl::StrictMode);
    return url;
}

StockService::Answer StockService::judge(int status, bool transportError, const QByteArray& body, const QString& symbol,
                                         const QDateTime& now)
{
    if (transportError)
        return {Outcome::failed, std::nullopt};
    // Tested before the general status check, which would count a 404 as a failure instead of an
    // unknown symbol.
    if (status == 404)
        return {Outcome::unknown, std::nullopt};
    if (status != 200)
        return {Outcome::failed, std::nullopt};
    // readChart reports notChart both for a body that is no JSON and for JSON of another shape.
    // Parsing here first keeps them apart: the former has failed, the latter ends as unknown.
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return {Outcome::failed, std::nullopt};
    StockQuote q;
    switch (readChart(body, symbol, now, q)) {
    case ChartRead::quote:
        return {Outcome::quoted, std::move(q)};
    case ChartRead::noReading:
        return {Outcome::noReading, std::nullopt};
    case ChartRead::notChart:
        break;
    }
    return {Outcome::unknown, std::nullopt};
}

QCoro::Task<StockService::Answer> StockService::fetch(QString symbol)
{
    if (!m_manager)
        m_manager = makeMarketManager(this);
    const QUrl url = address(m_origin.isEmpty() ? MarketHosts::origin(MarketHosts::Host::stocks) : m_origin, symbol);
    // "." and ".." name no symbol: nothing is sent.
    if (!url.isValid() || url.isEmpty())
        co_return Answer{Outcome::failed, std::nullopt};
    // Named before the await: GCC 12 mishandles temporaries in co_await operands.
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Mozilla/5.0 (X11; Linux x86_64)")});
    const WeatherReply reply = co_await marketGet(m_manager, url, 15000, 1024 * 1024, headers);
    // A bad status is let through because judge needs the number to tell a 404 from other
    // failures.
    if (reply.error && *reply.error != WxFetchError::badStatus) {
        qCWarning(lcStocks) << "stock fetch failed:" << reply.detail;
        co_return Answer{Outcome::failed, std::nullopt};
    }
    co_return judge(reply.status, false, reply.body, symbol, m_clock());
}

} // namespace qv
