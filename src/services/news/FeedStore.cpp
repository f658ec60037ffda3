/*
 * Keeps one load state per trimmed feed address and decides at each refresh which addresses to
 * load again. A load runs from refresh through run and the loader to a download and a parse on a
 * pool thread, then back to the application's thread, where run writes the outcome into the state
 * hash. A second hash records when each address was last asked for, so refresh can drop entries
 * out of use. The change signal carries no arguments, so listeners read the states again.
 */
#include "services/news/FeedStore.h"

#include "platform/OffMainThread.h"
#include "services/network/WebAddress.h"
#include "services/weather/WeatherFetch.h"
#include "settings/Localization.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNews, "quorvane.news")

namespace qv {

namespace {

QString addressError()
{
    return L(QStringLiteral("news.error.address"), QStringLiteral("This isn’t a web address."));
}

// The parse of a body on a pool thread, awaited from the load.
struct ParseOffMain {
    QByteArray body;
    std::optional<ParsedFeed> result;
    bool await_ready() const noexcept { return false; }
    // The awaiter is a local of the suspended coroutine, so its members stay valid until the
    // resume. The result is written before the resume is queued, and the queued call takes the
    // coroutine from the pool thread to the application object's thread.
    void await_suspend(std::coroutine_handle<> handle)
    {
        platform::runBlocking([this, handle] {
            result = FeedParser::parse(body);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    std::optional<ParsedFeed> await_resume() { return std::move(result); }
};

} // namespace

FeedStore::FeedStore(QObject* parent)
    : QObject(parent)
    , m_loader(&FeedStore::load)
{
}

FeedStore& FeedStore::shared()
{
    static FeedStore* store = new FeedStore; // lives as long as the process
    return *store;
}

QDateTime FeedStore::clockNow() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

std::optional<FeedStore::State> FeedStore::state(const QString& address) const
{
    const auto it = m_states.constFind(keyOf(address));
    if (it == m_states.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QUrl> FeedStore::address(const QString& raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    return WebAddress::resolve(text);
}

void FeedStore::refresh(const QStringList& addresses, const QDateTime& now, bool force)
{
    for (const QString& text : addresses) {
        const QString key = keyOf(text);
        if (key.isEmpty())
            continue;
        // Stamped before the freshness checks, so a feed that stays fresh still counts as in use
        // for forgetUnused.
        m_asked.insert(key, now);
        // Read and written in place: most asks find the feed fresh and change nothing.
        auto it = m_states.find(key);
        if (it != m_states.end()) {
            // Covers a load in flight, and force doesn't lift it. run clears startedAt when it
            // ends.
            const State& state = *it;
            if (state.startedAt && state.startedAt->secsTo(now) < guardSeconds)
                continue;
            if (!force) {
                // An address that failed and never loaded waits 120 s: stamped at 10:00:00, it
                // loads again from 10:02:00. One with a held feed waits 900 s, even after a
                // failure.
                const int window = state.error && !state.feed ? retrySeconds : freshSeconds;
                if (state.fetchedAt && state.fetchedAt->secsTo(now) < window)
                    continue;
            }
        } else {
            it = m_states.insert(key, State{});
        }
        const auto url = address(text);
        if (!url) {
            // Stamped like a finished load, so a bad address isn't tried and signalled again at
            // each unforced refresh.
            it->error = addressError();
            it->fetchedAt = now;
            emit statesChanged();
            continue;
        }
        // Set before run, which starts at once and may finish without suspending; set later, the
        // mark would outlive the load. The iterator isn't used after the signal, as a slot might
        // change the hash.
        it->startedAt = now;
        emit statesChanged();
        ++m_loads;
        run(key, *url);
    }
    forgetUnused(now);
}

// States of addresses no tile names any more would otherwise live as long
// as the process, one for every address ever typed into a feed editor.
void FeedStore::forgetUnused(const QDateTime& now)
{
    bool removed = false;
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        const auto s = m_states.constFind(it.key());
        // A loading key stays: run would otherwise put its state back with no entry here to let it
        // expire.
        if (it->secsTo(now) >= forgetSeconds && !(s != m_states.constEnd() && s->startedAt)) {
            m_states.remove(it.key());
            it = m_asked.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        emit statesChanged();
}

QCoro::Task<> FeedStore::run(QString key, QUrl url)
{
    QPointer<FeedStore> self(this);
    // A copy, so the callable survives the store's end or a replaced loader while this task is
    // suspended.
    Loader loader = m_loader;
    const Outcome outcome = co_await loader(url);
    if (!self)
        co_return;
    // Looked up after the wait, since a reference taken before it could dangle once the hash
    // changes.
    State& state = m_states[key];
    state.startedAt.reset();
    state.fetchedAt = clockNow();
    if (const auto* failure = std::get_if<Failure>(&outcome)) {
        state.error = failure->message;
        qCInfo(lcNews).noquote() << QStringLiteral("feed failed: %1").arg(failure->message);
    } else {
        // The same feed again keeps the held one: tiles compare it cheaply by its shared items.
        const auto& feed = std::get<ParsedFeed>(outcome);
        if (!state.feed || !(*state.feed == feed))
            state.feed = feed;
        state.error.reset();
    }
    emit statesChanged();
}

QCoro::Task<FeedStore::Outcome> FeedStore::load(QUrl url)
{
    WeatherRequest request = WeatherFetch::request(url, timeoutMs, capBytes);
    request.headers = {{"Accept", "application/rss+xml, application/atom+xml, application/xml;q=0.9, text/xml;q=0.8, */*;q=0.5"}};
    WeatherReply reply = co_await WeatherFetch::get(request);
    if (reply.error == WxFetchError::tooLarge)
        co_return Failure{L(QStringLiteral("news.error.tooBig"), QStringLiteral("This feed is too large."))};
    if (reply.error == WxFetchError::badStatus)
        co_return Failure{L(QStringLiteral("news.error.status"), QStringLiteral("The site answered %d."), reply.status)};
    if (reply.error)
        co_return Failure{L(QStringLiteral("news.error.unreachable"), QStringLiteral("Couldn’t reach the site."))};
    ParseOffMain parse{std::move(reply.body), std::nullopt};
    std::optional<ParsedFeed> feed = co_await parse;
    if (!feed)
        co_return Failure{L(QStringLiteral("news.error.notFeed"), QStringLiteral("This address is not a news feed."))};
    co_return *std::move(feed);
}

} // namespace qv
