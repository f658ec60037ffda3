#include "platform/AppIconCache.h"

#include "platform/DesktopEntryIndex.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace qv::platform {

namespace {

// Icon themes as the freedesktop lookup has them, whatever the platform
// plug-in set up: the XDG data folders' "icons" and ~/.icons, and "hicolor"
// where no theme is named.
void ensureFreedesktopLookup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList wanted{home + QStringLiteral("/icons")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        wanted << dir + QStringLiteral("/icons");
    wanted << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString& w : wanted)
        if (!paths.contains(w))
            paths << w;
    QIcon::setThemeSearchPaths(paths);
    // A platform plug-in without a desktop theme (offscreen) names none, and
    // Qt then finds no theme icon at all, not even in "hicolor".
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
}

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
    ensureFreedesktopLookup();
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
    if (m_failed.value(id, -1) == m_index.generation())
        return std::nullopt;
    if (id.startsWith(QLatin1Char('/'))) {
        ++m_loads;
        // The file's own icon by its type; a missing file gets the generic one.
        image = rendered(QAbstractFileIconProvider().icon(QFileInfo(id)));
        if (image.isNull())
            image = rendered(QAbstractFileIconProvider().icon(QAbstractFileIconProvider::File));
        if (image.isNull()) {
            // No icon theme has a file icon: the plate, until the folders change.
            m_failed.insert(id, m_index.generation());
            return std::nullopt;
        }
    } else {
        const std::optional<DesktopEntries::Entry> entry = m_index.entry(id);
        if (!entry || entry->icon.isEmpty())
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
