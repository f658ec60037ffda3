#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// One coin's price in one currency.
struct CryptoQuote {
    double price = 0;
    std::optional<double> change24h; // percent, as reported
    QString currency;                // lower case, as asked
    QDateTime updated;
    bool operator==(const CryptoQuote&) const = default;

    // 0 fraction digits from 1000, 2 from 1, 4 from 0.01, else (and for NaN) 6.
    static int decimals(double price);
    // Any price in this quote's currency; "—" when it cannot be formatted.
    QString formatted(double price) const;
    // An answer's entry for a coin whose price was impossible: no reading,
    // never stored, so the last good quote stays.
    static CryptoQuote noReading(const QString& currency, const QDateTime& at);
    bool isReading() const;
};

// The shared source of coin prices and week histories, in memory only. No
// timer: tiles call the refreshes while shown, and the service asks a coin
// list at most once a minute and a history at most every 30 minutes (5 after
// a failure), never twice at once.
class CryptoService : public QObject {
    Q_OBJECT
public:
    using Quotes = QHash<QString, CryptoQuote>;
    using PriceFetch = std::function<QCoro::Task<std::optional<Quotes>>(QString idsParam, QString currency)>;
    using HistoryFetch = std::function<QCoro::Task<std::optional<QVector<double>>>(QString id, QString currency)>;

    // `origin` empty: the "quorvane.crypto.host" preference, read at each request.
    explicit CryptoService(QUrl origin = {}, QObject* parent = nullptr);
    static CryptoService& shared();

    const Quotes& quotes() const { return m_quotes; }
    const QSet<QString>& unreachable() const { return m_unreachable; }
    std::optional<CryptoQuote> quote(const QString& key) const;
    QVector<double> history(const QString& key) const { return m_history.value(key); }

    // "bitcoin|eur".
    static QString quoteKey(const QString& id, const QString& currency);
    // Lower case, without empty ids and repeats, sorted.
    static QStringList normalisedIds(const QStringList& ids);
    static QString requestKey(const QStringList& ids, const QString& currency);
    // Ids [a-z0-9][a-z0-9._-]* of at most 100 characters; currencies [a-z]{2,10}.
    static bool isValidId(const QString& id);
    static bool isValidCurrency(const QString& currency);

    void refreshIfStale(const QStringList& ids, const QString& currency, const QDateTime& now);
    void refreshHistoryIfStale(const QString& id, const QString& currency, const QDateTime& now);
    void apply(const Quotes& answer, const QStringList& requested, const QString& currency);

    static std::optional<Quotes> parse(const QByteArray& body, const QString& currency, const QDateTime& now);
    static std::optional<QVector<double>> parseHistory(const QByteArray& body, int points);
    static QUrl priceAddress(const QUrl& origin, const QString& idsParam, const QString& currency);
    static QUrl historyAddress(const QUrl& origin, const QString& id, const QString& currency);

    // For tests.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    int inFlightCount() const { return int(m_inFlight.size() + m_historyInFlight.size()); }

signals:
    void changed();

private:
    QUrl origin() const;
    QCoro::Task<std::optional<Quotes>> fetch(QString idsParam, QString currency);
    QCoro::Task<std::optional<QVector<double>>> fetchHistory(QString id, QString currency);
    QCoro::Task<> runPrices(QString key, QStringList ids, QString currency);
    QCoro::Task<> runHistory(QString key, QString id, QString currency, QDateTime now);
    void markUnreachable(const QStringList& ids, const QString& currency);

    QUrl m_origin;
    QNetworkAccessManager* m_manager = nullptr;
    std::function<QDateTime()> m_clock;
    Quotes m_quotes;
    QSet<QString> m_unreachable;
    QHash<QString, QVector<double>> m_history;
    QHash<QString, QDateTime> m_lastFetch;
    QSet<QString> m_inFlight;
    QHash<QString, QDateTime> m_lastHistory;
    QSet<QString> m_historyInFlight;
};

} // namespace qv
