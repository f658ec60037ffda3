/*
 * Keeps the marked widget kinds in memory and writes the whole list back to the preferences at
 * each toggle. The list is read once, at construction, so later changes made directly in the
 * preferences are not seen here.
 */
#include "GalleryFavorites.h"

#include "WidgetRegistry.h"
#include "settings/Preferences.h"

namespace qv {

// Holds on to the reference, so the preferences must outlive this object.
GalleryFavorites::GalleryFavorites(Preferences& preferences, QObject* parent)
    : QObject(parent), m_preferences([&preferences]() -> Preferences& { return preferences; }),
      m_kinds(preferences.stringList(preferenceKey))
{
}

GalleryFavorites::GalleryFavorites(std::function<Preferences&()> preferences)
    : m_preferences(std::move(preferences)), m_kinds(m_preferences().stringList(preferenceKey))
{
}

GalleryFavorites& GalleryFavorites::shared()
{
    // The standard domain is looked up at each write, since it can be opened anew.
    static GalleryFavorites* favorites = new GalleryFavorites([]() -> Preferences& { return Preferences::standard(); });
    return *favorites;
}

void GalleryFavorites::toggle(const QString& kind)
{
    if (const auto at = m_kinds.indexOf(kind); at >= 0)
        m_kinds.removeAt(at);
    else
        m_kinds.append(kind);
    // Stored before the signal, so a listener that reads the preferences finds the new list.
    m_preferences().setValue(preferenceKey, m_kinds);
    emit kindsChanged();
}

// Filters the result only: a kind without a definition stays stored and shows up again once the
// registry knows it.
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
