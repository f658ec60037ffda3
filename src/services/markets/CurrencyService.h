#pragma once

#include "services/currency/CurrencyRatesSource.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// The reference rates of one base currency: units of each target for one unit of the base.
// (Named apart from the converter's CurrencyRates, the plainer record it reads.)
struct ReferenceRates {
    QString base;               // upper case, as the answer names it
    QMap<QString, double> rates; // only possible rates; none: the answer held no possible reading
    QDateTime day;              // 00:00 UTC of the day the rates are valid for
    QDateTime fetched;
    bool operator==(const ReferenceRates&) const = default;
};

namespace CurrencyParser {
// One answer checked: the expected base, every rate a number and a canonical
// "yyyy-MM-dd" date; none otherwise. An answer dated after today, or without
// one possible rate, is no reading: its record holds no rates.
std::optional<ReferenceRates> parse(const QByteArray& body, const QString& expecting, const QDateTime& now);
// A rate for display: 0 fraction digits from 1000, 2 from 100, 4 from 0.01, else 6; grouped.
QString format(double rate);
} // namespace CurrencyParser

// The shared source of exchange rates: the last good answer per base, kept in
// memory. No timer: tiles call refreshIfStale and the service fetches a key at
// most once an hour, 180 s after a failure, never twice at once. The Unit
// Converter reads it through CurrencyRatesSource.
class CurrencyService : public CurrencyRatesSource {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<std::optional<ReferenceRates>>(QString base, QStringList symbols)>;

    // `origin` empty: the "quorvane.currency.host" preference, read at each request.
    explicit CurrencyService(QUrl origin = {}, QObject* parent = nullptr);
    static CurrencyService& shared();

    const QHash<QString, ReferenceRates>& latest() const { return m_latest; }
    const QSet<QString>& failed() const { return m_failed; }
    std::optional<ReferenceRates> rates(const QString& base) const;

    // The converter's plainer record of the rates for `base`.
    std::optional<CurrencyRates> latest(const QString& base) const override;
    void refreshIfStale(const QString& base, const QStringList& symbols, const QDateTime& now,
                        bool force = false) override;

    // Upper case, without empty codes and the base, sorted (repeats kept).
    static QStringList normalised(const QString& base, const QStringList& symbols);
    static QString requestKey(const QString& base, const QStringList& normalisedSymbols);
    static QUrl address(const QUrl& origin, const QString& base, const QStringList& normalisedSymbols);

    // For tests: the request, and the clock that stamps answers.
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    int inFlightCount() const { return int(m_inFlight.size()); }

signals:
    void changed();

private:
    QCoro::Task<std::optional<ReferenceRates>> fetch(QString base, QStringList symbols);
    QCoro::Task<> run(QString key, QString base, QStringList symbols, QDateTime now);

    QUrl m_origin;
    QNetworkAccessManager* m_manager = nullptr;
    Fetch m_fetch;
    std::function<QDateTime()> m_clock;
    QHash<QString, ReferenceRates> m_latest;
    QSet<QString> m_failed;
    QHash<QString, QDateTime> m_lastFetch;
    QSet<QString> m_inFlight;
};

} // namespace qv
