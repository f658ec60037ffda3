/*
 * Fetches coin prices and week-long histories, checks the JSON and keeps the results in memory. A
 * refresh call normalises its input, stops when the same request is running or recent, and
 * otherwise starts a coroutine that fetches, parses and stores. Prices go through apply, which
 * merges an answer into the stored quotes and the unreachable set, while runHistory stores
 * histories itself. Both paths share one network manager and announce a difference through
 * changed. Results are kept per coin and currency, but price requests are tracked per whole id
 * list.
 */
#include "services/markets/CryptoService.h"

#include "services/markets/MarketHosts.h"
#include "services/markets/MarketReadings.h"
#include "settings/Formatters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

int CryptoQuote::decimals(double price)
{
    // The limits are tested from the largest down. NaN fails each comparison and falls through to
    // the last return, as does a negative value.
    if (price >= 1000)
        return 0;
    if (price >= 1)
        return 2;
    if (price >= 0.01)
        return 4;
    return 6;
}

QString CryptoQuote::formatted(double value) const
{
    if (!std::isfinite(value))
        return QStringLiteral("\u2014");
    const auto f = Formatters::currency(currency.toUpper(), decimals(value));
    const QString text = f ? f->format(value) : QString();
    return text.isEmpty() ? QStringLiteral("\u2014") : text;
}

CryptoQuote CryptoQuote::noReading(const QString& currency, const QDateTime& at)
{
    return CryptoQuote{std::numeric_limits<double>::quiet_NaN(), std::nullopt, currency, at};
}

bool CryptoQuote::isReading() const
{
    return MarketReadings::value(price).has_value();
}

CryptoService::CryptoService(QUrl origin, QObject* parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

CryptoService& CryptoService::shared()
{
    static CryptoService* service = new CryptoService(); // lives as long as the process
    return *service;
}

std::optional<CryptoQuote> CryptoService::quote(const QString& key) const
{
    const auto it = m_quotes.constFind(key);
    return it == m_quotes.constEnd() ? std::nullopt : std::optional<CryptoQuote>(*it);
}

QString CryptoService::quoteKey(const QString& id, const QString& currency)
{
    return id.toLower() + u'|' + currency.toLower();
}

QStringList CryptoService::normalisedIds(const QStringList& ids)
{
    QStringList out;
    for (const QString& id : ids) {
        const QString l = id.toLower();
        if (!l.isEmpty() && !out.contains(l))
            out << l;
    }
    // Sorting lets the same coins in another order give the same request key: Ethereum, bitcoin
    // and an empty id with EUR become "bitcoin,ethereum|eur".
    std::sort(out.begin(), out.end());
    return out;
}

QString CryptoService::requestKey(const QStringList& ids, const QString& currency)
{
    return normalisedIds(ids).join(u',') + u'|' + currency.toLower();
}

bool CryptoService::isValidId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,99}$"));
    return pattern.match(id).hasMatch();
}

bool CryptoService::isValidCurrency(const QString& currency)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,10}$"));
    return pattern.match(currency).hasMatch();
}

QUrl CryptoService::origin() const
{
    return m_origin.isEmpty() ? MarketHosts::origin(MarketHosts::Host::crypto) : m_origin;
}

void CryptoService::markUnreachable(const QStringList& ids, const QString& currency)
{
    bool changed = false;
    for (const QString& id : ids) {
        const QString key = quoteKey(id, currency);
        if (!m_quotes.contains(key) && !m_unreachable.contains(key)) {
            m_unreachable.insert(key);
            changed = true;
        }
    }
    // The local flag hides the signal of the same name, hence the explicit this.
    if (changed)
        emit this->changed();
}

void CryptoService::refreshIfStale(const QStringList& ids, const QString& currency, const QDateTime& now)
{
    const QStringList all = normalisedIds(ids);
    if (all.isEmpty())
        return;
    const QString cur = currency.toLower();
    // An id or currency that cannot be a path or query value is never asked for.
    QStringList valid, invalid;
    // A bad currency sends every id to the invalid list. The split keeps the sorted order, so the
    // key built below has the same form as one from requestKey.
    for (const QString& id : all)
        (isValidId(id) && isValidCurrency(cur) ? valid : invalid) << id;
    // Done before the early return, so that a list without one valid id still gets its marks.
    markUnreachable(invalid, cur);
    if (valid.isEmpty())
        return;
    const QString key = valid.join(u',') + u'|' + cur;
    if (m_inFlight.contains(key))
        return;
    if (const auto it = m_lastFetch.constFind(key); it != m_lastFetch.constEnd() && now < it->addSecs(60))
        return;
    // Both marks must be set before the call: the coroutine runs at once and can finish without
    // suspending when fetch finds no usable address. Inserting the key afterwards would leave it
    // in flight for good and block that list. A failed fetch keeps its time mark, so it too waits
    // out the 60 seconds.
    m_lastFetch.insert(key, now);
    m_inFlight.insert(key);
    runPrices(key, valid, cur);
}

