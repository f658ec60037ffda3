/*
 * Lists the stored widgets with the cache keys of their live sources, and finds the source again
 * when a key is to be reloaded.
 */
#include "CustomWidgetCatalog.h"

#include "CustomWidgetRuntime.h"
#include "CustomWidgetStore.h"

namespace qv {

CustomWidgetCatalog::CustomWidgetCatalog(CustomWidgetStore& store, CustomWidgetRuntime& runtime, QObject* parent)
    : CustomSourceCatalog(parent), m_store(store), m_runtime(runtime)
{
}

QList<CustomSourceCatalog::Definition> CustomWidgetCatalog::definitions() const
{
    QList<Definition> out;
    for (const CustomWidgetDefinition& w : m_store.widgets()) {
        Definition d{w.name, {}};
        // Sources sharing a cache key are listed once, at their first place.
        for (const CustomSource& s : m_runtime.liveSources(w))
            if (!d.sourceKeys.contains(s.cacheKey()))
                d.sourceKeys.append(s.cacheKey());
        out.append(d);
    }
    return out;
}

void CustomWidgetCatalog::forceReload(const QString& cacheKey)
{
    for (const CustomWidgetDefinition& w : m_store.widgets())
        for (const CustomSource& s : m_runtime.liveSources(w))
            if (s.cacheKey() == cacheKey) {
                // The first match is enough, as the key identifies the source; an unknown key does
                // nothing.
                m_runtime.forceReload(s);
                return;
            }
}

} // namespace qv
