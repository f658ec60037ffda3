/*
 * Lists the sound server's streams, groups them by application and lowers each stream to the gain
 * its application's stored level asks for. A backend change, a first user, waking or a retry leads
 * to `reconcile`, whose answer reaches `listingDone`; that rebuilds the groups and the visible
 * list, then hands each group to `apply`. `setLevel` stores a level first and then takes the same
 * path or goes straight to `apply`. The set of touched streams ties it together: it records what
 * must return to full when the last user leaves, before sleep and at quitting.
 */
#include "services/audio/AppVolumeMixer.h"

#include "platform/DesktopEntries.h"
#include "platform/PulseStreams.h"
#include "platform/SleepWatcher.h"
#include "settings/Preferences.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

// Warnings show by default; the debug line with the listing's counts appears only when this
// category is switched on.
Q_LOGGING_CATEGORY(lcMixer, "quorvane.mixer", QtWarningMsg)

namespace qv {

namespace {

// A failed change, or a listing without a server, is tried again after this
// long, once per failure.
constexpr int mixerRetryMs = 2000;
// The longest wait between looks for a missing sound server; the waits begin at mixerRetryMs.
constexpr int mixerServerRetryCapMs = 30000;
// A stream within this of its target gain is left alone.
constexpr double gainTolerance = 0.002;
// The last words at quitting wait at most this long.
constexpr int quitWaitMs = 600;
// Stored levels reach the file this long after the last change.
constexpr int saveMs = 400;

// The desktop entries by program, read once and again at most every five
// minutes when a program is not found.
class EntryIndex {
public:
    // Looks a program up by file name alone, so "/usr/bin/player" and "player" find the same
    // entry. An empty path gives nothing and does not cause the index to be built.
    std::optional<AppVolumeMixer::System::Entry> forBinary(const QString& binary)
    {
        if (binary.isEmpty())
            return std::nullopt;
        const QString key = QFileInfo(binary).fileName();
        // An unknown program rebuilds the index only when it is over five minutes old, so a
        // program without a desktop entry does not cause a full read at every listing. A known
        // program never causes one.
        if (!m_built.isValid() || (!m_byProgram.contains(key) && m_built.elapsed() > 5 * 60 * 1000))
            build();
        const auto it = m_byProgram.constFind(key);
        if (it == m_byProgram.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    void build()
    {
        m_built.start();
        m_byProgram.clear();
        const platform::DesktopEntries entries;
        for (const platform::DesktopEntries::Listed& listed : entries.applications()) {
            const std::optional<platform::DesktopEntries::Entry> e = entries.entry(listed.id);
            if (!e)
                continue;
            const AppVolumeMixer::System::Entry value{e->id, e->name, e->icon};
            if (const auto arguments = platform::DesktopEntries::execArguments(*e); arguments && !arguments->isEmpty())
                m_byProgram.insert(QFileInfo(arguments->constFirst()).fileName(), value);
            // "org.gnome.Calculator" also stands for "gnome-calculator"-less
            // programs named like its last part.
            const QString last = e->id.section(QLatin1Char('.'), -1).toLower();
            // The alias only fills a gap, while the insert by command above replaces what is
            // there. A program's real command therefore wins over another entry's last id part,
            // whichever is read first.
            if (!m_byProgram.contains(last))
                m_byProgram.insert(last, value);
        }
    }

    QElapsedTimer m_built;
    QHash<QString, AppVolumeMixer::System::Entry> m_byProgram;
};

} // namespace

AppVolumeMixer::System AppVolumeMixer::System::standard()
{
    System s;
    s.consent = [] { return Consent::granted; };
    s.requestConsent = [](std::function<void(bool)> answer) { answer(true); };
    s.entryForID = [](const QString& id) -> std::optional<Entry> {
        if (const auto e = platform::DesktopEntries().entry(id))
            return Entry{e->id, e->name, e->icon};
        return std::nullopt;
    };
    // Shared ownership lets the lambda be copied, as std::function requires, and makes all copies
    // of this System use one index.
    auto index = std::make_shared<EntryIndex>();
    s.entryForBinary = [index](const QString& binary) { return index->forBinary(binary); };
    s.ownPid = QCoreApplication::applicationPid();
    return s;
}

AppVolumeMixer& AppVolumeMixer::shared()
{
    // Made once and never deleted, so no destructor runs for it at exit; the work at the end hangs
    // on `quit`, connected to aboutToQuit below.
    static AppVolumeMixer* mixer = [] {
        auto* m = new AppVolumeMixer(std::make_unique<platform::PulseStreams>(), &Preferences::standard(), System::standard());
        // Stored levels act only while a mixer is shown: the streams go back
        // to full before sleep and at quitting.
        QObject::connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::willSleep, m, &AppVolumeMixer::sleep);
        QObject::connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::didWake, m, &AppVolumeMixer::wake);
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m, &AppVolumeMixer::quit);
        return m;
    }();
    return *mixer;
}

