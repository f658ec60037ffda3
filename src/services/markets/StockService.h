#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVector>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// One share's or index's quote of the current trading day.
struct StockQuote {
    QString symbol; // as the answer names it
    QString name;
    double price = 0;
    double previousClose = 0; // 0: none known (or an impossible one), so no change is shown
    QString currency;       // "USD" when the answer names none, empty when it names no code
    QVector<double> series; // the day's 15-minute closes, oldest first
    QDateTime updated;
    bool operator==(const StockQuote&) const = default;

    bool hasChange() const { return previousClose > 0; }
    // The day's closes kept at most; a longer series keeps its latest.
    static constexpr int maxSeries = 500;
};

// The shared source of stock quotes, in memory only. No timer: tiles call
// refreshIfStale and the service fetches a symbol at most once a minute
// (unless forced), never twice at once.
class StockService : public QObject {
    Q_OBJECT
public:
    // noReading: a chart whose price is impossible; the last good quote stays.
    enum class Outcome { failed, unknown, noReading, quoted };
    struct Answer {
        Outcome outcome = Outcome::failed;
        std::optional<StockQuote> quote;
    };

    // `origin` empty: the "quorvane.stocks.host" preference, read at each request.
    explicit StockService(QUrl origin = {}, QObject* parent = nullptr);
    static StockService& shared();

    // Trimmed and upper-cased; none when empty or longer than 12 characters as a reader counts them.
    static std::optional<QString> normalised(const QString& symbol);
    std::optional<StockQuote> quote(const QString& symbol) const;
    bool isUnknown(const QString& symbol) const;
    bool isUnreachable(const QString& symbol) const;
    // The last answer held no possible price and no good quote is kept.
    bool isNoReading(const QString& symbol) const;

    void refreshIfStale(const QString& symbol, const QDateTime& now, bool force);

    // None for an answer without a price (or not a chart at all).
    static std::optional<StockQuote> parse(const QByteArray& body, const QString& symbol, const QDateTime& now);
    // The chart address of a symbol as one encoded path segment; empty for "." and "..".
    static QUrl address(const QUrl& origin, const QString& symbol);
    // How a finished request counts: a 200 that is no JSON is a failure (a portal page), not an unknown symbol.
    static Answer judge(int status, bool transportError, const QByteArray& body, const QString& symbol, const QDateTime& now);

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    int inFlightCount() const { return int(m_inFlight.size()); }

signals:
    void changed();

private:
    QCoro::Task<Answer> fetch(QString symbol);
    QCoro::Task<> run(QString symbol);

    QUrl m_origin;
    QNetworkAccessManager* m_manager = nullptr;
    std::function<QDateTime()> m_clock;
    QHash<QString, StockQuote> m_quotes;
    QSet<QString> m_unknown;
    QSet<QString> m_unreachable;
    QSet<QString> m_noReading;
    QHash<QString, QDateTime> m_lastFetch;
    QSet<QString> m_inFlight;
};

} // namespace qv
