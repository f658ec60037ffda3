/*
 * Resolves a name a user might write to the id of a desktop entry. Both lookups filter the name
 * first, then try it as an exact id, then search a lower-cased table of names. appId() reads the
 * entries anew on each call, while finder() takes a snapshot and returns a function that answers
 * from it without touching the disk.
 */
#include "CustomApps.h"

#include "platform/DesktopEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qv::CustomApps {

namespace {

// Name, Name[xx] and the file's base name of each shown entry, lower-cased.
QHash<QString, QString> shownNames()
{
    // The first entry to claim a key keeps it, so when two applications share a name the one
    // listed earlier answers.
    QHash<QString, QString> names;
    const platform::DesktopEntries entries;
    const auto listed = entries.applications();
    const auto installed = entries.installed();
    for (const auto& l : listed) {
        const auto it = installed.constFind(l.id);
        if (it == installed.constEnd())
            continue;
        auto add = [&](const QString& n) {
            const QString key = n.trimmed().toLower();
            if (!key.isEmpty() && !names.contains(key))
                names.insert(key, l.id);
        };
        add(l.name);
        add(l.id);
        add(QFileInfo(it->path).completeBaseName());
        QFile f(it->path);
        // An entry whose file is too large or cannot be opened stays findable by its listed name,
        // id and base name, which were added before this point.
        if (f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly))
            continue;
        bool inEntry = false;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // Other groups of a desktop file can hold Name lines of their own, so each header
            // switches reading on or off.
            if (line.startsWith(QLatin1Char('[')))
                inEntry = line == QLatin1String("[Desktop Entry]");
            else if (inEntry && (line.startsWith(QLatin1String("Name=")) || line.startsWith(QLatin1String("Name["))))
                add(line.mid(line.indexOf(QLatin1Char('=')) + 1));
        }
    }
    return names;
}

std::optional<QString> plainName(const QString& rawName)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) || name.size() > 200)
        return std::nullopt;
    // Control characters, line breaks and tabs among them, make the whole name unusable once the
    // outer blanks are trimmed.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return name;
}

// A desktop-file id the name spells, when it holds ".".
std::optional<QString> spelledId(const QString& name)
{
    if (!name.contains(QLatin1Char('.')))
        return std::nullopt;
    QString id = name;
    // The suffix is 8 characters long: "org.demo.App.desktop" becomes "org.demo.App". What is left
    // keeps its letter case, and ids are compared exactly.
    if (id.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        id.chop(8);
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    return id;
}

} // namespace

std::optional<QString> appId(const QString& rawName)
{
    const auto name = plainName(rawName);
    if (!name)
        return std::nullopt;
    const platform::DesktopEntries entries;
    // The entry must also be among the listed applications. A name that fails as an id is still
    // tried as a plain name below.
    if (const auto id = spelledId(*name); id && entries.entry(*id)) {
        for (const auto& l : entries.applications())
            if (l.id == *id)
                return id;
    }
    // Read afresh: entries come and go while the program runs, and a click is rare.
    const QHash<QString, QString> names = shownNames();
    const auto it = names.constFind(name->toLower());
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

std::function<std::optional<QString>(const QString&)> finder()
{
    // One walk of the folders for many questions (a wish names many words).
    const platform::DesktopEntries entries;
    QSet<QString> shown;
    for (const auto& l : entries.applications())
        shown.insert(l.id);
    const auto installed = entries.installed();
    // Keeps ids that are both listed and installed. The sets are copied into the returned
    // function, so applications added later need a new finder().
    QSet<QString> ids;
    for (const QString& id : shown)
        if (installed.contains(id))
            ids.insert(id);
    return [ids, names = shownNames()](const QString& rawName) -> std::optional<QString> {
        const auto name = plainName(rawName);
        if (!name)
            return std::nullopt;
        if (const auto id = spelledId(*name); id && ids.contains(*id))
            return id;
        const auto it = names.constFind(name->toLower());
        if (it == names.constEnd())
            return std::nullopt;
        return *it;
    };
}

} // namespace qv::CustomApps