AppVolumeMixer::AppVolumeMixer(std::unique_ptr<platform::AppStreamBackend> backend, Preferences* preferences, System system,
                               QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_preferences(preferences)
    , m_system(std::move(system))
    , m_serverRetry(mixerRetryMs, mixerServerRetryCapMs, [this] { reconcile(); })
{
    // Only the levels are read here. No stream is listed or changed until `retain`, a backend
    // signal or another call leads to `reconcile`.
    if (m_preferences)
        m_levels = levelsFrom(m_preferences->object(QString::fromLatin1(levelsKey)));
    connect(m_backend.get(), &platform::AppStreamBackend::changed, this, &AppVolumeMixer::reconcile);
    m_retry.setSingleShot(true);
    m_retry.setInterval(mixerRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &AppVolumeMixer::reconcile);
    // A drag stores many levels: the file is written once it rests.
    m_save.setSingleShot(true);
    m_save.setInterval(saveMs);
    connect(&m_save, &QTimer::timeout, this, [this] {
        if (m_preferences)
            m_preferences->sync();
    });
}

AppVolumeMixer::~AppVolumeMixer() = default;

QHash<QString, float> AppVolumeMixer::levelsFrom(const QVariant& stored)
{
    QHash<QString, float> out;
    if (stored.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant& v = it.value();
        const int type = v.typeId();
        if (it.key().isEmpty() || (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong
                                   && type != QMetaType::UInt && type != QMetaType::ULongLong && type != QMetaType::Float))
            continue;
        const double level = v.toDouble();
        if (!std::isfinite(level))
            continue;
        out.insert(it.key(), float(std::clamp(level, 0.0, 1.0)));
    }
    return out;
}

void AppVolumeMixer::retain()
{
    // Only the step from 0 to 1 user starts work; later users share the listing and the listening
    // already under way.
    if (m_users++ > 0)
        return;
    reconcile();
    m_backend->listen(true);
}

// The count stops at 0, so a surplus call cannot make it negative and spoil the next `retain`.
// With 2 users the call only counts down; with 1 it stops both retries, which would otherwise list
// again, and restores the streams. A change still under way is undone by its own callback in
// `apply`.
void AppVolumeMixer::release()
{
    const int old = m_users;
    m_users = std::max(0, old - 1);
    if (old > 1)
        return;
    m_backend->listen(false);
    m_retry.stop();
    m_serverRetry.stop();
    restoreAll();
}

void AppVolumeMixer::sleep()
{
    // Set before the restoring, so that a listing or gain answer arriving later sees it and
    // applies no level again.
    m_asleep = true;
    m_retry.stop();
    m_serverRetry.stop();
    restoreAll();
}

void AppVolumeMixer::wake()
{
    m_asleep = false;
    if (m_users > 0)
        reconcile();
}

// Uses one blocking call instead of `restoreAll`, because callbacks may no longer run once the
// event loop ends.
void AppVolumeMixer::quit()
{
    m_retry.stop();
    m_serverRetry.stop();
    // A pending save is written now, since its timer might not fire again.
    if (m_save.isActive()) {
        m_save.stop();
        if (m_preferences)
            m_preferences->sync();
    }
    m_quitting = true;
    // What this mixer changed, and what a change under way may be changing.
    QHash<quint32, int> back = m_touched;
    // A change whose answer is still out is not in the touched set yet. Adding the known streams
    // of each application with a stored level covers it; setting a stream to full twice does no
    // harm.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        if (m_levels.contains(it.key()))
            for (const platform::AppStream& s : it->streams)
                back.insert(s.index, s.channels);
    QList<platform::AppStreamBackend::GainChange> changes;
    for (auto it = back.cbegin(); it != back.cend(); ++it)
        changes.append({it.key(), it.value(), 1.0});
    m_touched.clear();
    if (!changes.isEmpty() && !m_backend->setGainsAndWait(changes, quitWaitMs))
        qCWarning(lcMixer) << "Not every application's volume could be set back to full before quitting.";
}

// Calls the backend directly, because `apply` does nothing while asleep or without users, which is
// just when this runs. The answers are ignored and the set is emptied at once, so a stream is not
// tried again from here.
void AppVolumeMixer::restoreAll()
{
    for (auto it = m_touched.cbegin(); it != m_touched.cend(); ++it)
        m_backend->setGain({it.key(), it.value(), 1.0}, [](bool) {});
    m_touched.clear();
}

void AppVolumeMixer::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit changed();
}

