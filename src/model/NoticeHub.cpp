/*
 * Keeps handlers by notice name and calls them directly inside post, so a slow handler holds up
 * the poster.
 */
#include "NoticeHub.h"

namespace qv {

QString Notices::text(const QVariantMap& userInfo, const QString& key)
{
    const QVariant value = userInfo.value(key);
    // Other types are not converted: a stored number 5 reads as empty text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

NoticeHub& NoticeHub::shared()
{
    // Never deleted, so it stays usable during static destruction.
    static NoticeHub* hub = new NoticeHub;
    return *hub;
}

void NoticeHub::post(const QString& name, const QVariantMap& userInfo, const QVariant& object)
{
    const auto it = m_observers.find(name);
    if (it == m_observers.end())
        return;
    // Dead observers are dropped only when their name is posted.
    it->removeIf([](const Observer& o) { return o.context.isNull(); });
    // A copy: a handler may observe or post while this runs.
    const QList<Observer> observers = *it;
    const HubNotice notice{name, object, userInfo};
    // The context is checked again because an earlier handler may have destroyed it.
    for (const Observer& observer : observers)
        if (observer.context)
            observer.handler(notice);
}

void NoticeHub::observe(const QString& name, QObject* context, Handler handler)
{
    if (!context || !handler)
        return;
    m_observers[name].append({context, std::move(handler)});
}

} // namespace qv
