#include "platform/AppIconCache.h"

#include "platform/DesktopEntryIndex.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QIcon>

namespace qv::platform {

namespace {

QImage rendered(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    // Twice the points, so the icon stays sharp on a 2x panel.
    return icon.pixmap(QSize(AppIconCache::side, AppIconCache::side), 2.0).toImage();
}

} // namespace

AppIconCache::AppIconCache(DesktopEntryIndex& index)
    : m_index(index)
{
}

AppIconCache& AppIconCache::shared()
{
    static auto* cache = new AppIconCache(DesktopEntryIndex::shared());
    return *cache;
}

std::optional<QImage> AppIconCache::icon(const QString& id)
{
    if (const auto it = m_cache.constFind(id); it != m_cache.cend())
        return *it;
    QImage image;
    if (id.startsWith(QLatin1Char('/'))) {
        ++m_loads;
        // The file's own icon by its type; a missing file gets the generic one.
        image = rendered(QAbstractFileIconProvider().icon(QFileInfo(id)));
        if (image.isNull())
            image = rendered(QAbstractFileIconProvider().icon(QAbstractFileIconProvider::File));
        if (image.isNull())
            return std::nullopt;
    } else {
        const std::optional<DesktopEntries::Entry> entry = m_index.entry(id);
        if (!entry || entry->icon.isEmpty())
            return std::nullopt;
        if (m_failed.value(id, -1) == m_index.generation())
            return std::nullopt;
        ++m_loads;
        const QString& name = entry->icon;
        image = rendered(QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name));
        if (image.isNull()) {
            m_failed.insert(id, m_index.generation());
            return std::nullopt;
        }
    }
    m_cache.insert(id, image);
    return image;
}

} // namespace qv::platform