// Gathers streams under one id: the application's own id, else that of the desktop entry found for
// its program, else the program's file name. Streams with none of these are left out, as are this
// process's own. Groups keep the order in which their first stream was listed.
QList<std::pair<QString, AppVolumeMixer::Group>> AppVolumeMixer::groups(const QList<platform::AppStream>& streams) const
{
    QList<std::pair<QString, Group>> out;
    QHash<QString, qsizetype> at;
    for (const platform::AppStream& s : streams) {
        if (m_system.ownPid > 0 && s.pid == m_system.ownPid)
            continue;
        std::optional<System::Entry> entry;
        QString id = s.applicationID;
        if (id.isEmpty()) {
            if (m_system.entryForBinary && !s.binary.isEmpty())
                entry = m_system.entryForBinary(QFileInfo(s.binary).fileName());
            id = entry ? entry->id : QFileInfo(s.binary).fileName();
        }
        if (id.isEmpty())
            continue;
        // Later streams of a group add only themselves and their playing state; name and icon stay
        // those of the first. One uncorked stream is enough for the whole group to count as
        // playing.
        if (const auto existing = at.constFind(id); existing != at.constEnd()) {
            Group& g = out[*existing].second;
            g.streams.append(s);
            g.playing = g.playing || !s.corked;
            continue;
        }
        // The desktop entry is looked up by id only when the stream itself lacks a name or an
        // icon.
        if (!entry && !s.applicationID.isEmpty() && m_system.entryForID
            && (s.applicationName.isEmpty() || s.iconName.isEmpty()))
            entry = m_system.entryForID(s.applicationID);
        Group g;
        g.name = !s.applicationName.isEmpty() ? s.applicationName : entry && !entry->name.isEmpty() ? entry->name : id;
        g.iconName = !s.iconName.isEmpty() ? s.iconName : entry ? entry->icon : QString();
        g.streams = {s};
        g.playing = !s.corked;
        at.insert(id, out.size());
        out.append({id, g});
    }
    return out;
}

// Names that differ only in case compare as equal, and the stable sort in `listed` then keeps
// their listing order. The level plays no part, so `setLevel` can change it in place without
// sorting again.
bool AppVolumeMixer::sortsBefore(const MixerApp& a, const MixerApp& b)
{
    if (a.isPlaying != b.isPlaying)
        return a.isPlaying;
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a.name, b.name) < 0;
}

// A paused application stays in the list only while its level is lowered, so the user can still
// raise it. A stored level whose application has no stream is not listed.
QList<MixerApp> AppVolumeMixer::listed(const QList<std::pair<QString, Group>>& groups) const
{
    QList<MixerApp> out;
    for (const auto& [id, g] : groups) {
        const auto level = m_levels.constFind(id);
        const bool lowered = level != m_levels.constEnd() && *level < 1;
        if (!g.playing && !lowered)
            continue;
        out.append({id, g.name, lowered ? *level : 1.0f, g.playing, g.iconName});
    }
    std::stable_sort(out.begin(), out.end(), &AppVolumeMixer::sortsBefore);
    return out;
}

