/*
 * Finds a theme icon by MIME type, trying the type's own icon, then its generic one, then for
 * folders the plain folder icon, and caches the result.
 */
#include "widgets/common/FileTypeIcon.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace qv {

std::optional<QImage> fileTypeIcon(const QString& path, bool directory, int side)
{
    static QHash<QString, QImage> cache;
    static const QMimeDatabase mimes;
    // By name only: the file itself is never opened to tell its type.
    const QMimeType type = directory ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                     : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // A text file at side 32 has the key text/plain@32, shared by other files of that type; its
    // picture is asked for at 64 by 64.
    const QString key = type.name() + QLatin1Char('@') + QString::number(side);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return it->isNull() ? std::nullopt : std::optional<QImage>(*it);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull() && directory)
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(QSize(side, side) * 2).toImage();
    // A null image is stored too, so a missing icon is looked up in the theme once.
    cache.insert(key, image);
    return image.isNull() ? std::nullopt : std::optional<QImage>(image);
}

} // namespace qv
