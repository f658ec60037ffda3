/*
 * Rewrites template text from other dialects into the app's own tokens, filters, paths and date
 * patterns. fixTokens drives the work on running text: it scans for braces, splits a token into
 * base and filters, sends the base through fixBase and the filters through fixFilter, then joins
 * the pieces again. fixBase leans on the zone and pattern helpers at the end, while fixPath and
 * tokenWrittenAsPath handle fields that hold a path without braces. TokenContext settles ambiguous
 * words by telling which source names exist, whether there is a main source and whether the text
 * sits in a list item. Nearly all functions here test their cases in order and return at the first
 * hit, so moving a case changes results.
 */
#include "CustomImporterRepairs.h"
#include "custom/values/CustomFilters.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomZones.h"
#include "settings/Localization.h"

#include <QTimeZone>

// Token, filter, path, date-pattern and zone repairs: texts written in the
// dialects of other template languages, as the app's token language.

namespace qv::CustomWidgetImporter {

namespace {

// Expects text that is already lowercase. The first prefix in list order wins, and matched is
// written only on success.
bool startsWithAny(const QString& lower, std::initializer_list<const char*> prefixes, QString* matched = nullptr)
{
    for (const char* p : prefixes)
        if (lower.startsWith(QLatin1String(p))) {
            if (matched)
                *matched = QString::fromLatin1(p);
            return true;
        }
    return false;
}

// Accepts letters, digits, dots, underscores, hyphens, brackets and quotes. A space, colon, slash
// or @ disqualifies the text, and so does being empty.
bool isBarePath(const QString& base)
{
    if (base.isEmpty())
        return false;
    for (const QChar c : base)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'[' || c == u']' || c == u'-' || c == u'\''
              || c == u'"'))
            return false;
    return true;
}

QString plain(const QString& path) { return CustomJSON::plainPath(path); }

} // namespace