QCoro::Task<> CryptoService::runPrices(QString key, QStringList ids, QString currency)
{
    // Turns null if the service is destroyed during the wait; the members below must not be
    // touched then.
    QPointer<CryptoService> self(this);
    const std::optional<Quotes> answer = co_await fetch(ids.join(u','), currency);
    if (!self)
        co_return;
    m_inFlight.remove(key);
    // A failed fetch becomes an empty answer: apply then marks the ids that have no stored quote
    // and leaves the others as they are.
    apply(answer.value_or(Quotes()), ids, currency);
}

void CryptoService::apply(const Quotes& answer, const QStringList& requested, const QString& currency)
{
    Quotes quotes = m_quotes;
    QSet<QString> unreachable = m_unreachable;
    for (const QString& id : requested) {
        const QString key = quoteKey(id, currency);
        const auto it = answer.constFind(id.toLower());
        if (it != answer.constEnd() && !it->isReading()) {
            // Answered, but impossibly: no reading, and no "No connection" either.
            unreachable.remove(key);
        } else if (it != answer.constEnd()) {
            const auto stored = quotes.constFind(key);
            // An older entry does not replace a newer one: a quote stamped 12:05 survives an
            // answer stamped 12:04, while an equal stamp is overwritten.
            if (stored == quotes.constEnd() || !(it->updated < stored->updated))
                quotes.insert(key, *it);
            unreachable.remove(key);
        } else if (!quotes.contains(key)) {
            // Missing from the answer, with no earlier quote to show. Where a quote is stored, it
            // stays and the coin is not marked.
            unreachable.insert(key);
        }
    }
    // Equality covers the updated time, so a later answer with the same price still counts as a
    // change.
    const bool changed = quotes != m_quotes || unreachable != m_unreachable;
    m_quotes = std::move(quotes);
    m_unreachable = std::move(unreachable);
    if (changed)
        emit this->changed();
}

void CryptoService::refreshHistoryIfStale(const QString& id, const QString& currency, const QDateTime& now)
{
    const QString i = id.toLower(), cur = currency.toLower();
    if (i.isEmpty() || !isValidId(i) || !isValidCurrency(cur))
        return;
    const QString key = quoteKey(i, cur);
    if (m_historyInFlight.contains(key))
        return;
    if (const auto it = m_lastHistory.constFind(key); it != m_lastHistory.constEnd() && now < it->addSecs(1800))
        return;
    m_lastHistory.insert(key, now);
    m_historyInFlight.insert(key);
    runHistory(key, i, cur, now);
}

QCoro::Task<> CryptoService::runHistory(QString key, QString id, QString currency, QDateTime now)
{
    QPointer<CryptoService> self(this);
    const std::optional<QVector<double>> values = co_await fetchHistory(id, currency);
    if (!self)
        co_return;
    m_historyInFlight.remove(key);
    if (values && values->size() >= 2) {
        // A key without history reads as an empty list, which differs from the two or more values
        // here, so a first result is stored.
        if (m_history.value(key) != *values) {
            m_history.insert(key, *values);
            emit changed();
        }
    } else {
        // Moves the mark back so that 1800 - 1500 = 300 seconds remain: a request made at 12:00 is
        // marked 11:35 and may be repeated from 12:05. The stored history stays.
        m_lastHistory.insert(key, now.addSecs(-1500));
    }
}

