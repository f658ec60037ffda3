/*
 * Two flows meet in one flag here. A local change arms a single delayed flush that saves first and
 * posts second, since the receiver finds the new values only on disk. An incoming notice syncs and
 * then runs the reloaders with m_applyingRemote set, so the changes they make arm no flush.
 */
#include "PrefsSync.h"

#include "AppRole.h"
#include "Preferences.h"
#include "ProcessBridge.h"

#include <QTimer>

namespace qv {

PrefsSync& PrefsSync::shared()
{
    static PrefsSync* sync = new PrefsSync;
    return *sync;
}

PrefsSync::PrefsSync(Preferences* preferences, ProcessBridge* bridge, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
    , m_useStandard(preferences == nullptr)
    , m_bridge(bridge)
{
}

Preferences* PrefsSync::preferences() const
{
    return m_prefs.data();
}

void PrefsSync::addReloader(QObject* context, std::function<void()> reload)
{
    if (!reload)
        return;
    // The flag keeps whether a context was given, because a QPointer whose object has died looks
    // the same as one that never had an object.
    m_reloaders.append({context, context != nullptr, std::move(reload)});
}

void PrefsSync::start()
{
    if (m_started || AppRoles::current() == AppRole::Single)
        return;
    m_started = true;
    if (m_useStandard)
        m_prefs = &Preferences::standard();
    if (!m_bridge)
        m_bridge = &ProcessBridge::shared();
    if (m_prefs)
        connect(m_prefs, &Preferences::changed, this, &PrefsSync::localChange);
    m_bridge->observe(ProcessBridge::Channel::prefs, this, [this] { remoteNotice(); });
}

void PrefsSync::localChange()
{
    // Writes into the volatile overlay never reach the disk, so there is
    // nothing to announce.
    if (m_applyingRemote || m_postScheduled || !m_prefs || m_prefs->volatileOverlay())
        return;
    // Writes at 0, 50 and 110 ms share the flush due at 120 ms; later ones do not push it back.
    m_postScheduled = true;
    QTimer::singleShot(PostDelayMs, Qt::PreciseTimer, this, [this] {
        m_postScheduled = false;
        if (m_prefs)
            m_prefs->sync();
        m_bridge->post(ProcessBridge::Channel::prefs);
        emit posted();
    });
}

void PrefsSync::remoteNotice()
{
    if (m_prefs)
        m_prefs->sync();
    m_applyingRemote = true;
    // Reloaders may add reloaders (a store created while reloading); those run
    // from the next notice on.
    const qsizetype count = m_reloaders.size();
    for (qsizetype i = 0; i < count && i < m_reloaders.size(); ++i) {
        const Reloader r = m_reloaders.at(i);
        if (r.guarded && !r.context)
            continue;
        r.reload();
    }
    // Dropped only after the loop, so that indexes do not shift during it.
    m_reloaders.removeIf([](const Reloader& r) { return r.guarded && !r.context; });
    m_applyingRemote = false;
}

} // namespace qv