void AppVolumeMixer::reconcile()
{
    if (m_asleep || m_quitting)
        return;
    // Only one listing runs at a time. Any number of calls during it sets one flag, so five calls
    // lead to one further listing, not five.
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    m_listing = true;
    m_backend->list([this](bool ok, QList<platform::AppStream> streams) { listingDone(ok, streams); });
}

void AppVolumeMixer::listingDone(bool ok, const QList<platform::AppStream>& streams)
{
    // Must be cleared before the `reconcile` below, which would otherwise only set the flag again
    // and never start the new listing. The answer in hand is dropped, as something changed after
    // it was asked for.
    m_listing = false;
    if (std::exchange(m_listAgain, false)) {
        reconcile();
        return;
    }
    if (m_asleep)
        return;
    // A failed listing counts as an empty one: the groups, the touched streams and the visible
    // list are all emptied.
    const QList<std::pair<QString, Group>> found = ok ? groups(streams) : QList<std::pair<QString, Group>>();
    m_groups.clear();
    QSet<quint32> present;
    for (const auto& [id, g] : found) {
        m_groups.insert(id, g);
        for (const platform::AppStream& s : g.streams)
            present.insert(s.index);
    }
    // Streams that ended need no setting back.
    for (auto it = m_touched.begin(); it != m_touched.end();)
        it = present.contains(it.key()) ? std::next(it) : m_touched.erase(it);
    const QList<MixerApp> list = listed(found);
    if (list != m_apps) {
        m_apps = list;
        // Counts only: which applications play stays out of the log.
        qCDebug(lcMixer, "mixer: %d applications listed, %d playing", int(list.size()),
                int(std::count_if(list.cbegin(), list.cend(), [](const MixerApp& a) { return a.isPlaying; })));
        emit changed();
    }
    if (!ok && m_users > 0) {
        // No sound server: looked for again while in use.
        m_serverRetry.schedule();
        return;
    }
    if (ok)
        m_serverRetry.found();
    // Without users the list is still brought up to date, but no gain is changed.
    if (!ok || m_users <= 0)
        return;
    if (m_system.consent && m_system.consent() == Consent::denied && !m_levels.isEmpty()) {
        setStatus(Status::needsPermission(true));
        restoreAll();
        return;
    }
    applyAll();
}

// Gives the gain a stream should have, the square of the level: 0.8 gives 0.64. No value means
// leave the stream alone, so a volume set elsewhere is kept when the application has no lowered
// level here.
std::optional<double> AppVolumeMixer::targetGain(const QString& id, const platform::AppStream& stream) const
{
    const auto level = m_levels.constFind(id);
    if (level != m_levels.constEnd() && *level < fullLevel)
        return double(*level) * double(*level);
    // Back to full only what this mixer changed.
    if (m_touched.contains(stream.index))
        return 1.0;
    return std::nullopt;
}

void AppVolumeMixer::applyAll()
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        apply(it.key());
}

