#pragma once

#include "services/revenue/RevenueCache.h"
#include "services/revenue/RevenueModel.h"
#include "services/revenue/RevenueTransport.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace qv {

// The user's own sales figures for the Revenue tiles: per question (provider,
// period, wanted figures) the latest report, failure, load or missing key.
// It loads only when asked and a question is due (15 minutes after its last
// check, 2 minutes after being offline), joins asks of one question into one
// load, and keeps each provider's API key in the secret store only.
class RevenueStore : public QObject {
    Q_OBJECT
public:
    struct Query {
        RevenueProvider provider = RevenueProvider::stripe;
        RevenuePeriod period = RevenuePeriod::days30;
        RevenueWants wants;
        friend bool operator==(const Query&, const Query&) = default;
    };
    struct Status {
        enum class Kind { result, failed, loading, missingKey };
        Kind kind = Kind::loading;
        std::optional<RevenueReport> report;
        RevenueError error;
        static Status ofReport(RevenueReport r) { return Status{Kind::result, std::move(r), {}}; }
        static Status failure(RevenueError e) { return Status{Kind::failed, std::nullopt, e}; }
        static Status of(Kind k) { return Status{k, std::nullopt, {}}; }
        friend bool operator==(const Status& a, const Status& b)
        {
            return a.kind == b.kind && a.report == b.report && (a.kind != Kind::failed || a.error == b.error);
        }
    };
    using Clock = std::function<QDateTime()>;
    using KeyReader = std::function<void(QObject* context, const QString& account, std::function<void(std::optional<QString>)>)>;

    static constexpr int statusLimit = 24;
    static constexpr qint64 recheckSeconds = 900;
    static constexpr qint64 retrySeconds = 120;
    static constexpr qint64 keepSeconds = 3600;
    static constexpr qint64 retryShiftSeconds = 780;

    explicit RevenueStore(RevenueTransport* transport = &RevenueTransport::live(), Clock clock = {}, QObject* parent = nullptr);
    ~RevenueStore() override;

    // The process's store, made on first use.
    static RevenueStore& shared();
    static QString account(RevenueProvider provider);

    int revision() const { return m_revision; }
    const QHash<Query, Status>& status() const { return m_status; }
    std::optional<Status> statusOf(const Query& query) const;

    // Brings the question's status up to date when it is due; `done` runs
    // when the load it started or joined ends, or at once.
    void refresh(const Query& query, std::function<void()> done = {});
    // Stores the key (or removes it with none), forgets everything known of
    // the provider, and answers whether the store holds exactly that afterwards.
    void update(RevenueProvider provider, std::optional<QString> token, std::function<void(bool)> done = {});

    // The key's reader (the secret store's; tests count reads).
    void setKeyReader(KeyReader reader) { m_readKey = std::move(reader); }
    RevenueCache& cache() { return m_cache; }
    QString scope(RevenueProvider provider) const;
    bool isPending(const Query& query) const { return m_pending.contains(query); }

signals:
    void statusChanged();
    void revisionChanged();

private:
    struct Load;
    QCoro::Task<> run(Query query, QDateTime now, QString scope, QString key, QPointer<Load> load);
    void finish(const Query& query, Load* load);
    void remember(const Query& query, const Status& status, const QDateTime& at);
    void forgetProvider(RevenueProvider provider);

    RevenueTransport* m_transport;
    Clock m_clock;
    KeyReader m_readKey;
    int m_revision = 0;
    QHash<Query, Status> m_status;
    QHash<Query, QDateTime> m_checked;
    QHash<Query, Load*> m_pending;
    QHash<RevenueProvider, int> m_generation;
    RevenueCache m_cache;
};

size_t qHash(const RevenueStore::Query& query, size_t seed = 0);

} // namespace qv
