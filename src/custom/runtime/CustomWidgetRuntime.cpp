/*
 * Keeps the live data behind custom widgets and turns it into the values a tile shows. refresh
 * looks at what a definition reads and starts whatever is due; answers and files come back later
 * through applyAnswer and applyFile, and store saves the new state and emits changed. States lie
 * in m_sources under the source's cache key, so widgets with the same source share one, and a
 * generation per key lets late results be told from current ones. bag then gathers sources,
 * samplers, services and stores into one set of values, which recordHistory and the alerts use
 * too.
 */
#include "CustomWidgetRuntime.h"

#include "custom/document/CustomHostAccess.h"

#include "CustomRuntimeLog.h"
#include "CustomSamplers.h"
#include "CustomWidgetReads.h"
#include "custom/stores/CustomAlerts.h"
#include "custom/stores/CustomAnswerCache.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomHistoryStore.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValue.h"
#include "platform/FreedPages.h"
#include "services/calendar/CalendarEventItem.h"
#include "services/calendar/CalendarService.h"
#include "services/media/MediaNowPlayingService.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherUnits.h"
#include "services/weather/WxCondition.h"
#include "services/weather/WxLive.h"
#include "services/weather/WxRainNowcast.h"
#include "settings/Localization.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

namespace qv {

namespace {

// Signed: a `to` earlier than `from` gives a negative number, which the due tests below read as
// not yet due.
double secondsBetween(const QDateTime& from, const QDateTime& to) { return double(from.msecsTo(to)) / 1000.0; }

// 1,048,576 bytes; applyAnswer compares an answer's held size with it.
constexpr qsizetype largeAnswerBytes = 1 << 20;

// The process's user stays the same: looked up once, not for every tile's values.
const QString& loginName()
{
    // getpwuid returns storage that a later call may overwrite, so the name is copied out at once.
    // A user without an entry gives an empty name, which is kept as well.
    static const QString name = [] {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return QString();
    }();
    return name;
}

// Takes the first number of the line: "5025.40 18210.77" gives 5025.4 seconds. A file that can't
// be opened, a text that is no number and a negative value all give 0.
double readUptime(const QString& procRoot)
{
    QFile f(procRoot + QStringLiteral("/uptime"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.read(128);
    bool ok = false;
    const double v = line.split(' ').value(0).toDouble(&ok);
    return ok && std::isfinite(v) && v >= 0 ? v : 0;
}

// Minutes round up, hours and days to the nearest, each from the rounded unit before. 61 s become
// 2 min; 3600 s are 60 min and so "in 1 hour"; 90 min give (90 + 30) / 60 = 2 hours. From 1410 min
// on the hours come to 24 and days take over: (24 + 12) / 24 = 1 day.
QString relativeWords(qint64 seconds)
{
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return L(QStringLiteral("custom.events.inMinutes"), QStringLiteral("in %d min"), int(minutes));
    const qint64 hours = (minutes + 30) / 60;
    if (hours < 24)
        return hours == 1 ? L(QStringLiteral("custom.events.inHour"), QStringLiteral("in 1 hour"))
                          : L(QStringLiteral("custom.events.inHours"), QStringLiteral("in %d hours"), int(hours));
    const qint64 days = (hours + 12) / 24;
    return days == 1 ? L(QStringLiteral("custom.events.inDay"), QStringLiteral("in 1 day"))
                     : L(QStringLiteral("custom.events.inDays"), QStringLiteral("in %d days"), int(days));
}

} // namespace

// The asynchronous halves of fetches and file checks; each holds the runtime weakly.
struct CustomRuntimeTasks {
    // Arguments come by value because the caller has long returned when the answer arrives; the
    // shared pointer keeps the probe alive meanwhile.
    static QCoro::Task<> fetch(QPointer<CustomWidgetRuntime> runtime, std::shared_ptr<CustomSourceProbe> probe,
                               CustomSource source, QString key, quint64 generation)
    {
        auto asking = probe->answer(std::move(source), std::nullopt);
        CustomSourceProbe::Result result = co_await asking;
        // Null once the runtime was destroyed during the wait; the answer is then dropped.
        if (runtime)
            runtime->applyAnswer(key, generation, result);
    }

    // What readFile carries back: json and stamp for a file that was read, error for a failed one,
    // none of them for an unchanged one.
    struct Outcome {
        CustomWidgetRuntime::FileOutcome kind = CustomWidgetRuntime::FileOutcome::failed;
        std::optional<CustomJSON> json;
        std::optional<CustomFileSource::Stamp> stamp;
        std::optional<QString> error;
    };

    // Off the main thread: a slow disk never holds a tile.
    static Outcome readFile(QString path, std::optional<CustomFormat> format,
                            std::optional<CustomFileSource::Stamp> previous)
    {
        Outcome o;
        // A file whose stamp equals the last one read is not parsed again. If no stamp can be
        // taken, the full read below runs and its failure supplies the message.
        if (previous) {
            const auto now = CustomFileSource::stamp(path);
            if (const auto* s = std::get_if<CustomFileSource::Stamp>(&now); s && *s == *previous) {
                o.kind = CustomWidgetRuntime::FileOutcome::unchanged;
                return o;
            }
        }
        auto read = CustomFileSource::document(path, format);
        if (auto* d = std::get_if<CustomFileSource::Document>(&read)) {
            o.kind = CustomWidgetRuntime::FileOutcome::read;
            o.json = d->json;
            o.stamp = d->stamp;
        } else {
            o.error = std::get<CustomSourceProbe::Failure>(read).message;
        }
        return o;
    }

    // The caller must have made sure that the source has a file, as it is dereferenced here.
    // readFile gets copies and touches nothing of the runtime, so the pool thread shares no state
    // with it; the result is applied after the await.
    static QCoro::Task<> check(QPointer<CustomWidgetRuntime> runtime, CustomSource source, QString key,
                               quint64 generation, std::optional<CustomFileSource::Stamp> previous)
    {
        QFuture<Outcome> reading = QtConcurrent::run(&CustomRuntimeTasks::readFile, *source.file, source.format, previous);
        Outcome out = co_await reading;
        if (runtime)
            runtime->applyFile(key, generation, out.kind, std::move(out.json), out.stamp, std::move(out.error));
    }
};

// The samplers take their roots from m_options, as the parameter has been moved from by then;
// m_options must therefore be declared before m_samplers in the class.
CustomWidgetRuntime::CustomWidgetRuntime(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_samplers(std::make_unique<CustomSamplers>(m_options.procRoot, m_options.sysRoot))
{
    m_probe = m_options.probe ? m_options.probe : std::make_shared<CustomSourceProbe>();
    m_samplers->setSystemData(m_options.systemData);
    // A new sample reaches listeners through the same signal as a new answer.
    connect(m_samplers.get(), &CustomSamplers::changed, this, &CustomWidgetRuntime::changed);
}

CustomWidgetRuntime::~CustomWidgetRuntime() = default;

// Stamps answers, while refresh gets its time from the caller. The due tests compare the two, so a
// clock given in the options has to run along with the times passed to refresh.
QDateTime CustomWidgetRuntime::current() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

// The sources with the user's present picks put in. refresh, bag, sourceState and the reload of a
// definition all go through here, so the cache keys they look up agree. Without stores or choices
// the sources stay as defined.
QList<CustomSource> CustomWidgetRuntime::liveSources(const CustomWidgetDefinition& definition) const
{
    const auto facts = CustomWidgetReads::facts(definition);
    if (!m_options.stores || facts->choiceOptions.isEmpty())
        return facts->sources;
    QHash<QString, QString> picks;
    for (auto it = facts->choiceOptions.cbegin(); it != facts->choiceOptions.cend(); ++it)
        picks.insert(it.key(), m_options.stores->choices().value(it.key(), it.value()));
    return CustomWidgetDefinition::withPicks(facts->sources, facts->choiceOptions, picks);
}

QString CustomWidgetRuntime::allowHostMessage(const QString& host)
{
    return L(QStringLiteral("custom.host.allow"),
             QStringLiteral("This widget asks %@ on this computer or its network. Allow it?"), host);
}

// The path must pass the plausibility test and be confirmed for this widget's id; the callers ask
// this for file sources and treat a refusal as a file yet to be chosen.
bool CustomWidgetRuntime::isConfirmedFile(const CustomWidgetDefinition& definition, const CustomSource& source) const
{
    return CustomFileSource::isPlausible(source.file) && CustomFileAccess::isConfirmed(definition.id, source.file);
}

// The first number handed out for a key is 1, while an unknown key reads as 0, so no running
// request can match a key without a generation.
quint64 CustomWidgetRuntime::nextGeneration(const QString& key)
{
    quint64& g = m_generation[key];
    return ++g;
}

void CustomWidgetRuntime::store(const QString& key, SourceState state)
{
    // An equal state neither raises the revision nor emits, so listeners are not woken for
    // nothing.
    auto it = m_sources.find(key);
    if (it != m_sources.end() && *it == state)
        return;
    // State first, then count, then signal: a listener that asks at once finds the new state and a
    // new revision.
    m_sources.insert(key, std::move(state));
    ++m_sourcesRevision;
    emit changed();
}

// Adds up just the counts this definition depends on, so a new sensor sample leaves a widget
// without sensor tokens at its old revision. With sources at 4 and system at 10 the sum is 14, and
// 15 after one more answer. Compare it only between calls for the same definition, since another
// one may sum other counts.
quint64 CustomWidgetRuntime::revision(const CustomWidgetDefinition& definition) const
{
    // Sums of counts that only grow: the same sum is the same counts.
    const auto facts = CustomWidgetReads::facts(definition);
    quint64 r = 0;
    // One count covers the sources of all widgets, so an answer for another widget moves this one
    // as well.
    if (!facts->sources.isEmpty())
        r += m_sourcesRevision;
    if (facts->systemValues)
        r += m_samplers->systemRevision();
    if (facts->groups.contains(QStringLiteral("net")))
        r += m_samplers->networkRevision();
    if (facts->groups.contains(QStringLiteral("sensor")))
        r += m_samplers->sensorsRevision();
    if (!facts->sparklines.isEmpty())
        r += m_historyRevision;
    return r;
}

// Moves as soon as any of the counts moves, whichever widget reads it.
quint64 CustomWidgetRuntime::revision() const
{
    return m_sourcesRevision + m_historyRevision + m_samplers->systemRevision() + m_samplers->networkRevision()
        + m_samplers->sensorsRevision();
}

// The order matters: samplers, services and sources come first, then history and alerts, which
// read the values through bag. Requests started here may answer later, so those two mostly see
// what earlier ticks brought in, or a stored answer that fetchIfDue has just loaded.
void CustomWidgetRuntime::refresh(const CustomWidgetDefinition& definition, const QDateTime& now)
{
    // What the definition reads is worked out once per definition, not per tick.
    const auto facts = CustomWidgetReads::facts(definition);
    const QSet<QString>& groups = facts->groups;
    // With samplers switched off, bag still hands out whatever the samplers hold.
    if (m_options.samplers) {
        if (facts->systemValues)
            m_samplers->sampleSystemIfDue(now);
        if (groups.contains(QStringLiteral("net")))
            m_samplers->sampleNetworkIfDue(now);
        if (groups.contains(QStringLiteral("sensor")))
            m_samplers->sampleSensorsIfDue(now);
    }
    if (m_options.weather && groups.contains(QStringLiteral("weather")))
        m_options.weather->refreshIfStale(now);
    // Both the event tokens and the list of coming events draw on the calendar, so either is
    // enough to have it refreshed.
    if (m_options.calendar && (groups.contains(QStringLiteral("event")) || facts->readsCalendarList))
        m_options.calendar->refreshIfStale(CalendarService::Filter{}, now);
    const QSet<QString>& fileNames = facts->fileSourceNames;
    for (const CustomSource& source : liveSources(definition)) {
        if (source.file) {
            if (isConfirmedFile(definition, source))
                checkFileIfDue(source, now);
            continue;
        }
        // File data never leaves this computer, not even inside an address.
        if (CustomFileSource::reads(source.url, fileNames))
            continue;
        // A host on this computer or its network is asked only once the user allowed it for this widget.
        if (!CustomHostAccess::isConfirmed(definition.id, source.url))
            continue;
        fetchIfDue(source, now);
    }
    if (!facts->sparklines.isEmpty())
        recordHistory(definition, now);
    // The values are passed as a function, so they are gathered only if the check asks for them.
    // It captures this call's arguments by reference and must not be kept beyond it.
    if (m_options.stores && facts->hasAlerts)
        m_options.stores->alerts().checkIfDue(definition, [&] { return bag(definition, now); }, now);
}

// Passes through the reasons not to ask: a request still in flight, an interval not yet over, an
// address or header that can't be used. A request older than inFlightSeconds no longer blocks a
// new one; should its answer still come, the raised generation has it dropped.
void CustomWidgetRuntime::fetchIfDue(const CustomSource& source, const QDateTime& now)
{
    if (source.file)
        return;
    const QString key = source.cacheKey();
    // Separates a key never looked at from one with an empty state: the stored answers are
    // consulted just at that first look.
    const bool known = m_sources.contains(key);
    SourceState state = m_sources.value(key);
    if (!known && m_options.stores)
        if (auto cached = m_options.stores->answers().read(key, now)) {
            // The stored answer fills in the data but not fetchedAt, so it shows at once while a
            // fresh request still starts in this same call.
            state.json = std::move(*cached);
            state.fromDisk = true;
        }
    // Only a first look (with its cached answer) is stored when nothing starts: a tick compares dates alone.
    if (state.startedAt && secondsBetween(*state.startedAt, now) <= m_options.inFlightSeconds) {
        if (!known)
            store(key, std::move(state));
        return;
    }
    if (state.fetchedAt) {
        // The interval in the definition is held within the limits here, whatever the document
        // says.
        const double base = double(std::clamp<qint64>(source.refreshSeconds, CustomSource::minimumRefresh,
                                                       CustomSource::maximumRefresh));
        double interval = base;
        if (state.failures >= 1) {
            // Doubles with each failure in a row, up to 64 times the base. With a base of 60 s the
            // waits are 60, 120, 240 and so on; the seventh would be 3840 s and is cut to 3600 by
            // the cap.
            const double backoff = base * std::pow(2.0, std::min(state.failures, 7) - 1);
            // After a 403 or 429 the wait is at least 15 minutes: a first failure at a base of 60
            // s waits 900 s instead of 60.
            const double floor = state.lastStatus == 403 || state.lastStatus == 429 ? 900.0 : 0.0;
            // A base above an hour is its own cap, so failures leave its interval as it is.
            const double cap = std::max(base, 3600.0);
            interval = std::min(std::max(backoff, floor), cap);
        }
        // fetchedAt is set after failures too, so the wait counts from the end of the last
        // attempt, good or bad.
        if (secondsBetween(*state.fetchedAt, now) < interval) {
            if (!known)
                store(key, std::move(state));
            return;
        }
    }
    // Nothing is sent in this case. The error counts as an attempt made now, so the test is not
    // repeated every tick, but failures is not raised; data from before stays beside the error.
    if (!std::holds_alternative<QUrl>(CustomSource::resolve(source.url)) || CustomSourceProbe::hasUnsafeHeader(source)) {
        state.error = CustomSourceProbe::addressMessage();
        state.loading = false;
        state.fetchedAt = now;
        store(key, std::move(state));
        return;
    }
    state.loading = true;
    state.startedAt = now;
    // Must come before the task starts: QCoro runs a coroutine at once up to its first real wait,
    // so an answer may already arrive within the call below, and applyAnswer builds on the stored
    // state.
    store(key, std::move(state));
    // The returned task is let go on purpose; a QCoro coroutine runs on without it. The new
    // generation overtakes any earlier request for this key.
    CustomRuntimeTasks::fetch(QPointer<CustomWidgetRuntime>(this), m_probe, source, key, nextGeneration(key));
}

void CustomWidgetRuntime::applyAnswer(const QString& key, quint64 generation, const CustomSourceProbe::Result& result)
{
    // A fetch that was overtaken by a newer one, a seed or a reload brings nothing newer.
    if (m_generation.value(key) != generation)
        return;
    // Read again rather than carried through the wait, as the state may have changed since the
    // request began.
    SourceState state = m_sources.value(key);
    state.loading = false;
    state.startedAt.reset();
    // Set for success and failure alike; fetchIfDue measures its interval or backoff from here.
    state.fetchedAt = current();
    if (const auto* answer = std::get_if<CustomSourceProbe::Answer>(&result)) {
        state.json = answer->json;
        state.error.reset();
        state.failures = 0;
        state.lastStatus.reset();
        state.fromDisk = false;
        // Kept for the first look at this key in a later run, which fetchIfDue takes from here.
        if (m_options.stores)
            m_options.stores->answers().write(answer->json, key);
        // The body of a large answer was read on this thread's heap; its pages
        // go back once it is let go (the tree's own pages go back by themselves).
        if (answer->json.heldBytes() > largeAnswerBytes)
            platform::FreedPages::handBackSoon();
    } else {
        const auto& failure = std::get<CustomSourceProbe::Failure>(result);
        // The last good json is left in place, so a tile can go on showing it beside the error.
        // The count drives the doubling in fetchIfDue.
        state.failures += 1;
        // Empty when the failure had no status, which also ends the longer wait after an earlier
        // 403 or 429.
        state.lastStatus = failure.status;
        state.error = failure.message;
        // The sentence only: a server's own words and the address stay out of the log.
        qCInfo(lcCustom, "custom source failed: %s",
               qUtf8Printable(failure.status ? CustomSourceProbe::statusMessage(*failure.status) : failure.message));
    }
    store(key, std::move(state));
}

// The file counterpart of fetchIfDue, with a fixed pace and no backoff: one check runs at a time
// and the next starts fileCheckSeconds after the last one started. Whether the widget may read the
// file is tested by refresh beforehand.
void CustomWidgetRuntime::checkFileIfDue(const CustomSource& source, const QDateTime& now)
{
    if (!source.file)
        return;
    const QString key = source.cacheKey();
    SourceState state = m_sources.value(key);
    if (state.startedAt && secondsBetween(*state.startedAt, now) < m_options.inFlightSeconds)
        return;
    if (state.checkedAt && secondsBetween(*state.checkedAt, now) < m_options.fileCheckSeconds)
        return;
    state.checkedAt = now;
    state.startedAt = now;
    // Loading shows just until the first result or error, so the regular checks don't make a tile
    // flicker.
    if (!state.json && !state.error)
        state.loading = true;
    // Copied out before the state is moved into the table; the reader compares the file against
    // it.
    const auto previous = state.stamp;
    store(key, std::move(state));
    CustomRuntimeTasks::check(QPointer<CustomWidgetRuntime>(this), source, key, nextGeneration(key), previous);
}

// Takes the result of check. A read replaces the data, a failure keeps the old data beside its
// message, and an unchanged file just ends the check, leaving data, error and fetchedAt alone.
void CustomWidgetRuntime::applyFile(const QString& key, quint64 generation, FileOutcome outcome,
                                    std::optional<CustomJSON> json, std::optional<CustomFileSource::Stamp> stamp,
                                    std::optional<QString> error)
{
    // Overtaken by a newer check, a seed or a reload: the result is dropped, stamp included.
    if (m_generation.value(key) != generation)
        return;
    SourceState state = m_sources.value(key);
    state.loading = false;
    state.startedAt.reset();
    switch (outcome) {
    case FileOutcome::read:
        state.json = std::move(json);
        // Data and stamp belong together: the next check skips parsing on the strength of this
        // stamp.
        state.stamp = stamp;
        state.error.reset();
        state.failures = 0;
        state.fetchedAt = current();
        break;
    case FileOutcome::failed:
        state.error = std::move(error);
        // Without a stamp the next check reads the file in full, so it recovers even if the file
        // looks the same as before the failure.
        state.stamp.reset();
        state.fetchedAt = current();
        break;
    case FileOutcome::unchanged:
        break;
    }
    store(key, std::move(state));
}

// Clears the dates that hold a request back, while the data stays on show until the new result
// replaces it. A source not yet known has nothing to clear.
void CustomWidgetRuntime::forceReload(const CustomSource& source)
{
    const QString key = source.cacheKey();
    if (m_sources.contains(key)) {
        SourceState state = m_sources.value(key);
        if (source.file) {
            // A file is not read from here: the next refresh finds it due, and without a stamp it
            // is parsed even if unchanged.
            state.checkedAt.reset();
            state.stamp.reset();
            state.startedAt.reset();
            store(key, std::move(state));
            // A check still running would put the old stamp back; the raised generation makes
            // applyFile ignore it.
            nextGeneration(key);
            return;
        }
        // Without both dates fetchIfDue sees neither a running request nor a recent answer and
        // starts anew at once. Its new generation voids a request still under way.
        state.fetchedAt.reset();
        state.startedAt.reset();
        state.failures = 0;
        store(key, std::move(state));
    }
    if (!source.file)
        fetchIfDue(source, current());
}

void CustomWidgetRuntime::forceReload(const CustomWidgetDefinition& definition)
{
    for (const CustomSource& source : liveSources(definition))
        forceReload(source);
}

// Puts in an answer as if it had just been fetched, so the next request waits a full interval.
// Unlike applyAnswer it writes nothing to the stored answers.
void CustomWidgetRuntime::seed(const CustomSource& source, const CustomJSON& json)
{
    const QString key = source.cacheKey();
    SourceState state = m_sources.value(key);
    state.json = json;
    state.error.reset();
    state.loading = false;
    state.startedAt.reset();
    state.fetchedAt = current();
    state.failures = 0;
    state.fromDisk = false;
    // Any request or check still running began before this data and must not replace it.
    nextGeneration(key);
    store(key, std::move(state));
}

// Sets the error without touching json or the failure count, so older data stays on show and no
// backoff builds up.
void CustomWidgetRuntime::seed(const CustomSource& source, const QString& error)
{
    const QString key = source.cacheKey();
    SourceState state = m_sources.value(key);
    state.error = error;
    state.loading = false;
    state.startedAt.reset();
    state.fetchedAt = current();
    nextGeneration(key);
    store(key, std::move(state));
}

std::optional<CustomWidgetRuntime::SourceState> CustomWidgetRuntime::state(const QString& key) const
{
    const auto it = m_sources.constFind(key);
    return it == m_sources.constEnd() ? std::nullopt : std::optional(*it);
}

// One state for the whole widget. Sources still waiting for the user's consent get a state made up
// on the spot and not stored, so the consent takes effect at the next call.
std::optional<CustomWidgetRuntime::SourceState> CustomWidgetRuntime::sourceState(
    const CustomWidgetDefinition& definition) const
{
    const QList<CustomSource> sources = liveSources(definition);
    if (sources.isEmpty())
        return std::nullopt;
    QList<SourceState> collected;
    for (const CustomSource& source : sources) {
        if (source.file && !isConfirmedFile(definition, source)) {
            SourceState made;
            made.error = CustomSourceProbe::chooseFileMessage();
            made.needsFile = true;
            collected.append(made);
            continue;
        }
        // Not asked for this widget before the user's yes; what the editor's
        // check or another widget brought in is shown all the same.
        if (!source.file && !CustomHostAccess::isConfirmed(definition.id, source.url)) {
            const auto held = m_sources.constFind(source.cacheKey());
            if (held != m_sources.constEnd() && (held->json || held->error)) {
                collected.append(*held);
                continue;
            }
            SourceState made;
            // The dereference relies on isConfirmed refusing only addresses that do have a home
            // host.
            made.error = allowHostMessage(*CustomHostAccess::homeHost(source.url));
            made.needsHost = CustomHostAccess::homeHost(source.url);
            collected.append(made);
            continue;
        }
        // A source that was not looked at yet adds nothing; if that goes for all of them, the
        // result is empty.
        if (const auto it = m_sources.constFind(source.cacheKey()); it != m_sources.constEnd())
            collected.append(*it);
    }
    // A single source's state goes out whole, with its failures and stamp; the merge below carries
    // over just some of the fields.
    if (sources.size() == 1)
        return collected.isEmpty() ? std::nullopt : std::optional(collected.first());
    if (collected.isEmpty())
        return std::nullopt;
    // Takes the first json and the first error, which may come from different sources, and the
    // newest fetchedAt. If A answered at 12:00 and B failed at 12:05, the result has A's data, B's
    // error and 12:05.
    SourceState combined;
    for (const SourceState& s : collected) {
        if (!combined.json && s.json)
            combined.json = s.json;
        if (!combined.error && s.error)
            combined.error = s.error;
        combined.loading = combined.loading || s.loading;
        if (s.fetchedAt && (!combined.fetchedAt || *s.fetchedAt > *combined.fetchedAt))
            combined.fetchedAt = s.fetchedAt;
        combined.needsFile = combined.needsFile || s.needsFile;
        if (!combined.needsHost)
            combined.needsHost = s.needsHost;
    }
    return combined;
}

// Asked once and kept for the life of the process, so a later rename is not seen. The first call
// blocks, for 500 ms at most if the service does not reply.
QString CustomWidgetRuntime::hostName()
{
    static const QString name = [] {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
        const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 500);
        // An error reply, a timeout or an empty pretty name falls through to the machine's own
        // host name.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString pretty = reply.arguments().first().value<QDBusVariant>().variant().toString().trimmed();
            if (!pretty.isEmpty())
                return pretty;
        }
        return QSysInfo::machineHostName();
    }();
    return name;
}

// Turns events into the list a widget reads as a source: those not yet over, by start, at most 20,
// with words ready to show.
CustomJSON CustomWidgetRuntime::eventsDocument(const QList<CalendarEventItem>& events, const QDateTime& now)
{
    QList<CalendarEventItem> coming;
    for (const auto& e : events)
        if (e.endDate > now)
            coming.append(e);
    // Stable, so events that start together keep the order the calendar gave them.
    std::stable_sort(coming.begin(), coming.end(),
                     [](const CalendarEventItem& a, const CalendarEventItem& b) { return a.startDate < b.startDate; });
    if (coming.size() > 20)
        coming.resize(20);
    const QLocale locale = Localization::locale();
    const QDate today = now.toLocalTime().date();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : coming) {
        const QDateTime start = e.startDate.toLocalTime();
        QString day;
        // An event under way counts as today even if it began days ago. Seen from Monday 22:00,
        // one at Tuesday 09:00 gets "Tomorrow" and "in 11 hours"; later ones get their weekday,
        // however far off, and the date field tells weeks apart.
        if (start.date() == today || (e.startDate <= now && e.endDate > now))
            day = L(QStringLiteral("custom.events.today"), QStringLiteral("Today"));
        else if (start.date() == today.addDays(1))
            day = L(QStringLiteral("custom.events.tomorrow"), QStringLiteral("Tomorrow"));
        else
            day = locale.dayName(start.date().dayOfWeek(), QLocale::LongFormat);
        const QString time = e.isAllDay ? L(QStringLiteral("custom.events.allDay"), QStringLiteral("All day"))
                                        : locale.toString(start.time(), QLocale::ShortFormat);
        const QString in = e.startDate > now ? relativeWords(now.secsTo(e.startDate))
                                             : L(QStringLiteral("custom.events.now"), QStringLiteral("Now"));
        list.push_back(nlohmann::json{
            {"title", e.title.toStdString()},
            {"time", time.toStdString()},
            {"day", day.toStdString()},
            {"date", locale.toString(start.date(), QStringLiteral("d MMM")).toStdString()},
            {"in", in.toStdString()},
            {"calendar", e.calendarTitle.toStdString()},
            {"allday", e.isAllDay},
            {"start", e.startDate.toUTC().toString(Qt::ISODate).toStdString()},
        });
    }
    // An empty list gets one row with the same keys, so a widget's paths still find their fields
    // and the title tells why the rest is blank.
    if (list.empty())
        list.push_back(nlohmann::json{
            {"title", L(QStringLiteral("custom.events.none"), QStringLiteral("No events coming up")).toStdString()},
            {"time", ""}, {"day", ""}, {"date", ""}, {"in", ""}, {"calendar", ""}, {"allday", false}, {"start", ""}});
    return CustomJSON(std::move(list));
}

// Copies the readings as they come, without converting them, and adds a flag for the unit the user
// expects.
CustomAppValues::Weather CustomWidgetRuntime::weatherValues(const WxLive& live, const QDateTime& now)
{
    CustomAppValues::Weather w;
    w.temp = live.temp;
    w.feels = live.feels;
    w.high = live.hi;
    w.low = live.lo;
    w.condition = WxConditions::text(live.condition);
    // Just a clear sky tells day from night. There is no default, so a condition without a case
    // here would leave the symbol unset.
    switch (live.condition) {
    case WxCondition::clear:
        w.symbol = live.isDay ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
        break;
    case WxCondition::clouds:
        w.symbol = QStringLiteral("cloud.sun.fill");
        break;
    case WxCondition::rain:
        w.symbol = QStringLiteral("cloud.rain.fill");
        break;
    case WxCondition::snow:
        w.symbol = QStringLiteral("cloud.snow.fill");
        break;
    }
    w.city = live.city;
    // Without a note the rain text stays unset.
    if (const auto note = WxRainNowcast::note(live.rain, now)) {
        switch (note->kind) {
        case WxRainNowcast::Note::Kind::startsIn:
            w.rain = L(QStringLiteral("weather.rain.in"), QStringLiteral("Rain in %d min"), note->minutes);
            break;
        case WxRainNowcast::Note::Kind::stopsIn:
            w.rain = L(QStringLiteral("weather.rain.stops"), QStringLiteral("Rain stops in %d min"), note->minutes);
            break;
        case WxRainNowcast::Note::Kind::continues:
            w.rain = L(QStringLiteral("weather.rain.on"), QStringLiteral("Rain continues"));
            break;
        }
    }
    w.fahrenheit = WeatherUnits::prefersFahrenheit(live.countryCode, Localization::language(),
                                                   QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
    w.sunrise = live.sunrise;
    w.sunset = live.sunset;
    w.windKmh = live.windKmh;
    return w;
}

// Gathers everything the definition's tokens may ask for at `now`, from what is already held;
// starting requests is left to refresh. Groups the definition doesn't use are mostly left out,
// which spares their cost on each tile.
CustomValueBag CustomWidgetRuntime::bag(const CustomWidgetDefinition& definition, const QDateTime& now) const
{
    CustomValueBag bag = CustomValueBag::empty(now);
    bag.battery = m_samplers->battery();
    bag.system = m_samplers->system();
    bag.host = hostName();
    bag.user = loginName();
    const auto facts = CustomWidgetReads::facts(definition);
    // Read only for a widget that shows it, once for a moment however many tiles ask at it.
    if (facts->readsUptime) {
        if (m_uptimeAt != now) {
            m_uptime = readUptime(m_options.procRoot);
            m_uptimeAt = now;
        }
        bag.uptime = m_uptime;
    }
    bag.fileSources = facts->fileSourceNames;
    for (const CustomSource& source : liveSources(definition)) {
        if (source.file && !isConfirmedFile(definition, source)) {
            // The first problem met is the one reported; later sources don't replace it.
            if (!bag.dataError)
                bag.dataError = CustomSourceProbe::chooseFileMessage();
            continue;
        }
        // Data that another widget or the editor brought in under the same key is used even
        // without this widget's consent; an entry holding just an error does not count here.
        if (!source.file && !CustomHostAccess::isConfirmed(definition.id, source.url)
            && !(m_sources.contains(source.cacheKey()) && m_sources.value(source.cacheKey()).json)) {
            if (!bag.dataError)
                bag.dataError = allowHostMessage(*CustomHostAccess::homeHost(source.url));
            continue;
        }
        const auto it = m_sources.constFind(source.cacheKey());
        if (it == m_sources.constEnd())
            continue;
        // A named source is read by its name, the unnamed one as the widget's plain data. The
        // unnamed one's error also takes precedence over an error noted earlier, while a named
        // one's fills in just where none is set.
        if (source.name) {
            if (it->json)
                bag.named.insert(*source.name, *it->json);
            if (!bag.dataError)
                bag.dataError = it->error;
        } else {
            bag.data = it->json;
            if (it->error)
                bag.dataError = it->error;
        }
    }
    const QSet<QString>& groups = facts->groups;
    // Comes before the groups below, so that they have the last word on the fields they set.
    if (m_options.stores)
        m_options.stores->fillAppValues(bag.app, now);
    if (groups.contains(QStringLiteral("net")))
        bag.app.net = m_samplers->network();
    if (groups.contains(QStringLiteral("sensor")))
        bag.app.sensors = m_samplers->sensors();
    if (groups.contains(QStringLiteral("apps")) && m_options.apps) {
        const auto [front, count] = m_options.apps();
        bag.app.frontApp = front;
        bag.app.runningApps = count;
    }
    if (groups.contains(QStringLiteral("weather")) && m_options.weather && m_options.weather->lastGood())
        bag.app.weather = weatherValues(*m_options.weather->lastGood(), now);
    if (groups.contains(QStringLiteral("music")) && m_options.nowPlaying)
        if (const MediaNowPlayingService* media = m_options.nowPlaying()) {
            const MediaNowPlayingInfo& info = media->nowPlaying();
            if (info.hasInfo())
                bag.app.music = CustomAppValues::Music{info.title, info.artist, info.isPlaying, info.album};
        }
    std::optional<QList<CalendarEventItem>> calendar;
    if (m_options.calendar && (groups.contains(QStringLiteral("event")) || facts->readsCalendarList))
        calendar = m_options.calendar->lastGood(CalendarService::Filter{});
    if (calendar && groups.contains(QStringLiteral("event"))) {
        // Lets a day without events be told from a calendar that has not been read yet.
        bag.app.eventsKnown = true;
        const QDate today = now.toLocalTime().date();
        const CalendarEventItem* chosen = nullptr;
        // Picks the earliest timed event that starts today in local time and isn't over; one
        // already running therefore wins over the next. At 10:30, with events at 9-10, 10-11 and
        // 12-13, it is the one from 10.
        for (const auto& e : *calendar)
            if (!e.isAllDay && e.endDate > now && e.startDate.toLocalTime().date() == today &&
                (!chosen || e.startDate < chosen->startDate))
                chosen = &e;
        // All-day events are a fallback, so a birthday doesn't hide a meeting; the first in
        // calendar order is taken.
        if (!chosen)
            for (const auto& e : *calendar)
                if (e.isAllDay && e.startDate.toLocalTime().date() == today) {
                    chosen = &e;
                    break;
                }
        if (chosen)
            bag.app.event = CustomAppValues::Event{chosen->title, chosen->startDate, chosen->endDate,
                                                   chosen->calendarTitle, chosen->isAllDay};
    }
    // A source of the widget's own under this name goes first and is not overwritten. Without
    // calendar data the list holds just its placeholder row.
    if (facts->readsCalendarList && !bag.named.contains(CustomWidgetDefinition::calendarSourceName()))
        bag.named.insert(CustomWidgetDefinition::calendarSourceName(),
                         eventsDocument(calendar.value_or(QList<CalendarEventItem>()), now));
    const auto& options = facts->choiceOptions;
    // Without stores there is no pick to look up, so the first option stands in, or an empty text
    // if there are none.
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        bag.app.choices.insert(it.key(), m_options.stores ? m_options.stores->choices().value(it.key(), it.value())
                                                          : it.value().value(0));
    if (m_options.stores) {
        const auto& timers = m_options.stores->timers();
        const auto& lengths = facts->timerLengths;
        for (auto it = lengths.cbegin(); it != lengths.cend(); ++it) {
            const double elapsed = timers.elapsed(it.key(), now);
            // With a length the timer counts down and stops at 0: 5 min with 70 s elapsed give
            // 230, with 320 s elapsed 0. Without one, or with a length of 0 or less, it counts up.
            const double seconds = it.value() && *it.value() > 0 ? std::max(*it.value() * 60.0 - elapsed, 0.0) : elapsed;
            bag.app.timers.insert(it.key(), CustomAppValues::Timer{seconds, timers.isRunning(it.key())});
        }
    }
    return bag;
}

// Has the form "uuid|row|index", such as "…|2|0" for the first element of the third row. discard
// relies on the id standing first. The key follows the position, so moving a sparkline starts
// another history.
QString CustomWidgetRuntime::historyKey(const CustomWidgetDefinition& d, int row, int index)
{
    return CustomWidgetDefinition::uuidText(d.id) + QLatin1Char('|') + QString::number(row) + QLatin1Char('|') +
           QString::number(index);
}

// A span that can be read leads to the stored history, and to nothing without stores. A missing or
// unknown span gives the values in memory, matching where recordHistory puts them.
QList<double> CustomWidgetRuntime::history(const QString& key, const std::optional<QString>& span) const
{
    if (const auto s = span ? CustomHistory::spanFromRaw(*span) : std::nullopt) {
        if (m_options.stores)
            return m_options.stores->history().values(key, *s);
        return {};
    }
    return m_histories.value(key);
}

// Adds one number to each sparkline that is due. A sparkline whose number can't be found is
// skipped without a date, so the next tick tries it again instead of waiting out historyStep.
void CustomWidgetRuntime::recordHistory(const CustomWidgetDefinition& definition, const QDateTime& now)
{
    std::optional<CustomValueBag> values;
    bool recorded = false;
    for (const CustomWidgetReads::Facts::Sparkline& sparkline : CustomWidgetReads::facts(definition)->sparklines) {
        const CustomElement& e = sparkline.element;
        const QString key = historyKey(definition, sparkline.row, sparkline.index);
        if (const auto last = m_lastHistorySample.constFind(key);
            last != m_lastHistorySample.constEnd() && secondsBetween(*last, now) < historyStep)
            continue;
        if (!e.path && !e.text)
            continue;
        // Gathered at the first sparkline that is due and shared by the rest, so a tick with none
        // due doesn't pay for it.
        if (!values)
            values = bag(definition, now);
        std::optional<double> number;
        if (e.path && !e.path->isEmpty()) {
            const qsizetype colon = e.path->indexOf(QLatin1Char(':'));
            std::optional<CustomJSON> doc;
            QString path = *e.path;
            // "stocks:items.0.price" reads items.0.price in the source named stocks. If the part
            // before the colon is longer than 16 characters or no valid name, the whole path is
            // looked up in the unnamed data.
            if (colon > 0 && colon <= 16 && CustomSource::isValidName(QStringView(*e.path).left(colon))) {
                const auto named = values->named.constFind(e.path->left(colon));
                if (named == values->named.constEnd())
                    continue;
                doc = *named;
                path = e.path->mid(colon + 1);
            } else {
                doc = values->data;
            }
            if (!doc)
                continue;
            if (const auto v = doc->value(path)) {
                if (v->is_number())
                    number = v->get<double>();
                else if (v->is_string()) {
                    bool ok = false;
                    // A decimal comma is accepted: " 12,5 " reads as 12.5. Every comma becomes a
                    // point, so "1,234.5" turns into "1.234.5", which is no number and is not
                    // recorded.
                    const double d = QString::fromStdString(v->get<std::string>())
                                         .trimmed()
                                         .replace(QLatin1Char(','), QLatin1Char('.'))
                                         .toDouble(&ok);
                    if (ok)
                        number = d;
                }
            }
        } else if (e.text) {
            // Just the first token is charted: a text with two of them follows the first. A text
            // without tokens is charted if it reads as a number itself.
            const auto found = CustomTokens::scan(*e.text);
            if (!found.isEmpty()) {
                number = CustomTokens::number(found.first().token, *values);
                // A clock token's digits ("{time:ss}") chart as the number they read as.
                if (!number)
                    number = CustomValue::readNumber(
                        CustomTokens::render(QLatin1Char('{') + found.first().token + QLatin1Char('}'), *values).trimmed());
            } else {
                bool ok = false;
                const double d = e.text->trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (ok)
                    number = d;
            }
        }
        // An infinite or undefined value would spoil the chart's scale, so it is left out like a
        // missing one.
        if (!number || !std::isfinite(*number))
            continue;
        // Dated only now that a usable number is there; this starts the wait for the next sample.
        m_lastHistorySample.insert(key, now);
        const auto span = e.span ? CustomHistory::spanFromRaw(*e.span) : std::nullopt;
        // A known span keeps its samples in the stores, and without stores the sample is not kept.
        // Otherwise they stay in memory and end with the process.
        if (span) {
            if (m_options.stores)
                m_options.stores->history().record(*number, key, *span, now);
        } else {
            QList<double>& list = m_histories[key];
            list.append(*number);
            // Drops the oldest values, so the list holds the newest memoryHistoryLength.
            while (list.size() > memoryHistoryLength)
                list.removeFirst();
        }
        ++m_historyRevision;
        recorded = true;
    }
    // Sent once after the loop, so listeners find all of this tick's samples in place and are
    // woken a single time.
    if (recorded)
        emit changed();
}

// Forgets a widget's histories in memory and in the stores, with the dates of their last samples.
// Source states stay, as other widgets may share them.
void CustomWidgetRuntime::discard(const QUuid& id)
{
    const QString prefix = CustomWidgetDefinition::uuidText(id) + QLatin1Char('|');
    m_histories.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
    m_lastHistorySample.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
    if (m_options.stores)
        m_options.stores->history().discard(prefix);
}

} // namespace qv
