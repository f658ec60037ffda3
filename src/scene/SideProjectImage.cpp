/*
 * Finds a card picture by name and keeps the outcome for later calls. named() answers from the
 * cache and calls load() only for a name it does not hold, which tries the folders in order.
 * Cache, root and counter are shared by all callers without a lock, so calls must not overlap.
 */
#include "scene/SideProjectImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

namespace qv {

namespace {

QHash<QString, std::optional<QImage>>& cache()
{
    static QHash<QString, std::optional<QImage>> c;
    return c;
}

QString& rootOverride()
{
    static QString root;
    return root;
}

int s_lookups = 0;

// Names become file names: plain names only, never a path.
bool isSafeName(const QString& name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._~-]+$"));
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QStringLiteral(".."))
        && allowed.match(name).hasMatch();
}

QStringList folders()
{
    // An override replaces the default folders instead of coming before them.
    if (!rootOverride().isEmpty())
        return { rootOverride() + QStringLiteral("/SideProjects") };
    const QString app = QCoreApplication::applicationDirPath();
    return { QStringLiteral(":/SideProjects"), app + QStringLiteral("/../share/quorvane/SideProjects"),
        app + QStringLiteral("/resources/SideProjects") };
}

std::optional<QImage> load(const QString& name)
{
    // Counted before the name check, so a refused name adds one too.
    ++s_lookups;
    if (!isSafeName(name))
        return std::nullopt;
    for (const QString& folder : folders()) {
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        QImageReader reader(path);
        // The reader's allocation limit is process-wide, so the cap is checked
        // here: at most 64 MiB of pixels.
        const QSize size = reader.size();
        // Tested before the pixels are decoded. A file with no valid size or too many pixels ends
        // the search: later folders are not tried.
        if (!size.isValid() || qint64(size.width()) * size.height() > qint64(4096) * 4096)
            return std::nullopt;
        QImage img = reader.read();
        if (img.isNull())
            return std::nullopt;
        return img;
    }
    return std::nullopt;
}

} // namespace

std::optional<QImage> SideProjectImage::named(const QString& name)
{
    auto& c = cache();
    const auto found = c.constFind(name);
    if (found != c.constEnd())
        return *found;
    const auto result = load(name);
    c.insert(name, result);
    return result;
}

// Names already looked up, misses included, keep their old result until clearCache() is called.
void SideProjectImage::setResourceRoot(const QString& folder) { rootOverride() = folder; }

void SideProjectImage::clearCache()
{
    cache().clear();
    s_lookups = 0;
}

int SideProjectImage::lookups() { return s_lookups; }

} // namespace qv
