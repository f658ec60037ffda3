#pragma once

#include "services/revenue/RevenueCache.h"
#include "services/revenue/RevenueModel.h"
#include "services/revenue/RevenueTransport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace qv {

// Reading the payment providers' answers and folding them into reports.
namespace RevenueService {

// The provider's minor units as an exact amount under the upper-case code;
// none when the code is not an ISO 4217 currency.
struct Money {
    QString code;
    Decimal amount;
};
std::optional<Money> money(qint64 minorUnits, const QString& currency, RevenueProvider provider);
// The fraction digits the provider writes a currency with.
int fractionDigits(const QString& code, RevenueProvider provider);
// An ISO 8601 internet date-time with a zone, with or without a fraction; invalid otherwise.
QDateTime date(const QString& text);

using PageFetch = std::function<QCoro::Task<RevenueOutcome<QByteArray>>(RevenueQuery)>;

// One window per cut plus one, in time order; incomplete where the page
// limit stopped the listing before the window's start.
QCoro::Task<RevenueOutcome<QList<RevenueWindow>>> sales(RevenueProvider provider, QDateTime since, std::optional<QDateTime> until,
                                                        QList<QDateTime> cuts, int pages, PageFetch fetch, QPointer<RevenueCancel> cancel);
QCoro::Task<RevenueOutcome<RevenueCount>> customers(QDateTime since, std::optional<QDateTime> until, int pages, PageFetch fetch,
                                                    QPointer<RevenueCancel> cancel);
QCoro::Task<RevenueOutcome<RevenueBalance>> balance(PageFetch fetch);

struct Ask {
    RevenueProvider provider = RevenueProvider::stripe;
    RevenuePeriod period = RevenuePeriod::days30;
    RevenueWants wants;
    QDateTime now;
    RevenueCalendar calendar;
    QString scope;
};
// The report of one question, from the cache or the provider; the key is checked first.
QCoro::Task<RevenueOutcome<RevenueReport>> report(Ask ask, QString token, RevenueCache* cache, RevenueTransport* transport,
                                                  QPointer<RevenueCancel> cancel);
QCoro::Task<RevenueOutcome<RevenueReport>> report(Ask ask, RevenueCache* cache, RevenueFetch fetch, QPointer<RevenueCancel> cancel);

} // namespace RevenueService
} // namespace qv
