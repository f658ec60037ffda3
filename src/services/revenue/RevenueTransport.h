#pragma once

#include "services/revenue/RevenueModel.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// A value, a revenue error, or the note that the load it belonged to was
// cancelled (by a key change), which publishes nothing.
template <typename T>
struct RevenueOutcome {
    std::optional<T> value;
    std::optional<RevenueError> error;
    bool cancelled = false;

    static RevenueOutcome ok(T v) { return RevenueOutcome{std::move(v), std::nullopt, false}; }
    static RevenueOutcome fail(RevenueError e) { return RevenueOutcome{std::nullopt, e, false}; }
    static RevenueOutcome stop() { return RevenueOutcome{std::nullopt, std::nullopt, true}; }
    template <typename U>
    static RevenueOutcome from(const RevenueOutcome<U>& other) { return RevenueOutcome{std::nullopt, other.error, other.cancelled}; }
    explicit operator bool() const { return value.has_value(); }
};

// The cancel flag of one load: set only by the store when the provider's key
// changes; requests in flight are aborted with it.
class RevenueCancel : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }
signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

using RevenueQuery = QMap<QString, QString>;
// One request of a load: an endpoint and its query items to the answer body.
using RevenueFetch = std::function<QCoro::Task<RevenueOutcome<QByteArray>>(RevenueEndpoint, RevenueQuery)>;

// The requests to the payment providers: the key as a bearer token, no
// redirection ever followed (a 3xx is `unavailable`, and the key reaches no
// other host), no cookies, no cache, 15 s without a byte ends a request, and
// a body over 16 MiB is cut off while it arrives.
class RevenueTransport {
public:
    static constexpr qint64 capBytes = 16 * 1024 * 1024;
    static constexpr int timeoutMs = 15000;

    virtual ~RevenueTransport() = default;
    static RevenueTransport& live();

    virtual QCoro::Task<RevenueOutcome<QByteArray>> data(RevenueProvider provider, RevenueEndpoint endpoint, RevenueQuery query,
                                                          QString token, QPointer<RevenueCancel> cancel);
    // The request a call sends (address with the sorted, encoded query; headers).
    static QUrl requestAddress(RevenueProvider provider, RevenueEndpoint endpoint, const RevenueQuery& query);

private:
    QNetworkAccessManager& manager();
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace qv