void AppVolumeMixer::apply(const QString& id)
{
    if (m_asleep || m_quitting || m_users <= 0)
        return;
    // One round of changes per application at a time. If 0.8 is being sent while a drag passes 0.6
    // and ends at 0.3, the id is noted once and the next round sends only 0.3, as gain 0.09.
    if (m_changing.contains(id)) {
        m_changeAgain.insert(id); // the latest level goes once this change is done
        return;
    }
    const auto group = m_groups.constFind(id);
    if (group == m_groups.constEnd())
        return;
    const bool mayChange = !m_system.consent || m_system.consent() == Consent::granted;
    // Both values are shared by the callbacks of this round: how many answers are still out, and
    // whether every change so far was taken.
    auto left = std::make_shared<int>(0);
    auto allTaken = std::make_shared<bool>(true);
    for (const platform::AppStream& s : group->streams) {
        const std::optional<double> target = targetGain(id, s);
        if (!target)
            continue;
        const bool lowered = *target < 1.0;
        // With a target of 0.25, a reported 0.249 needs no change. A lowered stream is still
        // marked as touched, even if this mixer did not send the gain in this run, so that it is
        // set back later.
        if (std::abs(s.gain - *target) <= gainTolerance) {
            if (lowered)
                m_touched.insert(s.index, s.channels);
            else
                m_touched.remove(s.index);
            continue;
        }
        // Without consent no new change is made; going back to full always is.
        if (lowered && !mayChange)
            continue;
        ++*left;
        m_changing.insert(id);
        const quint32 index = s.index;
        const int channels = s.channels;
        m_backend->setGain({index, channels, *target}, [this, id, index, channels, lowered, target, left, allTaken](bool ok) {
            if (ok) {
                // What the server has now: the next listing finds it so.
                auto g = m_groups.find(id);
                // Group and stream are searched for again because a listing may have replaced
                // m_groups since the change was sent.
                if (g != m_groups.end())
                    for (platform::AppStream& st : g->streams)
                        if (st.index == index)
                            st.gain = *target;
                // The mark goes only after a successful return to full. After a failure it stays,
                // so `targetGain` asks for full again at the retry.
                if (!lowered)
                    m_touched.remove(index);
                else if (m_users > 0 && !m_asleep && !m_quitting)
                    m_touched.insert(index, channels);
                else // the mixer stopped meanwhile: no level acts now
                    m_backend->setGain({index, channels, 1.0}, [](bool) {});
            } else {
                *allTaken = false;
            }
            if (--*left > 0)
                return;
            // Cleared before the repeat below, as `apply` would otherwise take the round for
            // unfinished and only note the id again.
            m_changing.remove(id);
            if (*allTaken) {
                // A readOnly status is kept whichever way the round ends.
                if (m_status.kind != Status::Kind::readOnly)
                    setStatus(Status::ready());
            } else {
                // Names and ids of applications stay out of the log.
                qCWarning(lcMixer) << "Could not change an application's volume.";
                if (m_status.kind != Status::Kind::readOnly)
                    setStatus(Status::failed());
                if (m_users > 0)
                    m_retry.start();
            }
            if (m_changeAgain.remove(id))
                apply(id);
        });
    }
}

// Replaces the whole stored map, so a level removed from m_levels disappears from the preferences
// too. Each call restarts the save timer.
void AppVolumeMixer::store()
{
    if (!m_preferences)
        return;
    QVariantMap map;
    for (auto it = m_levels.cbegin(); it != m_levels.cend(); ++it)
        map.insert(it.key(), double(it.value()));
    m_preferences->setValue(QString::fromLatin1(levelsKey), map);
    m_save.start();
}

void AppVolumeMixer::setLevel(float level, const QString& id)
{
    if (std::isnan(level) || id.isEmpty())
        return;
    level = std::clamp(level, 0.0f, 1.0f);
    // From 0.995 up the entry is removed rather than stored, so 0.997 shows as 1, while 0.99 is
    // kept as a lowered level.
    if (level >= fullLevel)
        m_levels.remove(id);
    else
        m_levels.insert(id, level);
    store();
    // The list shows the new level at once.
    const float shown = level >= fullLevel ? 1.0f : level;
    for (MixerApp& app : m_apps)
        if (app.id == id && app.level != shown) {
            app.level = shown;
            emit changed();
            break;
        }
    // Going back to full is not held up by consent. The new listing is needed as well: a paused
    // application was listed only for its lowered level and now drops out.
    if (level >= fullLevel) {
        apply(id);
        reconcile();
        return;
    }
    // The level is already stored by now, so a refusal only keeps it from acting, and the
    // `reconcile` after a granted request finds and applies it.
    const Consent consent = m_system.consent ? m_system.consent() : Consent::granted;
    if (consent == Consent::denied) {
        setStatus(Status::needsPermission(true));
        return;
    }
    if (consent == Consent::undetermined) {
        setStatus(Status::needsPermission(false));
        if (m_system.requestConsent)
            m_system.requestConsent([this](bool given) {
                // Queued, so the answer is handled in this object's thread after `setLevel` has
                // returned, even when requestConsent answers at once.
                QMetaObject::invokeMethod(
                    this,
                    [this, given] {
                        setStatus(given ? Status::ready() : Status::needsPermission(true));
                        reconcile();
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    // A listed application changes at once; another one is looked for.
    const bool listedNow = std::any_of(m_apps.cbegin(), m_apps.cend(), [&](const MixerApp& a) { return a.id == id; });
    if (listedNow && m_groups.contains(id))
        apply(id);
    else
        reconcile();
}

} // namespace qv
