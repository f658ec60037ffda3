#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace qv {

class Preferences;

// The widget kinds the user marked in the gallery, in the order marked, kept
// in preferences under "quorvane.gallery.favorites". Main thread only.
class GalleryFavorites : public QObject {
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("quorvane.gallery.favorites");

    explicit GalleryFavorites(Preferences& preferences, QObject* parent = nullptr);
    // The shared store over the process's standard preferences.
    static GalleryFavorites& shared();

    const QStringList& kinds() const { return m_kinds; }
    // Marks or unmarks the kind and stores the list.
    void toggle(const QString& kind);
    // The favourites whose kind exists in this version, in stored order.
    QStringList existing() const;

signals:
    void kindsChanged();

private:
    explicit GalleryFavorites(std::function<Preferences&()> preferences);

    std::function<Preferences&()> m_preferences;
    QStringList m_kinds;
};

} // namespace qv