// Reduces spellings to one lookup key: "Feels-Like" and "feels_like" both become "feelslike".
QString squashToken(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Resolves the part of a token before its filters. The result isn't guaranteed to be a known
// token: when no case fits, the trimmed text comes back without its leading $ or dot, so callers
// that care check isKnown themselves.
QString fixBase(const QString& written, const TokenContext& context)
{
    // One $ and then one dot are removed, in that order, so "$.price" and ".price" both go on as
    // "price".
    QString base = written.trimmed();
    if (base.startsWith(u'$'))
        base.remove(0, 1);
    if (base.startsWith(u'.'))
        base.remove(0, 1);
    // Runs before the known-token check so that a time base ending in a zone gets its @ before
    // another case can return it.
    if (const auto z = zoneWithoutItsAt(base))
        return *z;
    // Bases starting with data: or item: don't leave here even when known, because their path
    // still has to pass through plain() below.
    if (CustomTokens::isKnown(base) && !base.startsWith(QLatin1String("data:")) && !base.startsWith(QLatin1String("item:"))) {
        // Both prefixes are five characters long. A known token may still hold foreign pattern
        // letters, so "time:YYYY" becomes "time:yyyy".
        if (base.startsWith(QLatin1String("time:")) || base.startsWith(QLatin1String("date:")))
            return base.left(5) + fixPatternKeepingZone(base.mid(5));
        return base;
    }
    // In a list a bare word is the item's field: {name} is the item's name,
    // not the user's; only words that are tokens themselves stay.
    if (context.inListItem && isBarePath(base) && !base.contains(u'.') && !CustomTokens::isKnown(base)
        && base.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0
        && base.compare(QLatin1String("this"), Qt::CaseInsensitive) != 0
        && !context.sourceNames.contains(sourceName(base)))
        return QStringLiteral("item:") + plain(base);
    // Used for comparing only. Paths and patterns are cut from base, which keeps the case of JSON
    // keys and of pattern letters.
    const QString lower = base.toLower();
    if (const auto it = tokenAliases().constFind(lower); it != tokenAliases().constEnd())
        return *it;
    if (const auto it = squashedAliases().constFind(squashToken(lower)); it != squashedAliases().constEnd())
        return *it;
    if (lower == QLatin1String("item") || lower == QLatin1String("this") || lower == QLatin1String("."))
        return QStringLiteral("item");
    QString prefix;
    if (startsWithAny(lower, {"item.", "item:", "this.", "entry.", "row.", "it.", "each."}, &prefix))
        return QStringLiteral("item:") + plain(base.mid(prefix.size()));
    if (lower.startsWith(QLatin1String("data:")))
        return QStringLiteral("data:") + plain(base.mid(5));
    // Must come before the general "data." case, which doesn't look for a colon. In
    // "data.btc:price" the colon is at 8, so the name is the three characters from 5, "btc". If
    // that isn't a source, the name is dropped and the path goes to the main data as "data:price".
    if (lower.startsWith(QLatin1String("data.")) && base.contains(u':')) {
        const qsizetype colon = base.indexOf(u':');
        const QString name = sourceName(base.mid(5, colon - 5));
        const QString path = plain(base.mid(colon + 1));
        if (context.sourceNames.contains(name))
            return QStringLiteral("data.") + name + u':' + path;
        return QStringLiteral("data:") + path;
    }
    if (startsWithAny(lower, {"data.", "data[", "source.", "json.", "response.", "api.", "result.", "res.", "payload.",
                              "body.", "root."},
                      &prefix)) {
        // For "data[" only four characters are cut so the bracket stays with its index:
        // "data[0].name" leaves "[0].name".
        const QString rest = prefix == QLatin1String("data[") ? base.mid(4) : base.mid(prefix.size());
        const QString path = plain(rest);
        const qsizetype dot = path.indexOf(u'.');
        // The first segment may name a source: with a source btc, "api.btc.price" becomes
        // "data.btc:price". Otherwise the whole path is read from the main data.
        if (dot > 0) {
            const QString name = sourceName(path.left(dot));
            if (context.sourceNames.contains(name))
                return QStringLiteral("data.") + name + u':' + path.mid(dot + 1);
        }
        return QStringLiteral("data:") + path;
    }
    {
        // The first colon or dot ends a possible source name, so "btc:price" and "btc.price" both
        // give "data.btc:price" when btc is a source.
        qsizetype cut = -1;
        for (qsizetype i = 0; i < base.size(); ++i)
            if (base[i] == u':' || base[i] == u'.') {
                cut = i;
                break;
            }
        if (cut >= 0) {
            const QString name = sourceName(base.left(cut));
            if (!name.isEmpty() && context.sourceNames.contains(name))
                return QStringLiteral("data.") + name + u':' + plain(base.mid(cut + 1));
        }
    }
    // A source name alone gives a token with an empty path, such as "data.btc:".
    if (!base.contains(u'.')) {
        const QString name = sourceName(base);
        if (!name.isEmpty() && context.sourceNames.contains(name))
            return QStringLiteral("data.") + name + u':';
    }
    // Catches prefixes in another case, as in "TIME:HH:mm". Only the prefix is lowercased, since
    // MM and mm mean different things in a pattern.
    if (lower.startsWith(QLatin1String("time:")) || lower.startsWith(QLatin1String("date:")))
        return lower.left(5) + fixPatternKeepingZone(base.mid(5));
    if (startsWithAny(lower, {"var:", "variable:", "var.", "variable."})) {
        // The separator is the one that ended the matched prefix, so in "var.a:b" the cut falls at
        // the dot and not at the later colon.
        const qsizetype at = base.indexOf(lower.startsWith(QLatin1String("var:")) || lower.startsWith(QLatin1String("variable:"))
                                              ? u':' : u'.');
        return QStringLiteral("var:") + sourceName(base.mid(at + 1));
    }
    if (startsWithAny(lower, {"count:", "counter:", "count.", "counter."})) {
        const qsizetype at = base.indexOf(lower.startsWith(QLatin1String("count:")) || lower.startsWith(QLatin1String("counter:"))
                                              ? u':' : u'.');
        return QStringLiteral("count:") + sourceName(base.mid(at + 1));
    }
    // Last resort for paths that matched nothing above. In a list, "user.name" becomes
    // "item:user.name"; elsewhere it is read from the main source, and without one it stays as
    // written.
    if (isBarePath(base)) {
        if (context.inListItem)
            return QStringLiteral("item:") + plain(base);
        if (context.hasMainSource)
            return QStringLiteral("data:") + plain(base);
    }
    return base;
}

// Understands "name", "name:argument" and "name(argument)". A returned filter has passed isKnown;
// nullopt means no known filter could be made of the text.
std::optional<QString> fixFilter(const QString& written)
{
    const QString f = written.trimmed();
    if (f.isEmpty())
        return std::nullopt;
    if (CustomFilters::isKnown(f))
        return f;
    QString name;
    std::optional<QString> argument;
    // A colon takes precedence over parentheses, and the argument after it is kept exactly as
    // written, quotes included.
    if (const qsizetype colon = f.indexOf(u':'); colon >= 0) {
        name = f.left(colon);
        argument = f.mid(colon + 1);
    } else if (const qsizetype open = f.indexOf(u'('); open >= 0 && f.endsWith(u')')) {
        name = f.left(open);
        // The length leaves out the name and both parentheses: "round(2)" has size 8 and open at
        // 5, so one character is taken from position 6.
        QString a = f.mid(open + 1, f.size() - open - 2);
        qsizetype s = 0, e = a.size();
        const auto trimmable = [](QChar c) { return c == u'"' || c == u'\'' || c == u' '; };
        // The bounds check lets an argument made only of quotes or spaces shrink to empty instead
        // of running past the end.
        while (s < e && trimmable(a[s]))
            ++s;
        while (e > s && trimmable(a[e - 1]))
            --e;
        argument = a.mid(s, e - s);
    } else
        name = f;
    name = canonKey(name);
    if (const auto it = filterAliases().constFind(name); it != filterAliases().constEnd())
        name = *it;
    // An alias target may bring its own argument. It serves as a default: a target "x:2" gives
    // "x:2" for a bare name but "x:3" when 3 was written. Empty parentheses count as a written
    // argument, so they suppress the default.
    if (const qsizetype colon = name.indexOf(u':'); colon >= 0) {
        if (!argument)
            argument = name.mid(colon + 1);
        name = name.left(colon);
    }
    const QString candidate = argument && !argument->isEmpty() ? name + u':' + *argument : name;
    if (CustomFilters::isKnown(candidate))
        return candidate;
    return std::nullopt;
}

// Text outside tokens is kept apart from the brace replacements. Notes are added only for tokens
// that were unknown before and are known afterwards, so mere respellings stay silent.
QString fixTokens(const QString& written, const TokenContext& context, QStringList& notes)
{
    QString text = written;
    // Double braces go before "${", so "${{x}}" becomes "${x}" and then "{x}". A "}}" is left
    // alone when the text has no "{{".
    if (text.contains(QLatin1String("{{"))) {
        text.replace(QLatin1String("{{"), QLatin1String("{"));
        text.replace(QLatin1String("}}"), QLatin1String("}"));
    }
    text.replace(QLatin1String("${"), QLatin1String("{"));
    if (!text.contains(u'{'))
        return text;
    const auto found = CustomTokens::scan(text);
    if (found.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    // Marks the end of the last token copied. It and the scan positions index into text, not into
    // out, whose length drifts as tokens change.
    qsizetype at = 0;
    for (const auto& f : found) {
        out += QStringView(text).mid(at, f.start - at);
        const CustomTokens::Parts parts = CustomTokens::split(f.token);
        QString base = fixBase(parts.base.trimmed(), context);
        QStringList kept;
        for (const QString& filter : parts.filters) {
            if (const auto fixed = fixFilter(filter)) {
                kept.append(*fixed);
                continue;
            }
            // A dropped filter may be the real token ({Bitcoin|btc.price}).
            if (!CustomTokens::isKnown(base) || (base.startsWith(QLatin1String("data:")) && !context.hasMainSource)) {
                // Reached only while the base is unknown, or points at main data that doesn't
                // exist. With a source btc and no main source, "Bitcoin" stays unresolved and
                // "btc.price" takes its place as "data.btc:price". A candidate starting with
                // "data" but lacking a colon is refused.
                const QString candidate = fixBase(filter.trimmed(), context);
                if (CustomTokens::isKnown(candidate) && !(candidate.startsWith(QLatin1String("data")) && !candidate.contains(u':')))
                    base = candidate;
            }
        }
        QString token = base;
        for (const QString& k : std::as_const(kept))
            token += u'|' + k;
        if (token != f.token && CustomTokens::isKnown(token) && !CustomTokens::isKnown(f.token))
            notes.append(L(QStringLiteral("custom.repair.token"), QStringLiteral("Read {%1$@} as {%2$@}."), f.token, token));
        out += u'{' + token + u'}';
        at = f.start + f.length;
    }
    out += QStringView(text).mid(at);
    return out;
}

// Returns a path with an optional "name:" in front for a named source, without the "data." that
// tokens carry.
QString fixPath(const QString& written, const TokenContext& context)
{
    const QString path = written.trimmed();
    QString prefix;
    QString rest = path;
    if (const qsizetype colon = path.indexOf(u':'); colon >= 0) {
        QString head = path.left(colon).toLower();
        // Lets "data.btc:price" and "btc:price" name the same source.
        if (head.startsWith(QLatin1String("data.")))
            head = head.mid(5);
        const QString name = sourceName(head);
        if (!name.isEmpty() && context.sourceNames.contains(name)) {
            prefix = name + u':';
            // These heads only say that a path follows, so they are dropped. With any other
            // unknown head, the colon and the text before it stay in the path.
            rest = path.mid(colon + 1);
        } else if (head == QLatin1String("data") || head == QLatin1String("source") || head == QLatin1String("json")
                   || head == QLatin1String("item"))
            rest = path.mid(colon + 1);
    }
    const QString lowerRest = rest.toLower();
    // Spellings of the whole document all become a single dot, so "btc:$" turns into "btc:." when
    // btc is a source.
    for (const char* whole : {"$", ".", "$.", "root", "[]", "$[]", "*", "$[*]"})
        if (lowerRest == QLatin1String(whole))
            return prefix + u'.';
    QString p = plain(rest);
    // Only without a main source may the first segment name a source, as in "btc.price" to
    // "btc:price". With one, the same text is taken as keys inside the main data.
    if (prefix.isEmpty() && !context.hasMainSource) {
        if (const qsizetype dot = p.indexOf(u'.'); dot > 0) {
            const QString head = p.left(dot).toLower();
            if (context.sourceNames.contains(head)) {
                prefix = head + u':';
                p = p.mid(dot + 1);
            }
        }
    }
    return prefix + p;
}

// Finds tokens that were put where a path belongs. nullopt means the text isn't taken for a token;
// brackets or a leading $ settle that at once.
std::optional<QString> tokenWrittenAsPath(const QString& written, const TokenContext& context)
{
    const QString path = written.trimmed();
    if (path.isEmpty() || path.contains(u'[') || path.startsWith(u'$'))
        return std::nullopt;
    const QString lower = path.toLower();
    if (startsWithAny(lower, {"count:", "days:", "countdown:", "time:", "date:"})) {
        const QString b = fixBase(path, context);
        if (CustomTokens::isKnown(b))
            return b;
        return std::nullopt;
    }
    // With a main source a plain word may be one of its keys, so the aliases below are tried only
    // when there is none.
    if (context.hasMainSource || path.contains(u':'))
        return std::nullopt;
    if (CustomTokens::isKnown(path) && !path.startsWith(QLatin1String("data")))
        return path;
    if (const auto it = tokenAliases().constFind(lower); it != tokenAliases().constEnd())
        return *it;
    if (const auto it = squashedAliases().constFind(squashToken(lower)); it != squashedAliases().constEnd())
        return *it;
    return std::nullopt;
}

// --- Dates and zones ---

QString fixDatePattern(const QString& pattern)
{
    // Patterns without any of these marks come back untouched, for example "dd.MM.yyyy".
    if (!pattern.contains(u'Y') && !pattern.contains(u'D') && !pattern.contains(u'A') && !pattern.contains(u'%')
        && !pattern.contains(QLatin1String("ddd")))
        return pattern;
    QString p = pattern;
    // Returns before the letter replacements below, which would otherwise also rewrite letters in
    // the text the table has just put in.
    if (p.contains(u'%')) {
        for (const WordEntry& e : strftimeEntries())
            p.replace(QLatin1String(e.word), QLatin1String(e.target));
        return p;
    }
    // Longer runs go first: replacing "ddd" before "dddd" would turn "dddd" into "EEEd". The day
    // names also precede D, so that a d produced from D is never taken for a weekday. "dddd, D
    // MMMM YYYY" becomes "EEEE, d MMMM yyyy".
    for (const auto& [from, to] : {std::pair{"dddd", "EEEE"}, {"ddd", "EEE"}, {"YYYY", "yyyy"}, {"YY", "yy"}, {"DD", "dd"},
                                   {"D", "d"}, {"A", "a"}})
        p.replace(QLatin1String(from), QLatin1String(to));
    return p;
}

// Keeps the zone after the last @ out of the letter replacements, which would turn "Asia/Dubai"
// into "asia/dubai".
QString fixPatternKeepingZone(const QString& text)
{
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return fixDatePattern(text);
    return fixDatePattern(text.left(at)) + text.mid(at);
}

// Recognises a zone written straight after the prefix or after a pattern: "tz:Europe/Paris"
// becomes "time@Europe/Paris", and "time:HH:mm Europe/Paris" becomes "time:HH:mm@Europe/Paris".
// Text that already has an @ is left to the caller.
std::optional<QString> zoneWithoutItsAt(const QString& base)
{
    if (base.contains(u'@'))
        return std::nullopt;
    static const QString patternAndSeparators = QStringLiteral("yMdEHhmsaZzGQLwkKS :.-,");
    static const QString patternLetters = QStringLiteral("yMdEHhmsaZzGQLwkKS");
    const auto outside = [](const QString& t, const QString& allowed) {
        for (const QChar c : t)
            if (!allowed.contains(c))
                return true;
        return false;
    };
    const QString lower = base.toLower();
    for (const char* prefix : {"time:", "time.", "date:", "worldtime:", "timezone:", "tz:", "clock:", "localtime:", "time_"}) {
        if (!lower.startsWith(QLatin1String(prefix)))
            continue;
        const QString rest = base.mid(qsizetype(qstrlen(prefix)));
        const QString word = QLatin1String(prefix) == QLatin1String("date:") ? QStringLiteral("date") : QStringLiteral("time");
        // Being accepted as a zone isn't enough: the text also needs a slash or a character no
        // pattern uses. "HH:mm" has neither and remains a pattern.
        if (CustomZones::zone(rest) && (rest.contains(u'/') || outside(rest, patternAndSeparators)))
            return word + u'@' + rest;
        qsizetype cut = -1;
        // Searches from the end, because the pattern before the zone may itself contain spaces,
        // colons and commas.
        for (qsizetype i = rest.size() - 1; i >= 0; --i)
            if (rest[i] == u' ' || rest[i] == u':' || rest[i] == u',') {
                cut = i;
                break;
            }
        if (cut < 0)
            continue;
        const QString tail = rest.mid(cut + 1).trimmed();
        // Tails under three characters are skipped, so the "ss" of "HH:mm:ss" is never looked up
        // as a zone.
        if (tail.size() < 3 || !CustomZones::zone(tail))
            continue;
        if (tail.contains(u'/') || outside(tail, patternLetters))
            return word + u':' + fixDatePattern(rest.left(cut)) + u'@' + tail;
    }
    return std::nullopt;
}

// Looks up a full zone id regardless of case and returns it in the system's spelling. The table is
// built on the first call and kept for the rest of the run.
std::optional<QString> systemZone(const QString& text)
{
    static const QHash<QString, QString> ids = [] {
        QHash<QString, QString> t;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
            t.insert(QString::fromUtf8(id).toLower(), QString::fromUtf8(id));
        return t;
    }();
    const auto it = ids.constFind(text.trimmed().toLower());
    if (it == ids.constEnd())
        return std::nullopt;
    return *it;
}

// Finds a zone id from a city name. The city table is asked first and so overrides the system's
// ids; if it lists a word twice, the later entry counts.
std::optional<QString> zoneID(const QString& city)
{
    const QString key = city.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const WordEntry& e : cityEntries())
            t.insert(QString::fromUtf8(e.word).toLower(), QString::fromUtf8(e.target));
        return t;
    }();
    if (const auto it = table.constFind(key); it != table.constEnd())
        return *it;
    static const QList<std::pair<QString, QString>> lastParts = [] {
        QList<std::pair<QString, QString>> out;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
            const QString name = QString::fromUtf8(id);
            // Takes the text after the last slash, so "America/New_York" is stored under
            // "new_york". An id without a slash is stored under its whole name.
            const QString last = name.section(u'/', -1, -1, QString::SectionSkipEmpty).toLower();
            if (!last.isEmpty())
                out.append({last, name});
        }
        return out;
    }();
    // Zone ids use underscores for spaces, so "new york" must become "new_york" to match. If
    // several ids share a last part, the first one the system listed wins.
    QString underscored = key;
    underscored.replace(u' ', u'_');
    for (const auto& [last, id] : lastParts)
        if (last == underscored)
            return id;
    return std::nullopt;
}

} // namespace qv::CustomWidgetImporter