// Expects one object per coin, such as {"bitcoin": {"eur": 43000, "eur_24h_change": 1.2}}. An
// unreadable body gives none, while an object without usable coins gives an empty table.
std::optional<CryptoService::Quotes> CryptoService::parse(const QByteArray& body, const QString& currency, const QDateTime& now)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QString cur = currency.toLower();
    Quotes out;
    const QJsonObject top = doc.object();
    for (auto it = top.begin(); it != top.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject coin = it.value().toObject();
        if (!coin.contains(cur))
            continue;
        const auto price = MarketReadings::value(coin.value(cur));
        if (!price) {
            // Kept as an entry so that apply can tell an impossible price from a missing coin.
            out.insert(it.key(), CryptoQuote::noReading(cur, now));
            continue;
        }
        out.insert(it.key(), CryptoQuote{*price, MarketReadings::changePercent(coin.value(cur + QStringLiteral("_24h_change"))), cur, now});
    }
    return out;
}

std::optional<QVector<double>> CryptoService::parseHistory(const QByteArray& body, int points)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue prices = doc.object().value(QLatin1String("prices"));
    if (!prices.isArray())
        return std::nullopt;
    QVector<double> values;
    for (const QJsonValue& entry : prices.toArray()) {
        // A row that is not an array rejects the whole body, whereas a short row or an impossible
        // value is only skipped.
        if (!entry.isArray())
            return std::nullopt;
        const QJsonArray pair = entry.toArray();
        if (pair.size() < 2)
            continue;
        if (const auto v = MarketReadings::value(pair.at(1)))
            values << *v;
    }
    const qsizetype n = values.size();
    if (n < 2)
        return std::nullopt;
    // Picks evenly spaced positions and keeps the first and last value. With 169 values and 56
    // points the step is 168 / 55, about 3.05, so the positions run 0, 3, 6 and so on up to 168.
    // Asking for more than one point keeps the divisor above zero; with one or fewer the full list
    // is returned.
    if (points > 1 && points < n) {
        const double step = double(n - 1) / double(points - 1);
        QVector<double> thinned;
        thinned.reserve(points);
        for (int i = 0; i < points; ++i)
            thinned << values[std::min<qsizetype>(qsizetype(std::round(step * i)), n - 1)];
        return thinned;
    }
    return values;
}

QUrl CryptoService::priceAddress(const QUrl& origin, const QString& idsParam, const QString& currency)
{
    return WeatherFetch::address(origin, QStringLiteral("/api/v3/simple/price"),
                                 {{QStringLiteral("ids"), idsParam},
                                  {QStringLiteral("vs_currencies"), currency},
                                  {QStringLiteral("include_24hr_change"), QStringLiteral("true")}});
}

QUrl CryptoService::historyAddress(const QUrl& origin, const QString& id, const QString& currency)
{
    const auto segment = pathSegment(id);
    if (!segment || origin.isEmpty())
        return QUrl();
    QUrl url = WeatherFetch::address(origin, QString(), {{QStringLiteral("vs_currency"), currency}, {QStringLiteral("days"), QStringLiteral("7")}});
    // The segment is already percent-encoded. StrictMode keeps it as it is, where the default mode
    // would encode each percent sign again.
    url.setPath(QStringLiteral("/api/v3/coins/") + QString::fromLatin1(*segment) + QStringLiteral("/market_chart"), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<CryptoService::Quotes>> CryptoService::fetch(QString idsParam, QString currency)
{
    if (!m_manager)
        m_manager = makeMarketManager(this);
    const QUrl url = priceAddress(origin(), idsParam, currency);
    if (!url.isValid() || url.isEmpty())
        co_return std::nullopt;
    const WeatherReply reply = co_await marketGet(m_manager, url, 15000, WeatherFetch::SmallCap);
    if (reply.error) {
        if (*reply.error != WxFetchError::badStatus)
            qCWarning(lcCrypto) << "crypto fetch failed:" << reply.detail;
        co_return std::nullopt;
    }
    // Stamped once the reply is in, not with the time the refresh was asked for.
    co_return parse(reply.body, currency, m_clock());
}

QCoro::Task<std::optional<QVector<double>>> CryptoService::fetchHistory(QString id, QString currency)
{
    if (!m_manager)
        m_manager = makeMarketManager(this);
    const QUrl url = historyAddress(origin(), id, currency);
    if (!url.isValid() || url.isEmpty())
        co_return std::nullopt;
    const WeatherReply reply = co_await marketGet(m_manager, url, 15000, 999999);
    if (reply.error) {
        if (*reply.error != WxFetchError::badStatus && *reply.error != WxFetchError::tooLarge)
            qCWarning(lcCrypto) << "crypto history failed:" << reply.detail;
        co_return std::nullopt;
    }
    co_return parseHistory(reply.body, 56);
}

} // namespace qv
