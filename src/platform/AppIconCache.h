#pragma once

#include "platform/DesktopEntries.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

namespace qv::platform {

class DesktopEntryIndex;

// Application icons by application id, each loaded once per process at
// 64 × 64 points and kept: an installed entry's Icon= (a theme name or a
// file), or the file icon of an id that is a path. An id no installed entry
// has, or whose entry names no icon that loads, gets none and is not kept, so
// it is asked again; the index's table answers it without reading the disk.
class AppIconCache {
public:
    static constexpr int side = 64;

    explicit AppIconCache(DesktopEntryIndex& index);
    static AppIconCache& shared();

    std::optional<QImage> icon(const QString& id);
    // The icon an entry's Icon= names: a theme name, or a picture file read
    // at this side whatever its own size (a picture over 16384 pixels a side
    // is refused). Kept by file and icon name; none when it names none that
    // loads, remembered until the folders change.
    std::optional<QImage> entryIcon(const DesktopEntries::Entry& entry);

    // What finding icons away from the main thread needs, read on it: the
    // icon folders and the theme names in the order they are asked.
    struct Lookup {
        QStringList roots;
        QStringList themes;
    };
    static Lookup lookup();
    // Any thread: the icon an entry's Icon= names at this side, from a
    // picture file or the first theme (and the themes it inherits, then
    // "hicolor", then /usr/share/pixmaps) holding it, largest size first;
    // the icon engine is never used. A null image when none loads.
    static QImage loadAnyThread(const DesktopEntries::Entry& entry, const Lookup& lookup);

    int cached() const { return int(m_cache.size()); }
    // Icons read from the theme or a file (tests, benchmarks).
    int loads() const { return m_loads; }

private:
    DesktopEntryIndex& m_index;
    QHash<QString, QImage> m_cache;
    // Ids whose icon did not load, for the index's generation: not asked of
    // the theme again until the folders change.
    QHash<QString, int> m_failed;
    int m_loads = 0;
};

} // namespace qv::platform
