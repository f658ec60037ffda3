/*
 * Reads and writes single settings keys through a pair of instance callbacks, and supplies such
 * callbacks for an instance in the grid store. A write goes from set() through a fresh copy of the
 * whole instance to the callback, which passes on just the settings map to the store. Views can
 * therefore edit different keys in turn without undoing each other's changes.
 */
#include "widgets/common/SettingsBinding.h"

#include "model/GridStore.h"

#include <QPointer>

namespace qv {

SettingsBinding::SettingsBinding(WidgetInstanceBinding instance, QString key, QString fallback)
    : m_instance(std::move(instance))
    , m_key(std::move(key))
    , m_fallback(std::move(fallback))
{
}

QString SettingsBinding::get() const
{
    if (!m_instance.get)
        return m_fallback;
    const WidgetInstance instance = m_instance.get();
    if (!instance.settings)
        return m_fallback;
    const auto it = instance.settings->constFind(m_key);
    return it == instance.settings->constEnd() ? m_fallback : *it;
}

void SettingsBinding::set(const QString& value) const
{
    // Writing needs the reader too: the whole map is handed back, so the other keys must be read
    // first. Setting "b" on a map that holds "a" hands back both.
    if (!m_instance.get || !m_instance.set)
        return;
    WidgetInstance instance = m_instance.get();
    WidgetSettings map = instance.settings.value_or(WidgetSettings());
    map.insert(m_key, value);
    instance.settings = std::move(map);
    m_instance.set(instance);
}

SettingsBinding bind(const WidgetInstanceBinding& instance, const QString& key, const QString& fallback)
{
    return SettingsBinding(instance, key, fallback);
}

SettingsBinding bind(const WidgetInstanceBinding& instance, const WidgetOption& option)
{
    return SettingsBinding(instance, option.key, option.fallback);
}

WidgetInstanceBinding instanceBinding(GridStore& store, const QUuid& id)
{
    // The callbacks may outlive the store. The guard turns null when the store is destroyed; reads
    // then give an empty instance with this id, and writes and reloads do nothing.
    QPointer<GridStore> guard(&store);
    WidgetInstanceBinding b;
    b.get = [guard, id]() {
        WidgetInstance fallback;
        fallback.id = id;
        if (!guard)
            return fallback;
        const WidgetInstance* found = guard->layout().find(id);
        return found ? *found : fallback;
    };
    b.set = [guard, id](const WidgetInstance& edited) {
        if (!guard)
            return;
        const auto settings = edited.settings;
        // Only the settings map belongs to a settings view; the rest of the
        // instance (place, size, stack) stays as the store holds it.
        guard->updateInstance(id, [&settings](WidgetInstance& stored) { stored.settings = settings; });
    };
    b.reload = [guard] {
        if (guard)
            guard->reloadFromOtherProcess();
    };
    return b;
}

} // namespace qv
