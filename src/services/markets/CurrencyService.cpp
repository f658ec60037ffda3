/*
 * Fetches reference rates for a base currency, checks the answer and keeps the latest record per
 * base in memory. refreshIfStale builds a key from the base and its sorted symbols, skips a key
 * that is in flight or fresh, and starts run, which awaits the fetch, drops rates that were not
 * requested and merges the rest by day. Requests are tracked per key but results per base, so
 * different symbol lists add to one record.
 */
#include "services/markets/CurrencyService.h"

#include "services/markets/MarketHosts.h"
#include "services/markets/MarketReadings.h"
#include "settings/Formatters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

namespace CurrencyParser {

// Keeps two outcomes apart for run: none for a malformed answer, and a record without rates for a
// well-formed one that holds nothing possible.
std::optional<ReferenceRates> parse(const QByteArray& body, const QString& expecting, const QDateTime& now)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue base = o.value(QLatin1String("base")), date = o.value(QLatin1String("date")),
                     rates = o.value(QLatin1String("rates"));
    if (!base.isString() || !date.isString() || !rates.isObject())
        return std::nullopt;
    // Every rate must be a number, as a strict decoder of the answer would ask.
    const QJsonObject table = rates.toObject();
    for (auto it = table.begin(); it != table.end(); ++it)
        if (!it.value().isDouble())
            return std::nullopt;
    ReferenceRates out;
    out.base = base.toString().toUpper();
    if (out.base != expecting.toUpper())
        return std::nullopt;
    const QString text = date.toString();
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The day written back must give the same text, so a looser spelling that still parses is
    // turned down.
    if (!day.isValid() || day.toString(QStringLiteral("yyyy-MM-dd")) != text)
        return std::nullopt;
    out.day = QDateTime(day, QTime(0, 0), QTimeZone::utc());
    out.fetched = now;
    // Rates of a day still to come are no reading, however plausible each one looks.
    if (!MarketReadings::isPossibleDay(day, now))
        return out;
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!code.match(it.key()).hasMatch())
            continue; // not a currency code this answer could have been asked for
        // An impossible number costs only its own entry, unlike the type check above, which turns
        // down the whole answer.
        if (const auto v = MarketReadings::value(it.value()))
            out.rates.insert(it.key(), *v);
    }
    return out;
}

QString format(double rate)
{
    const double a = std::fabs(rate);
    // The size without its sign picks the digits: 1234.5 gets 0, 149.25 gets 2, 1.0834 gets 4 and
    // 0.0042 gets 6.
    const int decimals = a >= 1000 ? 0 : a >= 100 ? 2 : a >= 0.01 ? 4 : 6;
    if (!std::isfinite(rate))
        return QString::number(rate);
    const QString text = Formatters::decimal(rate, decimals, true);
    return text.isEmpty() ? QString::number(rate) : text;
}

} // namespace CurrencyParser

CurrencyService::CurrencyService(QUrl origin, QObject* parent)
    : CurrencyRatesSource(parent)
    , m_origin(std::move(origin))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    connect(this, &CurrencyService::changed, this, &CurrencyRatesSource::ratesChanged);
}

CurrencyService& CurrencyService::shared()
{
    static CurrencyService* service = new CurrencyService(); // lives as long as the process
    return *service;
}

std::optional<ReferenceRates> CurrencyService::rates(const QString& base) const
{
    const auto it = m_latest.constFind(base.toUpper());
    return it == m_latest.constEnd() ? std::nullopt : std::optional<ReferenceRates>(*it);
}

std::optional<CurrencyRates> CurrencyService::latest(const QString& base) const
{
    const auto found = rates(base);
    if (!found)
        return std::nullopt;
    // The day is stored as midnight UTC, so its date must be read in UTC; a zone to the west would
    // give the day before.
    CurrencyRates out{found->base, found->day.toUTC().date(), {}};
    for (auto r = found->rates.cbegin(); r != found->rates.cend(); ++r)
        out.rates.insert(r.key(), r.value());
    return out;
}

QStringList CurrencyService::normalised(const QString& base, const QStringList& symbols)
{
    const QString b = base.toUpper();
    QStringList out;
    for (const QString& s : symbols) {
        const QString u = s.toUpper();
        if (!u.isEmpty() && u != b)
            out << u;
    }
    // Sorting makes the request key independent of the caller's order: base eur with usd, GBP and
    // EUR gives "EUR|GBP,USD".
    std::sort(out.begin(), out.end());
    return out;
}

QString CurrencyService::requestKey(const QString& base, const QStringList& normalisedSymbols)
{
    return base.toUpper() + u'|' + normalisedSymbols.join(u',');
}

QUrl CurrencyService::address(const QUrl& origin, const QString& base, const QStringList& normalisedSymbols)
{
    return WeatherFetch::address(origin, QStringLiteral("/v1/latest"),
                                 {{QStringLiteral("base"), base.toUpper()}, {QStringLiteral("symbols"), normalisedSymbols.join(u',')}});
}

