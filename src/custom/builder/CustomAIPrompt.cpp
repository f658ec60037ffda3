/*
 * Turns text resources into prompts for an outside assistant by replacing markers in them. The
 * cookbook and the example first get the service hosts' addresses from the preferences and then
 * stay in one cache, filled under a mutex. A prompt is put together anew on each call from its
 * template, the cached texts and a wish placeholder, which filled() swaps for the user's wish. The
 * lookup of an entry by host reads the same cached cookbook, already cut into entries.
 */
#include "CustomAIPrompt.h"

#include "services/custom/ServiceHosts.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace qv::CustomAIPrompt {

namespace promptParts {

// A resource that can't be opened gives an empty text, just as an empty file does; callers get no
// error.
QString resource(const QString& name)
{
    QFile file(QStringLiteral(":/qv/builder/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The name a host has in the resources' "${name}" markers: the last word of
// its "quorvane.custom.host." key, or its own service's name.
QString markerName(ServiceHosts::Host host)
{
    using H = ServiceHosts::Host;
    switch (host) {
    case H::forecast: return QStringLiteral("forecast");
    case H::geocoding: return QStringLiteral("geocoding");
    case H::airQuality: return QStringLiteral("airQuality");
    case H::github: return QStringLiteral("github");
    case H::crypto: return QStringLiteral("crypto");
    case H::currency: return QStringLiteral("currency");
    case H::stocks: return QStringLiteral("stocks");
    default: break;
    }
    return ServiceHosts::preferenceKey(host).section(QLatin1Char('.'), -1);
}

// "${name}" of every service host in `text` in place, as the preferences name them.
QString withHosts(QString text, const Preferences& preferences)
{
    for (const ServiceHosts::Host host : ServiceHosts::all()) {
        const QString name = markerName(host);
        const QString marker = QStringLiteral("${") + name + QLatin1Char('}');
        if (!text.contains(marker))
            continue;
        QString origin = ServiceHosts::origin(host, preferences).toString(QUrl::FullyEncoded);
        // Trailing slashes go, so that "${github}/repos" gets one slash before its path and not
        // two.
        while (origin.endsWith(QLatin1Char('/')))
            origin.chop(1);
        text.replace(marker, origin);
    }
    return text;
}

struct Built {
    QString cookbook;
    QString example;
    QStringList entries;
};

// Built once per preference domain: a host preference moves the prompt, the
// writer's SOURCES and reachability alike.
const Built& built()
{
    static QMutex mutex;
    static const Preferences* owner = nullptr;
    static QString ownerPath;
    static Built cache;
    QMutexLocker lock(&mutex);
    const Preferences& preferences = Preferences::standard();
    // Filled again when the preferences object or its file path differs, and also while the
    // cookbook is empty, so a failed read of the resource is tried again on the next call.
    if (owner != &preferences || ownerPath != preferences.filePath() || cache.cookbook.isEmpty()) {
        owner = &preferences;
        ownerPath = preferences.filePath();
        cache.cookbook = withHosts(resource(QStringLiteral("cookbook.txt")), preferences).trimmed();
        cache.example = withHosts(resource(QStringLiteral("example.json")), preferences).trimmed();
        // Cut after the hosts are filled in, so that cookbookEntry() compares with real addresses
        // and not with markers.
        cache.entries = entries(cache.cookbook);
    }
    return cache;
}

// Goes by the start of the locale name: "de" and "de_AT" both count as German.
bool germanInterface() { return Localization::localeName().toLower().startsWith(QLatin1String("de")); }

QString assembled(const QString& name)
{
    QString text = resource(name);
    // The placeholder follows the interface language, not the template's: the German prompt on an
    // English interface holds "[PUT YOUR WISH HERE]". filled() relies on this, as it searches for
    // the same placeholder().
    text.replace(QLatin1String("@@WISH@@"), placeholder());
    text.replace(QLatin1String("@@COOKBOOK@@"), cookbook());
    text.replace(QLatin1String("@@EXAMPLE@@"), built().example);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// True for a character that can't continue a host name, such as ":", "/", "?" or a space. A dot or
// hyphen continues it, so "github.co" is not found in "github.com".
bool isHostBoundary(QChar c)
{
    return !(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_'));
}

} // namespace promptParts

QStringList entries(const QString& cookbookText)
{
    QStringList out;
    for (const QString& raw : cookbookText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = raw.size();
        while (start < end && (raw.at(start) == QLatin1Char(' ') || raw.at(start) == QLatin1Char('\t')))
            ++start;
        while (end > start && (raw.at(end - 1) == QLatin1Char(' ') || raw.at(end - 1) == QLatin1Char('\t')
                               || raw.at(end - 1) == QLatin1Char('\r')))
            --end;
        const QString line = raw.mid(start, end - start);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("- ")))
            out.append(line.mid(2));
        else if (!out.isEmpty())
            out.last() += QLatin1Char(' ') + line;
    }
    return out;
}

QString cookbook() { return promptParts::built().cookbook; }
QStringList cookbookEntries() { return promptParts::built().entries; }

std::optional<QString> cookbookEntry(const QString& host)
{
    QString wanted = host.toLower();
    wanted.remove(QLatin1String("www."));
    if (wanted.isEmpty())
        return std::nullopt;
    const QString web = QStringLiteral("www.");
    for (const QString& entry : cookbookEntries()) {
        const QString lower = entry.toLower();
        // The host must stand whole: after "//", "//www." or a dot, and
        // before the port, path, query or the end ("hub.com" is not github.com).
        for (qsizetype at = lower.indexOf(wanted); at >= 0; at = lower.indexOf(wanted, at + 1)) {
            const qsizetype after = at + wanted.size();
            if (after < lower.size() && !promptParts::isHostBoundary(lower.at(after)))
                continue;
            const QStringView before = QStringView(lower).left(at);
            if (before.endsWith(QLatin1String("//")) || before.endsWith(QString(QStringLiteral("//") + web))
                || (before.endsWith(QLatin1Char('.')) && before.contains(QLatin1String("//"))))
                return entry;
        }
    }
    return std::nullopt;
}

QString placeholder()
{
    return promptParts::germanInterface() ? QString::fromUtf8("[HIER DEINEN WUNSCH EINFÜGEN]")
                                          : QStringLiteral("[PUT YOUR WISH HERE]");
}

QString en() { return promptParts::assembled(QStringLiteral("prompt-en.txt")); }
QString de() { return promptParts::assembled(QStringLiteral("prompt-de.txt")); }

QString filled(const QString& wish)
{
    const QString prompt = promptParts::germanInterface() ? de() : en();
    const QString trimmed = wish.trimmed();
    if (trimmed.isEmpty())
        return prompt;
    QString out = prompt;
    // Replaces in a single pass, so a wish that itself contains the placeholder text is not
    // expanded again.
    out.replace(placeholder(), trimmed);
    return out;
}

QString promptText(bool german) { return german ? de() : en(); }

QString example() { return promptParts::built().example; }

QString resourceText(const QString& name) { return promptParts::resource(name); }
// Reads the host preferences on each call and does not go through the cache of built().
QString withHosts(const QString& text) { return promptParts::withHosts(text, Preferences::standard()); }

} // namespace qv::CustomAIPrompt
