#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// Exchange rates against one base currency, as one publication gives them:
// units of each ISO 4217 code per one unit of `base`, and the day they hold for.
struct CurrencyRates {
    QString base;
    QDate date;
    QHash<QString, double> rates;
};

// What a tile needs of the exchange-rate service: the latest rates for a base,
// a request that the service may answer with a fetch, and a signal on each new
// publication. Lives on the main thread; the fetch is the service's own work.
class CurrencyRatesSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CurrencyRatesSource() override = default;

    // The rates last published for `base`; none while none have arrived.
    virtual std::optional<CurrencyRates> latest(const QString& base) const = 0;
    // Asks for `base` against `symbols`. The service's staleness and in-flight
    // rules decide whether this fetches; tiles always pass force = false.
    virtual void refreshIfStale(const QString& base, const QStringList& symbols, const QDateTime& now,
                                bool force = false) = 0;

signals:
    // New rates for some base were published (or dropped).
    void ratesChanged();
};

} // namespace qv
