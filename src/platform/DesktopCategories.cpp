/*
 * Looks an application up by id and reads the categories from its file; an id that DesktopEntries
 * rejects gives an empty list.
 */
#include "DesktopCategories.h"

#include "platform/DesktopEntries.h"

#include <QFile>

namespace qv::platform::DesktopCategories {

QStringList read(const QString& entryPath)
{
    QFile f(entryPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inEntry = false;
    for (const QByteArray& raw : f.read(64 * 1024).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // "Categories=Office;Calendar;" gives Office and Calendar: 11 characters are skipped and
        // the empty part after the last semicolon is dropped.
        if (inEntry && line.startsWith("Categories="))
            return QString::fromUtf8(line.mid(11)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

QStringList of(const QString& applicationID)
{
    const std::optional<DesktopEntries::Entry> entry = DesktopEntries().entry(applicationID);
    return entry ? read(entry->path) : QStringList();
}

} // namespace qv::platform::DesktopCategories