void CurrencyService::refreshIfStale(const QString& base, const QStringList& symbols, const QDateTime& now, bool force)
{
    const QString b = base.toUpper();
    const QStringList list = normalised(b, symbols);
    if (b.isEmpty() || list.isEmpty())
        return;
    const QString key = requestKey(b, list);
    // Tested before force, so even a forced call starts no second request for a key in flight.
    if (m_inFlight.contains(key))
        return;
    if (!force) {
        // A mark later than now also counts as fresh.
        if (const auto it = m_lastFetch.constFind(key); it != m_lastFetch.constEnd() && it->secsTo(now) < 3600)
            return;
    }
    // Set before the call, since run starts at once and may finish without suspending; a key
    // inserted after that would block later requests.
    m_lastFetch.insert(key, now);
    m_inFlight.insert(key);
    run(key, b, list, now);
}

QCoro::Task<> CurrencyService::run(QString key, QString base, QStringList symbols, QDateTime now)
{
    QPointer<CurrencyService> self(this);
    Fetch fetcher = m_fetch ? m_fetch : Fetch([this](QString b, QStringList s) { return fetch(std::move(b), std::move(s)); });
    std::optional<ReferenceRates> result = co_await fetcher(base, symbols);
    if (!self)
        co_return;
    // Only what was asked for is kept: an answer of thousands of rates stays small.
    if (result)
        for (auto r = result->rates.begin(); r != result->rates.end();)
            r = symbols.contains(r.key()) ? std::next(r) : result->rates.erase(r);
    m_inFlight.remove(key);
    // Readers lay out again on each signal: a failure or answer that changes nothing sends none.
    if (result && result->rates.isEmpty()) {
        // Answered, but nothing possible: the last good rates stay, tried again like a failure.
        qCInfo(lcCurrency) << "currency: the answer for" << base << "holds no possible rate";
        // Backdating by 3420 seconds leaves 3600 - 3420 = 180: a request made at 12:00 is marked
        // 11:03 and may be repeated from 12:03.
        m_lastFetch.insert(key, now.addSecs(-3420));
        if (m_failed.remove(base))
            emit changed();
        co_return;
    }
    if (!result) {
        m_lastFetch.insert(key, now.addSecs(-3420));
        // A base with stored rates is not marked as failed, so its older rates stay in use. A
        // repeated failure sends no further signal.
        if (!m_latest.contains(base) && !m_failed.contains(base)) {
            m_failed.insert(base);
            emit changed();
        }
        co_return;
    }
    bool moved = m_failed.remove(base);
    // Copied, because the merge below may edit the stored record in place.
    const std::optional<ReferenceRates> before = m_latest.contains(base) ? std::optional(m_latest.value(base)) : std::nullopt;
    const auto it = m_latest.find(base);
    // Two symbol lists of one base can bring rates for the same day. These are joined, so an
    // answer with JPY adds to stored USD and GBP instead of replacing them.
    if (it != m_latest.end() && it->day == result->day) {
        for (auto r = result->rates.begin(); r != result->rates.end(); ++r)
            it->rates.insert(r.key(), r.value());
        it->fetched = std::max(it->fetched, result->fetched);
    } else if (it == m_latest.end() || it->day <= result->day) {
        // Equal days were handled above, so this is a new base or a later day, and the whole
        // record is replaced: Monday's USD and GBP give way to a Tuesday answer with JPY alone. An
        // older day changes nothing.
        m_latest.insert(base, *result);
    }
    qCInfo(lcCurrency) << "currency:" << result->rates.size() << "rate(s) for" << base;
    const auto after = m_latest.constFind(base);
    // The comparison includes fetched, so a later stamp counts as a change even when the rates are
    // equal.
    moved = moved || !before || after == m_latest.cend() || !(*before == *after);
    if (moved)
        emit changed();
}

QCoro::Task<std::optional<ReferenceRates>> CurrencyService::fetch(QString base, QStringList symbols)
{
    if (!m_manager)
        m_manager = makeMarketManager(this);
    const QUrl origin = m_origin.isEmpty() ? MarketHosts::origin(MarketHosts::Host::currency) : m_origin;
    const QUrl url = address(origin, base, symbols);
    if (!url.isValid() || url.isEmpty())
        co_return std::nullopt;
    const WeatherReply reply = co_await marketGet(m_manager, url, 12000, WeatherFetch::SmallCap);
    if (reply.error) {
        if (*reply.error == WxFetchError::badStatus)
            qCInfo(lcCurrency) << "currency: HTTP" << reply.status;
        else
            qCInfo(lcCurrency) << "currency:" << reply.detail;
        co_return std::nullopt;
    }
    // The clock is read after the reply, so the fetched stamp and the test for a day still to come
    // both use the arrival time.
    co_return CurrencyParser::parse(reply.body, base, m_clock());
}

} // namespace qv
