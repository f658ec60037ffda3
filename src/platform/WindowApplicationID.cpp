/*
 * Turns the identity properties of a window into a desktop-file id. A usable GTK id is answered at
 * once, without a look at the disk. Otherwise WM_CLASS is split at its null bytes, the folders are
 * walked for entries, and the names are compared with what those entries declare, then with their
 * ids. Nothing is kept between calls, so a call that gets as far as the entries reads them again.
 */
#include "WindowApplicationID.h"
#include "platform/FileBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace qv::platform::WindowApplicationID {

namespace {

// Empty input counts as absent, which lets `resolve` go on to the next property. The cap is in
// bytes, not characters: 128 two-byte letters make 256 bytes and are refused.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxIDBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

struct WindowEntry {
    QString id;
    QString startupWMClass;
};

// StartupWMClass of the [Desktop Entry] group; none for a file that is too
// large or not UTF-8.
std::optional<QString> startupWMClass(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).size() > maxEntryBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = readUpTo(file, maxEntryBytes);
    if (bytes.size() > maxEntryBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    bool inMain = false;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inMain = trimmed == QLatin1String("[Desktop Entry]");
        else if (inMain && trimmed.startsWith(QLatin1String("StartupWMClass"))) {
            // The key is compared whole up to the "=", so "StartupWMClassX=a" is passed over while
            // "StartupWMClass = a" gives "a".
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            if (eq > 0 && trimmed.left(eq).trimmed() == QLatin1String("StartupWMClass"))
                return trimmed.mid(eq + 1).trimmed().toString();
        }
    }
    // Empty rather than none: the entry has no such key but stays in the list, where its id can
    // still match.
    return QString();
}

// Every entry once, in search order: an id in an earlier folder hides later
// ones. Directory links are not followed, so loops cannot trap the walk.
QList<WindowEntry> entries(const QStringList& folders)
{
    QList<WindowEntry> out;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir base(folder);
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        // The iterator promises no order. Sorting settles which file wins when two in one folder
        // give the same id: "a-b.desktop" comes before "a/b.desktop", and both become "a-b".
        paths.sort();
        for (const QString& path : paths) {
            QString id = base.relativeFilePath(path);
            // Drops the eight characters of ".desktop"; "kde/foo.desktop" ends up as "kde-foo".
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Marked before the file is read, so an entry that is then skipped still hides those
            // of the same id in later folders.
            seen.insert(id);
            if (const std::optional<QString> wm = startupWMClass(path))
                out.append({id, *wm});
        }
    }
    return out;
}

} // namespace

std::optional<QString> resolve(const QByteArray& gtkApplicationID, const QByteArray& wmClass,
                               const QStringList& folders)
{
    if (const std::optional<QString> gtk = strictUtf8(gtkApplicationID))
        return gtk;
    // "app\0App\0" splits into "app", "App" and an empty tail, which is not looked at.
    const QList<QByteArray> parts = wmClass.split('\0');
    const std::optional<QString> instance = parts.size() > 0 ? strictUtf8(parts[0]) : std::nullopt;
    const std::optional<QString> klass = parts.size() > 1 ? strictUtf8(parts[1]) : std::nullopt;
    if (!instance && !klass)
        return std::nullopt;
    const QList<WindowEntry> all = entries(folders);
    // The class goes through the whole list before the instance is tried, so a late entry matching
    // the class beats an early one matching the instance.
    for (const std::optional<QString>& name : {klass, instance}) {
        if (!name)
            continue;
        for (const WindowEntry& e : all)
            if (e.startupWMClass == *name)
                return e.id;
    }
    // Here the list order decides: the first entry whose id equals either name is taken.
    for (const WindowEntry& e : all)
        if ((klass && e.id.compare(*klass, Qt::CaseInsensitive) == 0)
            || (instance && e.id.compare(*instance, Qt::CaseInsensitive) == 0))
            return e.id;
    return std::nullopt;
}

} // namespace qv::platform::WindowApplicationID
