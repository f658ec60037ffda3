#include "GalleryFavorites.h"

#include "WidgetRegistry.h"
#include "settings/Preferences.h"

namespace qv {

GalleryFavorites::GalleryFavorites(Preferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_kinds(preferences.stringList(preferenceKey))
{
}

GalleryFavorites& GalleryFavorites::shared()
{
    static GalleryFavorites* favorites = new GalleryFavorites(Preferences::standard());
    return *favorites;
}

void GalleryFavorites::toggle(const QString& kind)
{
    if (const auto at = m_kinds.indexOf(kind); at >= 0)
        m_kinds.removeAt(at);
    else
        m_kinds.append(kind);
    m_preferences.setValue(preferenceKey, m_kinds);
    emit kindsChanged();
}

QStringList GalleryFavorites::existing() const
{
    QStringList out;
    for (const QString& kind : m_kinds) {
        if (WidgetRegistry::definition(kind))
            out.append(kind);
    }
    return out;
}

} // namespace qv
