/*
 * Turns asks for sales figures into one live load per question and keeps a bounded table of
 * outcomes. refresh() decides whether a question is due and has the key read, run() awaits the
 * report, then remember() records the outcome and finish() wakes the waiters. Statuses, check
 * times and loads in flight sit in separate hashes under the same query, so a shown report can
 * stay while a newer one loads. A key change goes through update(), which cancels the provider's
 * loads and moves it to a new scope.
 */
#include "services/revenue/RevenueStore.h"

#include "platform/SecretStore.h"
#include "services/revenue/RevenueService.h"

#include <QHashFunctions>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRevenue, "quorvane.services.revenue", QtWarningMsg)

namespace qv {

// Hashes the same three fields that operator== compares, so equal questions find the same entry in
// all three tables.
size_t qHash(const RevenueStore::Query& query, size_t seed)
{
    return qHashMulti(seed, int(query.provider), int(query.period), query.wants.raw);
}

// One load in flight: its cancel flag and who waits for it.
struct RevenueStore::Load : QObject {
    RevenueCancel cancel;
    QList<std::function<void()>> waiters;
};

// The transport is borrowed and not deleted here, so it must outlive the store. An empty clock
// falls back to the current UTC time.
RevenueStore::RevenueStore(RevenueTransport* transport, Clock clock, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_readKey([](QObject* context, const QString& account, std::function<void(std::optional<QString>)> done) {
        SecretStore::getLater(context, account, std::move(done));
    })
{
}

RevenueStore::~RevenueStore()
{
    // The loads are children of the store, so their flags are raised while they still exist.
    for (Load* load : std::as_const(m_pending)) {
        load->cancel.cancel();
        load->deleteLater();
    }
}

RevenueStore& RevenueStore::shared()
{
    static auto* store = new RevenueStore; // lives as long as the process
    return *store;
}

QString RevenueStore::account(RevenueProvider provider)
{
    return SecretStore::revenueAccount(Revenue::raw(provider));
}

QString RevenueStore::scope(RevenueProvider provider) const
{
    // The closing mark keeps one generation from being the start of another: 1# does not begin
    // 12#.
    return QString::number(m_generation.value(provider, 0)) + QLatin1Char('#');
}

std::optional<RevenueStore::Status> RevenueStore::statusOf(const Query& query) const
{
    const auto it = m_status.constFind(query);
    return it == m_status.cend() ? std::nullopt : std::optional<Status>(*it);
}

namespace revenuestore {

// Failures that may pass by themselves. They are retried sooner and may leave a recent report on
// show, while a credentials failure replaces it.
bool transient(const RevenueStore::Status& s)
{
    using K = RevenueError::Kind;
    return s.kind == RevenueStore::Status::Kind::failed && (s.error.kind == K::offline || s.error.kind == K::unavailable);
}

} // namespace revenuestore

void RevenueStore::refresh(const Query& query, std::function<void()> done)
{
    // An ask for a question already loading only adds its waiter, before any due time is looked
    // at.
    if (Load* load = m_pending.value(query)) {
        if (done)
            load->waiters << std::move(done);
        return;
    }
    // Taken once and used for the whole load, so the next due time counts from the start of the
    // load, not from its end.
    const QDateTime now = m_clock();
    if (const auto it = m_checked.constFind(query); it != m_checked.cend()) {
        const auto shown = m_status.constFind(query);
        // A shown offline or unavailable failure is due again after 120 seconds, anything else
        // after 900. At 300 seconds a failed question loads again while a report is left as it is.
        const qint64 interval = shown != m_status.cend() && revenuestore::transient(*shown) ? retrySeconds : recheckSeconds;
        const qint64 since = it->msecsTo(now);
        if (since < interval * 1000) {
            if (done)
                done();
            return;
        }
    }
    auto* load = new Load;
    load->setParent(this);
    if (done)
        load->waiters << std::move(done);
    m_pending.insert(query, load);
    const QString scopeText = scope(query.provider);
    // The key is read on the secret store's worker, never on this thread; the
    // answer is dropped when the load went (a key change cancelled it).
    m_readKey(load, account(query.provider), [this, query, now, scopeText, load](std::optional<QString> key) {
        // The pointer comparison stops an older load from acting for a newer one of the same
        // question.
        if (load->cancel.isCancelled() || m_pending.value(query) != load)
            return;
        if (!key || key->isEmpty()) {
            m_pending.remove(query);
            remember(query, Status::of(Status::Kind::missingKey), now);
            finish(query, load);
            return;
        }
        // A report stays visible during its reload; only a question without one turns to loading.
        const auto shown = m_status.constFind(query);
        if (shown == m_status.cend() || shown->kind != Status::Kind::result) {
            m_status.insert(query, Status::of(Status::Kind::loading));
            emit statusChanged();
        }
        // The task is not awaited: a QCoro task starts at once and runs on without a holder. run()
        // therefore guards every pointer it needs after its wait.
        run(query, now, scopeText, *key, QPointer<Load>(load));
    });
}

QCoro::Task<> RevenueStore::run(Query query, QDateTime now, QString scopeText, QString key, QPointer<Load> load)
{
    // The store may be destroyed while the coroutine is suspended, so members are touched after
    // the wait only once this pointer has been checked.
    QPointer<RevenueStore> self(this);
    RevenueService::Ask ask;
    ask.provider = query.provider;
    ask.period = query.period;
    ask.wants = query.wants;
    ask.now = now;
    ask.calendar = RevenueCalendar::current();
    ask.scope = scopeText;
    QPointer<RevenueCancel> cancel(load ? &load->cancel : nullptr);
    auto task = RevenueService::report(ask, key, &m_cache, m_transport, cancel);
    const RevenueOutcome<RevenueReport> got = co_await std::move(task);
    // A load the key change cancelled publishes nothing and leaves `pending` to the newer one.
    if (!self || !load || load->cancel.isCancelled() || got.cancelled)
        co_return;
    // A load that gets here is still the one in the table, because forgetProvider() cancels
    // whatever it takes out. It leaves before finish(), so a waiter that asks again does not join
    // a finished load.
    m_pending.remove(query);
    const Status fresh = got.value ? Status::ofReport(*got.value) : Status::failure(got.error.value_or(RevenueError::of(RevenueError::Kind::unavailable)));
    const auto shown = m_status.constFind(query);
    // A passing failure does not wipe out a report less than an hour old. One from 50 minutes ago
    // (3000 seconds) stays, one from 70 minutes ago (4200) gives way to the failure.
    if (revenuestore::transient(fresh) && shown != m_status.cend() && shown->kind == Status::Kind::result && shown->report
        && shown->report->asOf.msecsTo(now) < keepSeconds * 1000) {
        // The shown status is still a result, which waits 900 seconds. Dating the check 780
        // seconds back leaves 120, the same wait as after a shown failure.
        m_checked.insert(query, now.addSecs(-retryShiftSeconds));
    } else {
        remember(query, fresh, now);
    }
    finish(query, load);
}

void RevenueStore::finish(const Query&, Load* load)
{
    // The list is moved out first, so a waiter that calls back into the store cannot change the
    // list being walked.
    const auto waiters = std::move(load->waiters);
    load->waiters.clear();
    load->deleteLater();
    for (const auto& w : waiters)
        w();
}

// Writes the outcome and its check time, then trims the table to its limit. An equal status only
// renews the time and sends no signal by itself.
void RevenueStore::remember(const Query& query, const Status& status, const QDateTime& at)
{
    bool changed = false;
    const auto it = m_status.constFind(query);
    if (it == m_status.cend() || !(*it == status)) {
        m_status.insert(query, status);
        changed = true;
    }
    m_checked.insert(query, at);
    // Loading entries are inserted without trimming, so more than one may have to go here. The
    // question just written is skipped, and the one with the oldest check goes first.
    while (m_status.size() > statusLimit) {
        std::optional<Query> pick;
        std::optional<QDateTime> pickTime;
        for (auto s = m_status.cbegin(); s != m_status.cend(); ++s) {
            if (s.key() == query)
                continue;
            const auto c = m_checked.constFind(s.key());
            // A question without a check time counts as the most distant past.
            if (c == m_checked.cend()) {
                pick = s.key();
                pickTime.reset();
                break;
            }
            if (!pick || *c < *pickTime) {
                pick = s.key();
                pickTime = *c;
            }
        }
        if (!pick)
            break;
        m_status.remove(*pick);
        m_checked.remove(*pick);
        changed = true;
    }
    if (changed)
        emit statusChanged();
}

void RevenueStore::forgetProvider(RevenueProvider provider)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it.key().provider == provider) {
            Load* load = it.value();
            // Erased before the cancel, so the iterator has already moved on when cancelling sets
            // other code running.
            it = m_pending.erase(it);
            load->cancel.cancel();
            load->deleteLater();
        } else {
            ++it;
        }
    }
    // Without a check time the provider's questions are due again at the next ask.
    for (auto it = m_checked.begin(); it != m_checked.end();)
        it = it.key().provider == provider ? m_checked.erase(it) : std::next(it);
    bool removed = false;
    for (auto it = m_status.begin(); it != m_status.end();) {
        if (it.key().provider == provider) {
            it = m_status.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        emit statusChanged();
}

void RevenueStore::update(RevenueProvider provider, std::optional<QString> token, std::function<void(bool)> done)
{
    forgetProvider(provider);
    // Has to come before the generation rises, since scope() builds its text from the current
    // number. Going from 0 to 1 forgets 0# and leaves later loads asking under 1#.
    m_cache.forget(scope(provider));
    m_generation.insert(provider, m_generation.value(provider, 0) + 1);
    const QString acct = account(provider);
    QPointer<RevenueStore> self(this);
    const auto settled = [self, provider, token, acct, done] {
        if (!self)
            return;
        // A load started while the key was being written read the old one.
        self->forgetProvider(provider);
        ++self->m_revision;
        emit self->revisionChanged();
        // Success is judged by reading the key back, not by what the write reported. After a
        // removal both sides are empty optionals, which compare equal, so done gets true when no
        // key is found.
        SecretStore::getLater(self, acct, [token, done](std::optional<QString> stored) {
            if (done)
                done(stored == token);
        });
    };
    if (token)
        SecretStore::setLater(this, *token, acct, [settled](bool) { settled(); });
    else
        SecretStore::removeLater(this, acct, settled);
}

} // namespace qv
