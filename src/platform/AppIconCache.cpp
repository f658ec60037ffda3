#include "platform/AppIconCache.h"

#include "platform/DesktopEntryIndex.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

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

// A picture file at the cache's pixel side, decoded at that size where the
// format allows, so a huge Icon= picture never fills memory.
QImage pictureAt(const QString& path)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    constexpr int kMaxSide = 16384;
    if (!full.isValid() || full.width() > kMaxSide || full.height() > kMaxSide) {
        // Formats that cannot tell their size up front (SVG) go through the icon engine.
        if (full.isValid())
            return {};
        return rendered(QIcon(path));
    }
    const int pixels = AppIconCache::side * 2;
    reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(2);
    return image;
}

// The themes a theme inherits (its index.theme's Inherits=), the first
// folder holding the theme deciding.
QStringList inheritedThemes(const QString& theme, const QStringList& roots)
{
    for (const QString& root : roots) {
        QFile index(root + u'/' + theme + QStringLiteral("/index.theme"));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        // A theme's index is a few kilobytes; a huge one is read no further.
        const QByteArray head = index.read(256 * 1024);
        for (const QByteArray& line : head.split('\n'))
            if (line.startsWith("Inherits="))
                return QString::fromUtf8(line.mid(9)).trimmed().split(u',', Qt::SkipEmptyParts);
        return {};
    }
    return {};
}

} // namespace

AppIconCache::Lookup AppIconCache::lookup()
{
    ensureFreedesktopLookup();
    Lookup out;
    out.roots = QIcon::themeSearchPaths();
    out.roots.removeAll(QStringLiteral(":/icons"));
    for (const QString& theme : {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")})
        if (!theme.isEmpty() && !out.themes.contains(theme))
            out.themes << theme;
    return out;
}

QImage AppIconCache::loadAnyThread(const DesktopEntries::Entry& entry, const Lookup& lookup)
{
    const QString& name = entry.icon;
    if (name.isEmpty())
        return {};
    const auto picture = [](const QString& path) -> QImage {
        QImageReader reader(path);
        const QSize full = reader.size();
        constexpr int kMaxSide = 16384;
        if (!full.isValid() || full.width() > kMaxSide || full.height() > kMaxSide)
            return {};
        const int pixels = AppIconCache::side * 2;
        reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull())
            image.setDevicePixelRatio(2);
        return image;
    };
    if (QFileInfo(name).isAbsolute())
        return picture(name);
    if (name.contains(u'/'))
        return {};
    // The named themes and, breadth first, what they inherit; at most 16.
    QStringList themes = lookup.themes;
    for (int i = 0; i < themes.size() && themes.size() < 16; ++i)
        for (const QString& inherited : inheritedThemes(themes.at(i), lookup.roots))
            if (!themes.contains(inherited.trimmed()))
                themes.insert(i + 1, inherited.trimmed());
    if (themes.removeAll(QStringLiteral("hicolor")))
        themes << QStringLiteral("hicolor");
    static const char* const folders[] = {"scalable", "512x512", "256x256", "128x128", "96x96", "64x64", "48x48", "32x32"};
    for (const QString& theme : std::as_const(themes))
        for (const QString& root : lookup.roots)
            for (const char* folder : folders)
                for (const char* suffix : {".svg", ".png"}) {
                    const QString path = root + u'/' + theme + u'/' + QLatin1String(folder) + QStringLiteral("/apps/") + name
                                         + QLatin1String(suffix);
                    if (QFileInfo::exists(path))
                        if (QImage image = picture(path); !image.isNull())
                            return image;
                }
    for (const char* suffix : {".png", ".svg", ".xpm"})
        if (const QString path = QStringLiteral("/usr/share/pixmaps/") + name + QLatin1String(suffix); QFileInfo::exists(path))
            return picture(path);
    return {};
}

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

namespace qv::platform {

std::optional<QImage> AppIconCache::entryIcon(const DesktopEntries::Entry& entry)
{
    if (entry.icon.isEmpty())
        return std::nullopt;
    const QString key = QStringLiteral("entry:") + entry.path + QLatin1Char('\n') + entry.icon;
    if (const auto it = m_cache.constFind(key); it != m_cache.cend())
        return *it;
    if (m_failed.value(key, -1) == m_index.generation())
        return std::nullopt;
    ++m_loads;
    const QImage image = QFileInfo(entry.icon).isAbsolute() ? pictureAt(entry.icon) : rendered(QIcon::fromTheme(entry.icon));
    if (image.isNull()) {
        m_failed.insert(key, m_index.generation());
        return std::nullopt;
    }
    m_cache.insert(key, image);
    return image;
}

} // namespace qv::platform
