/*
 * Turns one piece of a plan, a kind word with named fields, into a finished widget line, or into a
 * note of what is missing. resolve() hands the piece to entry(), which asks four builders in turn;
 * a builder returns nothing for a kind it does not know, so the first that knows the kind settles
 * the piece, even when its answer is "missing". Looking up a place is the one step that waits on
 * the passed fetch; the data addresses are only composed here and stored in the line with their
 * tokens. Shared carries the wish, the clock, the units and the coins, currencies and rates that
 * go into joint addresses. A piece of kind "other" gets a second pass, in which its question is
 * read as a Mac reading or as another kind.
 */
#include "CustomAIPlanCatalogue.h"

#include "CustomAIPlanGrounding.h"
#include "CustomAIPlanHosts.h"
#include "CustomAIPlanReaders.h"
#include "CustomAIPlanText.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValue.h"
#include "custom/values/CustomZones.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <QUrl>

namespace qv::CustomAIPlan {

using H = ServiceHosts::Host;

namespace {

// No page a button opens has a longer address.
constexpr qsizetype maxButtonAddress = 2048;

// Decodes the literals as UTF-8, because word lists hold entries such as "lüfter" that a Latin-1
// reading would garble.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

QString lowered(const QString& t) { return Text::lower(t); }

// Raises the first character only and leaves the rest as written, so "week" becomes "Week" and
// "iPhone stand" becomes "IPhone stand".
QString capitalised(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane takes two UTF-16 units. Cutting after one would split
    // the pair, so both go to upper() together.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return Text::upper(text.left(first)) + text.mid(first);
}

// Strips spaces and tabs only; line breaks and other blanks at the ends stay.
QString spacesAndTabsTrimmed(const QString& text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && (text.at(a) == QLatin1Char(' ') || text.at(a) == QLatin1Char('\t')))
        ++a;
    // The bound b > a matters for text made only of blanks: the first loop has then moved a to the
    // end, this one does not run, and the result is empty.
    while (b > a && (text.at(b - 1) == QLatin1Char(' ') || text.at(b - 1) == QLatin1Char('\t')))
        --b;
    return text.mid(a, b - a);
}

// The line defaults every recipe starts from.
Line line(const QString& label, const QString& symbol, const QString& accent, Shape shape)
{
    // Fields not set here, such as detail, address, link, top and isLong, keep the defaults of
    // Line, and each recipe fills in the ones it needs afterwards.
    Line l;
    l.label = label;
    l.symbol = symbol;
    l.accent = accent;
    l.shape = std::move(shape);
    return l;
}

// The path and query are passed on as given, so a caller must encode variable parts with
// Hosts::segment before joining them. Tokens such as {date:MM} may stand in the path.
Address at(const Shared& shared, H host, const QString& pathAndQuery, int refresh, bool rss = false)
{
    return Address{Hosts::address(shared.around, host, pathAndQuery), refresh, rss};
}

// Prefix and suffix bring their own spacing: callers pass " km/h" with a leading blank but "°"
// without one.
Shapes::Number number(const QString& path, Digits digits, std::optional<QString> prefix = std::nullopt,
                      std::optional<QString> suffix = std::nullopt, bool isSigned = false)
{
    return Shapes::Number{path, digits, std::move(prefix), std::move(suffix), isSigned};
}

// Wraps a single line as a complete resolution, the form in which the builders return their
// successes.
Resolution one(Line l)
{
    return Resolution::ofLines({std::move(l)});
}

// Lower-cased letters a to z and digits, the first 16; else the fallback.
QString toolName(const QString& source, const QString& fallback)
{
    // The result names a counter, timer or list. "Glasses of water 2" gives "glassesofwater2",
    // "Café" gives "caf", and a title without Latin letters or digits gives the fallback, which is
    // returned unfiltered and uncut.
    QString kept;
    Text::forEachCodePoint(lowered(source), [&](char32_t c, qsizetype, qsizetype) {
        // isDigit accepts the decimal digits of other scripts too, while letters are limited to a
        // to z. The invalid code point is ruled out before isDigit sees it.
        if ((c >= U'a' && c <= U'z') || (c != Text::invalidCodePoint && QChar::isDigit(c)))
            kept += QString::fromUcs4(&c, 1);
    });
    return kept.isEmpty() ? fallback : Text::left(kept, 16);
}

// A missing or unknown word counts as "day", so a counter or checklist gets one of exactly three
// words.
QString resetWord(const Piece& piece)
{
    const QString reset = lowered(piece.field(QStringLiteral("reset")).value_or(QString()));
    return texts({"day", "week", "never"}).contains(reset) ? reset : QStringLiteral("day");
}

// Lets loosely written names meet the keys of the tables: "hacker news" and "hacker-news" both
// become "hackernews".
QString lettersOnly(const QString& text)
{
    return Text::filtered(text, [](char32_t c) { return Text::isLetter(c); });
}

// Takes a comma as the decimal mark, so "2,5" reads as 2.5. It is never taken as a thousands
// separator: "1,000" reads as 1.
std::optional<double> decimalReading(const QString& text)
{
    return Text::parseDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

// The cleaned ticker (1 to 12 of A-Z, 0-9, ".", "-", "^", "="), as a path
// component; "." and ".." are no ticker.
std::optional<QString> ticker(const std::optional<QString>& field)
{
    // Characters that do not belong are dropped instead of refusing the whole field, so "$brk.b"
    // becomes "BRK.B". The length is tested after that, on what is left.
    QString cleaned;
    for (const QChar c : Text::upper(field.value_or(QString())))
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('^') || c == QLatin1Char('='))
            cleaned += c;
    // A path component of one or two dots would be read as a step within the path and change the
    // address, although each dot is an allowed character.
    if (cleaned.isEmpty() || cleaned.size() > 12 || cleaned == QLatin1String(".") || cleaned == QLatin1String(".."))
        return std::nullopt;
    return cleaned;
}

// npm: lower-case letters, digits, "-", "_", "."; "/" only in "@scope/name".
std::optional<QString> packageName(const QString& field)
{
    // Works in two steps: first it drops characters that no name has, then it tests the form of
    // what is left. A name that still has the wrong form is refused, not repaired.
    QString kept;
    Text::forEachCodePoint(lowered(field), [&](char32_t c, qsizetype, qsizetype) {
        if (c != Text::invalidCodePoint
            && (Text::isLetter(c) || Text::isNumber(c) || c == U'-' || c == U'_' || c == U'.' || c == U'@' || c == U'/'))
            kept += QString::fromUcs4(&c, 1);
    });
    if (kept.isEmpty())
        return std::nullopt;
    // Empty parts are kept on purpose. "a//b" gives three parts and fails, and "/a" gives an empty
    // first part that does not start with "@" and fails too.
    const QStringList parts = kept.split(QLatin1Char('/'));
    // Each part must pass isSafeName on its own, so the limit of 100 and the ban on a leading dot
    // apply to scope and name separately.
    const auto plain = [](const QString& p) { return isSafeName(p) && !p.contains(QLatin1Char('@')); };
    if (parts.size() == 1)
        return plain(kept) ? std::optional<QString>(kept) : std::nullopt;
    // "@scope/name" is tested as "scope" and "name", with the "@" cut off first because plain()
    // refuses it. A lone "@scope" has one part and was refused above.
    if (parts.size() == 2 && parts[0].startsWith(QLatin1Char('@')) && plain(parts[0].mid(1)) && plain(parts[1]))
        return kept;
    return std::nullopt;
}

QString packagePath(const QString& name)
{
    // "@scope/name" keeps its slash between two encoded components.
    QStringList parts;
    for (const QString& p : name.split(QLatin1Char('/')))
        parts.append(Hosts::segment(p));
    return parts.join(QLatin1Char('/'));
}

// The hosts the wish writes: of its addresses and its domain-like words.
QStringList wishHosts(const QString& wish)
{
    // Collects hosts in the order the wish names them, each once and in lower case. A word with a
    // web scheme is read as an address; another word must look like a domain before its first
    // slash. written() compares addresses with this list.
    QStringList hosts;
    // With the Unicode option, \s also matches blanks such as the no-break space, so words are
    // parted there too.
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // At least one dot with something on both sides is required, and the pattern spans the whole
    // candidate. A bare word does not pass, nor does a domain with a port written without a
    // scheme, since a colon is not allowed.
    static const QRegularExpression domain(QStringLiteral("^[\\p{L}\\p{N}-]+(\\.[\\p{L}\\p{N}-]+)+$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Punctuation and quotes around a word belong to the sentence, not to the host. They are
    // stripped only at the ends, so dots inside the word stay.
    static const QString edge = QStringLiteral(".,;:!?()[]{}<>\"'«»“”‘’");
    for (QString word : wish.split(blanks, Qt::SkipEmptyParts)) {
        qsizetype a = 0, b = word.size();
        while (a < b && edge.contains(word.at(a)))
            ++a;
        while (b > a && edge.contains(word.at(b - 1)))
            --b;
        word = word.mid(a, b - a);
        const QString l = lowered(word);
        QString host;
        if (l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"))) {
            // Reads the word as typed instead of its lowered copy; the host is lowered below. A
            // word QUrl cannot read gives an empty host, which the test for a dot then drops.
            host = QUrl(word).host();
        } else {
            QString candidate = l.section(QLatin1Char('/'), 0, 0);
            // For a mail-like word, only what follows the last "@" is the domain.
            if (candidate.contains(QLatin1Char('@')))
                candidate = candidate.section(QLatin1Char('@'), -1);
            if (Text::firstMatch(domain, candidate))
                host = candidate;
        }
        host = lowered(host);
        // Single names without a dot are left out, which agrees with written(), where an address
        // with such a host fails.
        if (host.contains(QLatin1Char('.')) && !hosts.contains(host))
            hosts.append(host);
    }
    return hosts;
}

} // namespace

// The blanks in entries such as " ram " and " fan" are part of the entry: looked up in running
// text, " ram " does not hit "program". macReading compares whole words and trims them first. Each
// key must also be a word of a row in the "mac" recipe, or a reading found here ends as missing
// there.
const QList<MacWord>& macWords()
{
    static const QList<MacWord> rows{
        {QStringLiteral("battery"), texts({"battery", "akku", "batterie"})},
        {QStringLiteral("cpu"), texts({"cpu", "processor", "prozessor"})},
        {QStringLiteral("memory"), texts({"memory", " ram ", "arbeitsspeicher"})},
        {QStringLiteral("disk"), texts({"disk", "storage", "festplatte", "speicherplatz"})},
        {QStringLiteral("uptime"), texts({"uptime", "laufzeit"})},
        {QStringLiteral("temperature"), texts({"temperature", "temperatur", " hot", "heat"})},
        {QStringLiteral("fan"), texts({" fan", "lüfter"})},
        {QStringLiteral("power"), texts({"watt", " power", "leistungsaufnahme", "stromverbrauch"})},
    };
    return rows;
}

// Matches the whole text only: "akku" gives "battery", but "akku level" gives none. Callers must
// pass the text lowered and trimmed. Where two rows hold the same word, the earlier row wins.
std::optional<QString> macReading(const QString& text)
{
    for (const MacWord& row : macWords()) {
        if (row.what == text)
            return row.what;
        for (const QString& w : row.words)
            if (Text::trimmed(w) == text)
                return row.what;
    }
    return std::nullopt;
}

// Words refused as checklist items. They are compared whole and with their case, so "CITY" is
// dropped while "City" stays; this is why "APP" and "app" are both listed.
const QSet<QString>& standIns()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"CITY", "COIN", "CODE", "TICKER", "OWNER/NAME", "OWNER", "NAME", "PACKAGE", "WORD", "WORDS",
                              "APP", "SHORTCUT", "ADDRESS", "FIELD", "UNIT", "YYYY-MM-DD", "…", "...", "app", "shortcut",
                              "url", "CODE/CODE", "WHAT IS MISSING", "a few words"})
            s.insert(QString::fromUtf8(w));
        return s;
    }();
    return words;
}

// Each row pairs the address the data comes from with the site a click opens. Keys must be
// lower-case letters only, because the "news" recipe strips all else from the wanted name before
// comparing; a key with a digit or blank could not match. The first row answers in JSON and the
// others in RSS, which is why its list and link paths differ.
const QList<Feed>& feeds()
{
    static const QList<Feed> rows{
        {QStringLiteral("hackernews"), QStringLiteral("Hacker News"), H::hackerNews,
         QStringLiteral("/api/v1/search?tags=front_page&hitsPerPage=8"), false, QStringLiteral("hits"),
         QStringLiteral("{item:url}"), H::hackerNewsWeb, QStringLiteral("/")},
        {QStringLiteral("bbc"), QStringLiteral("BBC News"), H::bbc, QStringLiteral("/news/rss.xml"), true,
         QStringLiteral("items"), QStringLiteral("{item:link}"), H::bbcWeb, QStringLiteral("/news")},
        {QStringLiteral("verge"), QStringLiteral("The Verge"), H::verge, QStringLiteral("/rss/index.xml"), true,
         QStringLiteral("items"), QStringLiteral("{item:link}"), H::vergeWeb, QStringLiteral("/")},
        {QStringLiteral("tagesschau"), QStringLiteral("tagesschau"), H::tagesschau, QStringLiteral("/index~rss2.xml"), true,
         QStringLiteral("items"), QStringLiteral("{item:link}"), H::tagesschauWeb, QStringLiteral("/")},
    };
    return rows;
}

// Keys follow the same rule as in feeds(), lower-case letters only, since the "fun" recipe
// compares them with stripped text. A row with no second text gives a line without detail. The
// paths depend on the form of each service's answer and must change with the address. The dog is
// not a row because it builds a picture instead of text.
const QList<Amusement>& amusements()
{
    static const QList<Amusement> rows{
        {QStringLiteral("quote"), H::quotes, QStringLiteral("/quotes/random"), QStringLiteral("{data:quote}"),
         QStringLiteral("{data:author}"), QStringLiteral("Quote"), QStringLiteral("quote.opening")},
        {QStringLiteral("stoic"), H::stoic, QStringLiteral("/api/quote"), QStringLiteral("{data:text}"),
         QStringLiteral("{data:author}"), QStringLiteral("Stoic"), QStringLiteral("quote.opening")},
        {QStringLiteral("advice"), H::advice, QStringLiteral("/advice"), QStringLiteral("{data:slip.advice}"), std::nullopt,
         QStringLiteral("Advice"), QStringLiteral("lightbulb.fill")},
        {QStringLiteral("fact"), H::facts, QStringLiteral("/api/v2/facts/random"), QStringLiteral("{data:text}"),
         std::nullopt, QStringLiteral("Fact"), QStringLiteral("sparkles")},
        {QStringLiteral("catfact"), H::catFacts, QStringLiteral("/fact"), QStringLiteral("{data:fact}"), std::nullopt,
         QStringLiteral("Cat fact"), QStringLiteral("cat.fill")},
        {QStringLiteral("joke"), H::jokes, QStringLiteral("/joke/Programming?type=twopart&safe-mode"),
         QStringLiteral("{data:setup}"), QStringLiteral("{data:delivery}"), QStringLiteral("Joke"),
         QStringLiteral("face.smiling")},
        {QStringLiteral("activity"), H::bored, QStringLiteral("/random"), QStringLiteral("{data:activity}"), std::nullopt,
         QStringLiteral("Something to do"), QStringLiteral("figure.walk")},
        {QStringLiteral("recipe"), H::meals, QStringLiteral("/api/json/v1/1/random.php"),
         QStringLiteral("{data:meals.0.strMeal}"), QStringLiteral("{data:meals.0.strCategory}"), QStringLiteral("Recipe"),
         QStringLiteral("fork.knife")},
        {QStringLiteral("trivia"), H::trivia, QStringLiteral("/api.php?amount=1&type=multiple"),
         QStringLiteral("{data:results.0.question}"), QStringLiteral("{data:results.0.correct_answer}"),
         QStringLiteral("Trivia"), QStringLiteral("questionmark.circle.fill")},
        {QStringLiteral("wikipedia"), H::wikipedia, QStringLiteral("/api/rest_v1/page/random/summary"),
         QStringLiteral("{data:extract|cut:240}"), QStringLiteral("{data:title}"), QStringLiteral("Wikipedia"),
         QStringLiteral("book.fill")},
    };
    return rows;
}

// Accepts the code in any case, which the crypto recipe needs because it passes "usd" in lower
// case. At most one of prefix and suffix is set.
Money money(const QString& code)
{
    const QString c = Text::upper(code);
    if (c == QLatin1String("USD"))
        return {QStringLiteral("$"), std::nullopt};
    if (c == QLatin1String("GBP"))
        return {QStringLiteral("£"), std::nullopt};
    if (c == QLatin1String("EUR"))
        return {std::nullopt, QStringLiteral(" €")};
    if (c == QLatin1String("JPY"))
        return {QStringLiteral("¥"), std::nullopt};
    // Any other currency is written as its code after the amount, with the blank included: "chf"
    // gives the suffix " CHF".
    return {std::nullopt, QLatin1Char(' ') + c};
}

// Tells whether the wish itself names the host of the address. Only hosts are compared; path and
// query do not count. The json and feed recipes build nothing for an address that fails here.
bool written(const QString& address, const QString& wish)
{
    const QUrl url(address);
    const QString host = lowered(url.host());
    if (!url.isValid() || host.isEmpty() || !host.contains(QLatin1Char('.')))
        return false;
    // The hosts may be equal, or either may be a subdomain of the other: a wish with b.c admits
    // a.b.c, and a wish with a.b.c admits b.c. The dot put in front keeps xb.c from passing as a
    // part of b.c.
    for (const QString& h : wishHosts(wish))
        if (host == h || host.endsWith(QLatin1Char('.') + h) || h.endsWith(QLatin1Char('.') + host))
            return true;
    return false;
}

// Holds for 1 to 100 letters, numbers, "-", "_" and ".", with no dot in front. Slashes, blanks and
// the path steps "." and ".." therefore fail, which lets the callers use the name as a single path
// component.
bool isSafeName(const QString& text)
{
    if (text.isEmpty() || Text::length(text) > 100 || text.startsWith(QLatin1Char('.')))
        return false;
    bool ok = true;
    Text::forEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) {
        // Once false, ok stays false, so a single bad character decides the result although the
        // walk goes on to the end.
        ok = ok && c != Text::invalidCodePoint
             && (Text::isLetter(c) || Text::isNumber(c) || c == U'-' || c == U'_' || c == U'.');
    });
    return ok;
}

// Returns the day to count to as year-month-day text, moving it to its next occurrence when the
// date read is past or doubtful. Text that reads as no date gives none, and the countdown recipe
// then reports it as missing.
std::optional<QString> countdownDate(const QString& text, const QString& wish, const QDateTime& now, const QTimeZone& zone)
{
    const auto read = CustomValue::fromText(text).dateReading();
    if (!read)
        return std::nullopt;
    // Both days are taken in the same zone. Near midnight another zone could put either of them on
    // a neighbouring day.
    const QDate today = now.toTimeZone(zone).date();
    QDate day = read->toTimeZone(zone).date();
    const QString year = QString::number(day.year());
    // Far ahead means more than 366 days, as 366 times 86400 seconds is 31622400. Both ends are
    // taken at midnight, so the time of day has no part in it.
    const bool farAhead = QDateTime(day, QTime(0, 0), zone).toSecsSinceEpoch()
                          > QDateTime(today, QTime(0, 0), zone).toSecsSinceEpoch() + 31622400;
    // A far date stands only if its year appears in the wish. A past date is moved in any case,
    // even when the wish writes its year. A date from today to 366 days ahead is left alone.
    if (day < today || (farAhead && !wish.contains(year))) {
        // The next day with the same month and day of month, today counting.
        for (int y = today.year(); y <= today.year() + 8; ++y) {
            // 29 February is invalid in most years, and the validity test skips those. The gap
            // between leap years can reach eight years around a century, hence the length of the
            // loop. On 10 June, a past 24 December becomes the one of this year and a past 1 March
            // the one of next year.
            const QDate next(y, day.month(), day.day());
            if (next.isValid() && next >= today) {
                day = next;
                break;
            }
        }
    }
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Time, calendar, system, weather and personal pieces.
QCoro::Task<std::optional<Resolution>> timeAndPlaces(const Piece& piece, const std::optional<QString>& label,
                                                     Shared& shared, const Fetch& fetch)
{
    // Kinds are compared exactly, so they must arrive in lower case and without blanks. Returning
    // nothing means "not my kind"; a known kind with unusable fields returns a missing resolution,
    // which keeps the other builders from being asked. The references must outlive the task, as it
    // may suspend during a lookup.
    const QString& kind = piece.kind;
    const auto field = [&](const char* name) { return piece.field(QString::fromLatin1(name)); };
    const auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return true;
        return false;
    };
    if (is({"clock", "time", "worldclock"})) {
        std::optional<QTimeZone> zone;
        // The first source that names a known zone wins: place before zone before label. This
        // needs no lookup, so the network is asked only when all three fail.
        for (const auto& source : {field("place"), field("zone"), label})
            if (source && !zone)
                zone = CustomZones::zone(*source);
        if (!zone) {
            // Only a place or the label is looked up. An unreadable zone field is not, and without
            // place and label the clock is missing.
            const auto name = field("place") ? field("place") : label;
            if (!name)
                co_return Resolution::missing(QStringLiteral("clock"));
            if (const auto found = co_await place(*name, shared, fetch); found && found->zone) {
                // A zone name the system does not know gives an invalid QTimeZone, which must not
                // replace the empty zone or the check below would let it through.
                const QTimeZone z(found->zone->toUtf8());
                if (z.isValid())
                    zone = z;
            }
        }
        if (!zone)
            co_return Resolution::missing(label.value_or(field("place").value_or(QStringLiteral("clock"))));
        // The identifier goes into the token, as in "{time@Europe/Paris}", so the time itself is
        // worked out when the line is shown.
        const QString id = QString::fromUtf8(zone->id());
        co_return one(line(label.value_or(field("place").value_or(city(id))), QStringLiteral("clock.fill"),
                           QStringLiteral("#5B8DEF"), Shapes::Text{QStringLiteral("{time@") + id + QLatin1Char('}')}));
    }
    if (is({"today", "date"}))
        co_return one(line(label.value_or(L(QStringLiteral("cal.today"), QStringLiteral("Today"))),
                           QStringLiteral("calendar"), QStringLiteral("#F05138"),
                           Shapes::Text{QStringLiteral("{weekday}, {date}")}));
    if (is({"countdown", "days"})) {
        const auto text = field("date");
        // The zone in shared.around must be filled in before a countdown is built, since it is
        // dereferenced here.
        const auto day = text ? countdownDate(*text, shared.wish, shared.now, *shared.around.zone) : std::nullopt;
        if (!day)
            co_return Resolution::missing(label.value_or(QStringLiteral("countdown")));
        // Only the fixed target day is written into the token, and the number of days stays open.
        // Without a label, the line is titled with that day.
        co_return one(line(label.value_or(*day), QStringLiteral("hourglass"), QStringLiteral("#8E7CF8"),
                           Shapes::Text{QStringLiteral("{days:") + *day + QStringLiteral("} ")
                                        + L(QStringLiteral("unit.days"), QStringLiteral("days"))}));
    }
    if (is({"mac", "system"})) {
        // Words pass through two tables. macReading turns a synonym into its key, as
        // "stromverbrauch" into "power"; a word it does not know, such as "gpu" or "temp", stays
        // as it is and is looked for in the rows below.
        QString what = lowered(spacesAndTabsTrimmed(field("what").value_or(QString())));
        if (const auto row = macReading(what))
            what = *row;
        struct Reading {
            QStringList words;
            QString label;
            QString symbol;
            QString accent;
            Shape shape;
            // Set for temperature and power, whose figures are degrees and watts and not
            // percentages; the other rows leave it empty.
            std::optional<double> top;
        };
        // The first token is the bare figure and the second the text to write. They may differ:
        // the fan row measures {fan.percent} but writes its speed in rpm.
        const auto reading = [](const char* token, const char* text) {
            return Shape(Shapes::Reading{QString::fromUtf8(token), QString::fromUtf8(text)});
        };
        const QString blue = QStringLiteral("#5B8DEF");
        const QString battery = L(QStringLiteral("widget.battery.name"), QStringLiteral("Battery"));
        const QList<Reading> rows{
            {texts({"battery", "akku"}), battery, QStringLiteral("battery.75percent"), blue, reading("{battery}", "{battery} %"), {}},
            {texts({"cpu", "processor"}), QStringLiteral("CPU"), QStringLiteral("cpu"), blue, reading("{cpu}", "{cpu} %"), {}},
            {texts({"memory", "ram"}), L(QStringLiteral("system.memory"), QStringLiteral("Memory")), QStringLiteral("memorychip"),
             blue, reading("{ram}", "{ram} %"), {}},
            {texts({"disk", "storage"}), L(QStringLiteral("system.disk"), QStringLiteral("Disk")),
             QStringLiteral("internaldrive"), blue, reading("{disk}", "{disk.free} GB"), {}},
            {texts({"uptime"}), QStringLiteral("Uptime"), QStringLiteral("clock.arrow.circlepath"), blue,
             Shapes::Text{QStringLiteral("{uptime}")}, {}},
            {texts({"gpu", "graphics"}), QStringLiteral("GPU"), QStringLiteral("cpu.fill"), blue, reading("{gpu}", "{gpu} %"), {}},
            {texts({"temperature", "temp", "heat"}), QStringLiteral("Chip"), QStringLiteral("thermometer.medium"),
             QStringLiteral("#FF8A4C"), reading("{temp.chip}", "{temp.chip} °C"), 110},
            {texts({"fan"}), L(QStringLiteral("widget.fans.name"), QStringLiteral("Fans")), QStringLiteral("fan.fill"), blue,
             reading("{fan.percent}", "{fan} rpm"), {}},
            {texts({"power", "watts"}), QStringLiteral("Power"), QStringLiteral("bolt.fill"), QStringLiteral("#F5A524"),
             reading("{power}", "{power} W"), 100},
            {texts({"batterytime", "remaining"}), battery, QStringLiteral("battery.75percent"), blue,
             Shapes::Text{QStringLiteral("{battery.time}")}, {}},
        };
        // The first row containing the word is taken, so a word should stand in one row only.
        for (const Reading& r : rows)
            if (r.words.contains(what)) {
                Line l = line(label.value_or(r.label), r.symbol, r.accent, r.shape);
                l.top = r.top;
                co_return one(l);
            }
        co_return Resolution::missing(label.value_or(what));
    }
    if (is({"weather"})) {
        // This weather comes from {weather...} tokens, so the line gets no address of its own.
        // Without a "what" the temperature is shown.
        const QString what = lowered(field("what").value_or(QStringLiteral("temp")));
        struct Row {
            QStringList words;
            QString label;
            QString text;
            bool isLong;
        };
        // Used as a label where no other title fits; it is a token as well, so the title follows
        // the place the weather belongs to.
        const QString city = QStringLiteral("{weather.city}");
        const QList<Row> rows{
            {texts({"temp", "temperature"}), city, QStringLiteral("{weather.temp}°"), false},
            {texts({"feels"}), L(QStringLiteral("custom.token.weatherFeels"), QStringLiteral("Feels like")),
             QStringLiteral("{weather.feels}°"), false},
            {texts({"high", "max"}), L(QStringLiteral("energy.high.title"), QStringLiteral("High")),
             QStringLiteral("{weather.high}°"), false},
            {texts({"low", "min"}), L(QStringLiteral("air.uv.low"), QStringLiteral("Low")), QStringLiteral("{weather.low}°"),
             false},
            {texts({"condition", "sky"}), city, QStringLiteral("{weather.condition}"), false},
            {texts({"rain"}), city, QStringLiteral("{weather.rain|default:–}"), true},
        };
        for (const Row& r : rows)
            if (r.words.contains(what)) {
                Line l = line(label.value_or(r.label), QStringLiteral("cloud.sun.fill"), QStringLiteral("#4C9AFF"),
                              Shapes::Text{r.text});
                l.isLong = r.isLong;
                co_return one(l);
            }
        co_return Resolution::missing(label.value_or(what));
    }
    if (is({"weatherat", "weatherin"})) {
        const auto name = field("place") ? field("place") : label;
        if (!name) {
            // Without any place this is the plain weather. A copy is renamed and resolved again,
            // which ends after one step because the kind "weather" is answered above and does not
            // come back here. The "what" field is kept.
            Piece plain = piece;
            plain.kind = QStringLiteral("weather");
            co_return co_await resolve(plain, shared, fetch);
        }
        const auto found = co_await place(*name, shared, fetch);
        if (!found)
            co_return Resolution::missing(*name);
        // The empty text is only a start: each branch below replaces the shape, and an unknown
        // word returns as missing before the line is used.
        Line l = line(label.value_or(found->name), QStringLiteral("cloud.sun.fill"), QStringLiteral("#4C9AFF"),
                      Shapes::Text{});
        // One address serves the readings below, which differ only in the path they take from the
        // answer. A new reading needs its field in what weatherAddress asks for.
        l.address = weatherAddress(*found, shared);
        const QString what = lowered(field("what").value_or(QStringLiteral("temp")));
        // Fills shape and label of the line above by reference. The label of the piece goes before
        // the default, and figures are written without decimals. A path ending in ".0" takes the
        // first entry of a daily list.
        const auto numberLine = [&](const char* path, const QString& suffix, const QString& defaultLabel) {
            l.shape = number(QString::fromLatin1(path), Digits::fixed(0), std::nullopt, suffix);
            l.label = label.value_or(defaultLabel);
        };
        const QString degrees = QStringLiteral("°");
        if (what == QLatin1String("temp") || what == QLatin1String("temperature")) {
            numberLine("current.temperature_2m", degrees, found->name);
        } else if (what == QLatin1String("feels")) {
            numberLine("current.apparent_temperature", degrees,
                       L(QStringLiteral("custom.token.weatherFeels"), QStringLiteral("Feels like")));
        } else if (what == QLatin1String("wind")) {
            // The suffix only names the unit and converts nothing, so it must agree with the unit
            // in which the answer comes.
            numberLine("current.wind_speed_10m", shared.usUnits ? QStringLiteral(" mph") : QStringLiteral(" km/h"),
                       L(QStringLiteral("ambient.wind"), QStringLiteral("Wind")));
        } else if (what == QLatin1String("humidity")) {
            numberLine("current.relative_humidity_2m", QStringLiteral(" %"), QStringLiteral("Humidity"));
        } else if (what == QLatin1String("high") || what == QLatin1String("max")) {
            numberLine("daily.temperature_2m_max.0", degrees, L(QStringLiteral("energy.high.title"), QStringLiteral("High")));
        } else if (what == QLatin1String("low") || what == QLatin1String("min")) {
            numberLine("daily.temperature_2m_min.0", degrees, L(QStringLiteral("air.uv.low"), QStringLiteral("Low")));
        } else if (what == QLatin1String("rain")) {
            numberLine("daily.precipitation_probability_max.0", QStringLiteral(" %"), QStringLiteral("Rain"));
        } else if (what == QLatin1String("sunrise") || what == QLatin1String("sunset")) {
            const bool rise = what == QLatin1String("sunrise");
            // The word doubles as the field name, so "sunset" gives "{data:daily.sunset.0|date:"
            // followed by the clock pattern and the closing brace.
            l.shape = Shapes::Text{QStringLiteral("{data:daily.") + what + QStringLiteral(".0|date:")
                                   + clockPattern(shared.around) + QLatin1Char('}')};
            l.label = label.value_or(rise ? L(QStringLiteral("weather.sunrise"), QStringLiteral("Sunrise"))
                                          : L(QStringLiteral("weather.sunset"), QStringLiteral("Sunset")));
            l.symbol = rise ? QStringLiteral("sunrise.fill") : QStringLiteral("sunset.fill");
            l.accent = QStringLiteral("#F5A524");
        } else if (what == QLatin1String("curve") || what == QLatin1String("chart") || what == QLatin1String("line")) {
            // Takes the whole hourly list, not one entry, because the curve draws a series.
            l.shape = Shapes::Curve{QStringLiteral("hourly.temperature_2m")};
            l.label = label.value_or(found->name);
        } else {
            co_return Resolution::missing(label.value_or(what));
        }
        co_return one(l);
    }
    if (is({"air", "airquality"})) {
        const auto name = field("place") ? field("place") : label;
        if (!name)
            co_return Resolution::missing(QStringLiteral("air quality"));
        const auto found = co_await place(*name, shared, fetch);
        if (!found)
            co_return Resolution::missing(label.value_or(field("place").value_or(QStringLiteral("air quality"))));
        // Picks which index is read. The address below asks for both, so it is the same for either
        // choice of units.
        const QString index = shared.usUnits ? QStringLiteral("us_aqi") : QStringLiteral("european_aqi");
        Line l = line(label.value_or(found->name), QStringLiteral("aqi.medium"), QStringLiteral("#34C38F"),
                      number(QStringLiteral("current.") + index, Digits::fixed(0), std::nullopt, QStringLiteral(" AQI")));
        // Coordinates are cut to two decimals, so lookups that differ only beyond them lead to the
        // same address.
        l.address = at(shared, H::airQuality,
                       QStringLiteral("/v1/air-quality?latitude=") + Text::fixed(found->latitude, 2)
                           + QStringLiteral("&longitude=") + Text::fixed(found->longitude, 2)
                           + QStringLiteral("&current=european_aqi,us_aqi,pm10,pm2_5"),
                       1800);
        co_return one(l);
    }
    if (is({"event", "calendar"})) {
        Line l = line(label.value_or(L(QStringLiteral("custom.tpl.nextevent"), QStringLiteral("Next event"))),
                      QStringLiteral("calendar"), QStringLiteral("#F05138"),
                      Shapes::Text{QStringLiteral("{event.title|default:–}")});
        // The title falls back to a dash when there is no event, while the detail has no default.
        l.detail = QStringLiteral("{event.in}");
        l.wordy = true;
        co_return one(l);
    }
    if (is({"music", "song", "nowplaying"})) {
        Line l = line(label.value_or(L(QStringLiteral("menubar.nowplaying"), QStringLiteral("Now playing"))),
                      QStringLiteral("music.note"), QStringLiteral("#FA2D55"),
                      Shapes::Text{QStringLiteral("{music.title|default:–}")});
        l.detail = QStringLiteral("{music.artist}");
        l.wordy = true;
        co_return one(l);
    }
    // Not a kind of this group; entry() goes on to the next builder.
    co_return std::nullopt;
}

// Tool and money pieces.
std::optional<Resolution> toolsAndMoney(const Piece& piece, const std::optional<QString>& label, const Shared& shared)
{
    // Needs no lookup, so it is a plain function and reads Shared without changing it. As in the
    // builder before, no value means an unknown kind, and a known kind with bad fields returns as
    // missing.
    const QString& kind = piece.kind;
    const auto field = [&](const char* name) { return piece.field(QString::fromLatin1(name)); };
    const auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return true;
        return false;
    };
    if (is({"progress"})) {
        const QString period = lowered(field("of").value_or(QStringLiteral("day")));
        // The word becomes part of a token name, so only these four may pass. "week" gives
        // "{progress.week}" for the bar, "{progress.week|round:0} %" for its text and "Week" as
        // the title.
        if (!texts({"day", "week", "month", "year"}).contains(period))
            return Resolution::missing(label.value_or(period));
        Line l = line(label.value_or(capitalised(period)), QStringLiteral("hourglass"), QStringLiteral("#8E7CF8"),
                      Shapes::Reading{QStringLiteral("{progress.") + period + QLatin1Char('}'),
                                      QStringLiteral("{progress.") + period + QStringLiteral("|round:0} %")});
        l.look = Look::bar;
        return one(l);
    }
    if (is({"counter", "count", "tally"})) {
        const QString unit = field("unit").value_or(QString());
        std::optional<double> goal = field("goal") ? Text::parseDouble(*field("goal")) : std::nullopt;
        // A goal of zero or less is dropped and the counter is built without one, instead of
        // failing the piece.
        if (goal && *goal <= 0)
            goal.reset();
        // With unit "glasses" and no label, the title is "Glasses" and the tool name "glasses".
        // With neither, they are "Counter" and "count".
        const QString title = label.value_or(unit.isEmpty() ? QStringLiteral("Counter") : capitalised(unit));
        return one(line(title, QStringLiteral("plus.circle.fill"), QStringLiteral("#19B0C4"),
                        Shapes::Counter{toolName(label.value_or(unit), QStringLiteral("count")), unit, goal,
                                        resetWord(piece)}));
    }
    if (is({"timer", "stopwatch", "pomodoro", "countdowntimer"})) {
        std::optional<double> minutes = field("minutes") ? decimalReading(*field("minutes")) : std::nullopt;
        // Accepted are lengths above 0 and up to 1440 minutes, one day. Others are dropped, not
        // clamped, so 2000 minutes makes a stopwatch.
        if (minutes && (*minutes <= 0 || *minutes > 1440))
            minutes.reset();
        // Runs after the range test, so a pomodoro with an unusable length gets 25 minutes as well
        // as one without any.
        if (!minutes && kind == QLatin1String("pomodoro"))
            minutes = 25;
        const QString symbol = minutes ? QStringLiteral("timer") : QStringLiteral("stopwatch");
        return one(line(label.value_or(QString()), symbol, QStringLiteral("#19B0C4"),
                        Shapes::Timer{toolName(label.value_or(symbol), QStringLiteral("timer")), minutes}));
    }
    if (is({"checklist", "todo", "tasks"})) {
        QStringList items;
        // Items are parted by semicolons, so an item may contain commas. "milk; ; eggs" gives two
        // items, since blank ones are dropped after trimming.
        for (const QString& part : field("items").value_or(QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString item = spacesAndTabsTrimmed(part);
            if (!item.isEmpty() && !standIns().contains(item) && item != QLatin1String("LINE"))
                items.append(item);
        }
        if (items.isEmpty())
            return Resolution::missing(label.value_or(QStringLiteral("checklist")));
        // The first eight items are kept. Without a label, the list takes its tool name from the
        // first item, so changing that item changes the name.
        return one(line(label.value_or(QString()), QStringLiteral("checklist"), QStringLiteral("#34C38F"),
                        Shapes::Checklist{toolName(label.value_or(items.first()), QStringLiteral("list")), items.mid(0, 8),
                                          resetWord(piece)}));
    }
    if (is({"crypto", "coin"})) {
        // The label is tried as a coin name only when the field gives none, so a piece titled with
        // the coin still works.
        std::optional<QString> id = field("coin") ? coin(*field("coin")) : std::nullopt;
        if (!id && label)
            id = coin(*label);
        if (!id)
            return Resolution::missing(label.value_or(QStringLiteral("coin")));
        QString money = lowered(currency(field("currency")).value_or(QStringLiteral("USD")));
        // A currency the price service does not offer is replaced by the first one the plan uses,
        // or by "usd". The code is in lower case by then, as the keys of the answer need it.
        if (!coinMoney().contains(money))
            money = shared.currencies.isEmpty() ? QStringLiteral("usd") : shared.currencies.first();
        // The coins of the plan go into one list, so the coin lines share an address. When the
        // list is not empty it must contain this coin, or the answer has no price for it.
        const QString ids = shared.coins.isEmpty() ? Hosts::segment(*id) : [&] {
            QStringList encoded;
            for (const QString& c : shared.coins)
                encoded.append(Hosts::segment(c));
            return encoded.join(QLatin1Char(','));
        }();
        // The joint list is used only if it contains this line's currency; otherwise the line asks
        // for its own alone.
        const QString currencies = shared.currencies.contains(money) ? shared.currencies.join(QLatin1Char(',')) : money;
        const bool isBitcoin = *id == QLatin1String("bitcoin");
        Line l = line(QString(), isBitcoin ? QStringLiteral("bitcoinsign.circle.fill") : QStringLiteral("chart.line.uptrend.xyaxis"),
                      QStringLiteral("#F7931A"), Shapes::Text{});
        // Encoding the joined currencies also turns the commas into %2C. They are put back because
        // they separate the list; the coin names were encoded one by one before joining and need
        // no such step.
        l.address = at(shared, H::crypto,
                       QStringLiteral("/api/v3/simple/price?ids=") + ids + QStringLiteral("&vs_currencies=")
                           + Hosts::segment(currencies).replace(QStringLiteral("%2C"), QStringLiteral(","))
                           + QStringLiteral("&include_24hr_change=true"),
                       300);
        l.link = Hosts::address(shared.around, H::cryptoWeb, QStringLiteral("/en/coins/") + Hosts::segment(*id));
        const QString what = lowered(field("what").value_or(QStringLiteral("price")));
        // The answer is read by path: "bitcoin.usd" is the price and "bitcoin.usd_24h_change" the
        // change. The change is written with one decimal and marked as signed.
        if (texts({"change", "24h", "percent"}).contains(what)) {
            l.label = label.value_or(QStringLiteral("24 h"));
            l.shape = number(*id + QLatin1Char('.') + money + QStringLiteral("_24h_change"), Digits::fixed(1), std::nullopt,
                             QStringLiteral(" %"), true);
        } else {
            // Makes a title of the identifier: "shiba-inu" becomes "Shiba Inu".
            QStringList parts;
            for (const QString& p : id->split(QLatin1Char('-'), Qt::SkipEmptyParts))
                parts.append(capitalised(p));
            l.label = label.value_or(parts.join(QLatin1Char(' ')));
            // The local text named money hides the function of the same name, so the call must be
            // qualified.
            const Money m = CustomAIPlan::money(money);
            l.shape = number(*id + QLatin1Char('.') + money, Digits::money(), m.prefix, m.suffix);
        }
        return one(l);
    }
    if (is({"rate", "exchange", "currency"})) {
        const auto from = currency(field("from"));
        const auto to = currency(field("to"));
        // A currency against itself is refused along with unreadable ones, as there is no rate to
        // ask for.
        if (!from || !to || *from == *to)
            return Resolution::missing(label.value_or(QStringLiteral("exchange rate")));
        // Starts with the one target and takes the plan's list for the same source if there is
        // one, so rates from one currency share an address. That list must include this target,
        // since the line reads "rates." followed by its code.
        QStringList targets{*to};
        for (const auto& [source, list] : shared.rates)
            if (source == *from)
                targets = list;
        const Money m = money(*to);
        Line l = line(label.value_or(QStringLiteral("1 ") + *from), QStringLiteral("arrow.left.arrow.right"),
                      QStringLiteral("#34C38F"), number(QStringLiteral("rates.") + *to, Digits::rate(), m.prefix, m.suffix));
        l.address = at(shared, H::currency,
                       QStringLiteral("/latest?from=") + Hosts::segment(*from) + QStringLiteral("&to=")
                           + Hosts::segment(targets.join(QLatin1Char(','))).replace(QStringLiteral("%2C"), QStringLiteral(",")),
                       3600);
        return one(l);
    }
    if (is({"stock", "share", "stockchange"})) {
        const bool change = kind == QLatin1String("stockchange");
        // A price accepts "symbol" when "ticker" is absent; a change reads "ticker" only.
        const auto t = ticker(change ? field("ticker") : (field("ticker") ? field("ticker") : field("symbol")));
        if (!t)
            return Resolution::missing(label.value_or(QStringLiteral("stock")));
        const QString path = QStringLiteral("/v8/finance/chart/") + Hosts::segment(*t);
        Line l;
        if (change) {
            // Computes the change in percent from the two figures in the answer: a price of 102.5
            // against a close of 100 gives (102.5 - 100) / 100 * 100 = 2.5.
            l = line(label.value_or(QStringLiteral("24 h")), QStringLiteral("arrow.up.arrow.down"), QStringLiteral("#34C38F"),
                     Shapes::Text{QStringLiteral(
                         "{calc:([data:chart.result.0.meta.regularMarketPrice] - "
                         "[data:chart.result.0.meta.chartPreviousClose]) / [data:chart.result.0.meta.chartPreviousClose] "
                         "* 100|round:1|sign} %")});
            // The previous close in the answer is the one before the range asked for, so the
            // change has to ask for a single day. With the month the price line uses, it would be
            // measured against a close a month old.
            l.address = at(shared, H::stocks, path + QStringLiteral("?interval=1d&range=1d"), 900);
        } else {
            l = line(label.value_or(*t), QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("#34C38F"),
                     number(QStringLiteral("chart.result.0.meta.regularMarketPrice"), Digits::fixed(2)));
            l.address = at(shared, H::stocks, path + QStringLiteral("?interval=1d&range=1mo"), 900);
        }
        l.link = Hosts::address(shared.around, H::stocksWeb, QStringLiteral("/quote/") + Hosts::segment(*t));
        return one(l);
    }
    if (is({"metal", "gold", "silver"})) {
        // The kind stands in for a missing "what": "silver" gives silver, while "gold" and "metal"
        // contain neither silver word and give gold.
        const QString what = lowered(field("what").value_or(kind));
        const bool silver = what.contains(QLatin1String("silver")) || what.contains(QLatin1String("silber"));
        auto code = currency(field("currency"));
        // With no currency in the piece, one named in the wish or in its English text is used;
        // failing that, the price stays in dollars.
        if (!code)
            code = currencyIn(shared.wish + QLatin1Char(' ') + shared.english);
        Line l = line(label.value_or(silver ? QStringLiteral("Silver") : QStringLiteral("Gold")),
                      QStringLiteral("circle.hexagongrid.fill"), silver ? QStringLiteral("#A9B4C2") : QStringLiteral("#E0B03C"),
                      Shapes::Text{});
        l.address = at(shared, H::metals, silver ? QStringLiteral("/price/XAG") : QStringLiteral("/price/XAU"), 900);
        // The price arrives in dollars, so they need no second address. Silver gets two decimals
        // and gold none.
        if (!code || *code == QLatin1String("USD")) {
            l.shape = number(QStringLiteral("price"), Digits::fixed(silver ? 2 : 0), QStringLiteral("$"));
        } else {
            const Money m = money(*code);
            // Another currency is worked out from two answers, the dollar price and the dollar
            // rate: 2000 at a rate of 0.9 gives 1800. The line's second address supplies the rate
            // and must be set with this shape.
            l.shape = Shapes::Text{m.prefix.value_or(QString()) + QStringLiteral("{calc:[data:price] * [data.second:rates.")
                                   + *code + QStringLiteral("]|round:") + (silver ? QStringLiteral("2") : QStringLiteral("0"))
                                   + QLatin1Char('}') + m.suffix.value_or(QString())};
            l.second = at(shared, H::currency, QStringLiteral("/latest?from=USD&to=") + Hosts::segment(*code), 3600);
        }
        return one(l);
    }
    return std::nullopt;
}

// Developer, news, space, calendar-fact and amusement pieces.
std::optional<Resolution> webFacts(const Piece& piece, const std::optional<QString>& label, const Shared& shared)
{
    // Builds lines from public web services, with the address and the paths into its answer side
    // by side; the two must be changed together. The return values mean the same as in the
    // builders above.
    const QString& kind = piece.kind;
    const auto field = [&](const char* name) { return piece.field(QString::fromLatin1(name)); };
    const auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return true;
        return false;
    };
    const auto missing = [&](const QString& word) { return Resolution::missing(label.value_or(word)); };
    if (is({"github", "repo"})) {
        QString owner = field("owner").value_or(QString());
        QString name = field("repo").value_or(QString());
        // Either field may hold "a/b", which sets both names. The loop runs over copies, so
        // assigning owner and name does not disturb it; if both fields hold a pair, the owner
        // field wins because it comes last. A full web address has more than two parts, stays
        // whole and is refused below.
        for (const QString& value : {name, owner}) {
            const QStringList parts = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (value.contains(QLatin1Char('/')) && parts.size() == 2) {
                owner = parts[0];
                name = parts[1];
            }
        }
        if (!isSafeName(owner) || !isSafeName(name))
            return missing(QStringLiteral("GitHub"));
        const QString repoPath = QLatin1Char('/') + Hosts::segment(owner) + QLatin1Char('/') + Hosts::segment(name);
        const QString page = Hosts::address(shared.around, H::githubWeb, repoPath);
        const QString api = QStringLiteral("/repos") + repoPath;
        const QString what = lowered(field("what").value_or(QStringLiteral("stars")));
        if (what == QLatin1String("release") || what == QLatin1String("version")) {
            // The release comes from its own address, with the tag as text and its age as detail.
            // The page opened is the latest release instead of the repository's front page.
            Line l = line(label.value_or(name), QStringLiteral("shippingbox.fill"), QStringLiteral("#F05138"),
                          Shapes::Text{QStringLiteral("{data:tag_name}")});
            l.detail = QStringLiteral("{data:published_at|relative}");
            l.wordy = true;
            l.address = at(shared, H::github, api + QStringLiteral("/releases/latest"), 3600);
            l.link = page + QStringLiteral("/releases/latest");
            return one(l);
        }
        struct Count {
            QStringList words;
            QString label;
            QString symbol;
            QString path;
        };
        // These figures come from one answer, so they share an address and differ in the path.
        // Watchers are read from subscribers_count because the service's watchers_count repeats
        // the number of stars.
        const QList<Count> counts{
            {texts({"stars", "star"}), L(QStringLiteral("custom.tpl.api.label"), QStringLiteral("Stars")),
             QStringLiteral("star.fill"), QStringLiteral("stargazers_count")},
            {texts({"forks", "fork"}), QStringLiteral("Forks"), QStringLiteral("arrow.triangle.branch"),
             QStringLiteral("forks_count")},
            {texts({"issues", "issue"}), QStringLiteral("Issues"), QStringLiteral("exclamationmark.circle.fill"),
             QStringLiteral("open_issues_count")},
            {texts({"watchers"}), QStringLiteral("Watchers"), QStringLiteral("eye.fill"), QStringLiteral("subscribers_count")},
        };
        for (const Count& c : counts)
            if (c.words.contains(what)) {
                Line l = line(label.value_or(c.label), c.symbol, QStringLiteral("#F5A524"), number(c.path, Digits::fixed(0)));
                l.address = at(shared, H::github, api, 3600);
                l.link = page;
                return one(l);
            }
        return missing(what);
    }
    if (is({"npm"})) {
        const auto name = packageName(field("package").value_or(QString()));
        if (!name)
            return missing(QStringLiteral("npm"));
        Line l = line(label.value_or(*name), QStringLiteral("shippingbox.fill"), QStringLiteral("#F05138"),
                      Shapes::Text{QStringLiteral("{data:downloads|compact}")});
        // The name is encoded by packagePath in both addresses, so the slash of a scoped name
        // stays a separator.
        l.address = at(shared, H::npm, QStringLiteral("/downloads/point/last-week/") + packagePath(*name), 3600);
        l.link = Hosts::address(shared.around, H::npmWeb, QStringLiteral("/package/") + packagePath(*name));
        return one(l);
    }
    if (is({"news", "headlines"})) {
        const QString from = lettersOnly(lowered(field("from").value_or(QStringLiteral("hackernews"))));
        const Feed* preset = nullptr;
        // An exact key is preferred. Only without one does the next loop accept a name that
        // contains a key, as "bbcnews" contains "bbc", and there the first row wins. The pointer
        // stays valid because feeds() returns a static list.
        for (const Feed& f : feeds())
            if (f.key == from)
                preset = &f;
        if (!preset)
            for (const Feed& f : feeds())
                if (!preset && from.contains(f.key))
                    preset = &f;
        if (!preset)
            return missing(from);
        Line l = line(label.value_or(preset->name), QStringLiteral("newspaper.fill"), QStringLiteral("#FF6A2B"),
                      Shapes::List{preset->list, QStringLiteral("{item:title}"), preset->link});
        l.address = at(shared, preset->host, preset->path, 1800, preset->rss);
        l.link = Hosts::address(shared.around, preset->siteHost, preset->sitePath);
        return one(l);
    }
    if (is({"space"})) {
        const QString what = lowered(field("what").value_or(QStringLiteral("iss")));
        const QString violet = QStringLiteral("#8E7CF8");
        if (what == QLatin1String("iss") || what == QLatin1String("station")) {
            // Both coordinates are put into one text, so this is not a number shape; the speed
            // goes into the detail.
            Line l = line(label.value_or(QStringLiteral("ISS")), QStringLiteral("airplane"), violet,
                          Shapes::Text{QStringLiteral("{data:latitude|round:1}°, {data:longitude|round:1}°")});
            l.detail = QStringLiteral("{data:velocity|round:0} km/h");
            l.address = at(shared, H::iss, QStringLiteral("/v1/satellites/25544"), 60);
            return one(l);
        }
        if (what == QLatin1String("people") || what == QLatin1String("astronauts")) {
            Line l = line(label.value_or(QStringLiteral("In space")), QStringLiteral("person.3.fill"), violet,
                          number(QStringLiteral("number"), Digits::fixed(0)));
            l.address = at(shared, H::astronauts,
                           QStringLiteral("/international-space-station-APIs/JSON/people-in-space.json"), 3600);
            return one(l);
        }
        if (what == QLatin1String("launch") || what == QLatin1String("rocket")) {
            Line l = line(label.value_or(QStringLiteral("Next launch")), QStringLiteral("paperplane.fill"), violet,
                          Shapes::Text{QStringLiteral("{data:results.0.name}")});
            l.detail = QStringLiteral("{data:results.0.net|relative}");
            l.wordy = true;
            l.address = at(shared, H::launches, QStringLiteral("/2.2.0/launch/upcoming/?limit=3&mode=list"), 3600);
            return one(l);
        }
        return missing(QStringLiteral("space"));
    }
    if (is({"f1", "formula1"})) {
        Line l = line(label.value_or(QStringLiteral("Formula 1")), QStringLiteral("flag.checkered"), QStringLiteral("#F05138"),
                      Shapes::Text{QStringLiteral("{data:MRData.RaceTable.Races.0.raceName}")});
        l.detail = QStringLiteral("{data:MRData.RaceTable.Races.0.date|date:d MMM}");
        l.wordy = true;
        l.address = at(shared, H::f1, QStringLiteral("/ergast/f1/current/next.json"), 3600);
        return one(l);
    }
    if (is({"holiday", "holidays"})) {
        // "fr" becomes "FR". Anything not two letters long, a written-out name included, gives way
        // to the country in Shared. Only the length is tested, not whether such a country exists.
        QString country = lettersOnly(Text::upper(field("country").value_or(QString())));
        if (Text::length(country) != 2)
            country = shared.country;
        Line l = line(label.value_or(QStringLiteral("Holiday")), QStringLiteral("gift.fill"), QStringLiteral("#34C38F"),
                      Shapes::Text{QStringLiteral("{data:0.localName}")});
        l.detail = QStringLiteral("{data:0.date|date:d MMM}");
        l.wordy = true;
        l.address = at(shared, H::holidays, QStringLiteral("/api/v3/NextPublicHolidays/") + Hosts::segment(country), 21600);
        return one(l);
    }
    if (is({"earthquakes", "earthquake"})) {
        const auto min = field("min") ? decimalReading(*field("min")) : std::nullopt;
        // The largest standard weekly feed at or below the minimum; the feed
        // of all quakes is larger than an answer may be, so 1.0 is the least.
        QString feed = QStringLiteral("significant");
        // A minimum of 5 asks for the 4.5 feed and one of 3 for the 2.5 feed; the condition below
        // then removes the quakes in between. Without a minimum, the feed of significant quakes is
        // shown unfiltered.
        if (min)
            feed = *min >= 4.5 ? QStringLiteral("4.5") : *min >= 2.5 ? QStringLiteral("2.5") : QStringLiteral("1.0");
        Line l = line(label.value_or(QStringLiteral("Earthquakes")), QStringLiteral("waveform.path.ecg"),
                      QStringLiteral("#F05138"),
                      Shapes::List{QStringLiteral("features"), QStringLiteral("{item:properties.title}"),
                                   QStringLiteral("{item:properties.url}")});
        l.address = at(shared, H::quakes, QStringLiteral("/earthquakes/feed/v1.0/summary/") + feed + QStringLiteral("_week.geojson"),
                       1800);
        if (min) {
            // The bound lies 0.01 under the minimum so that a quake of exactly that strength
            // passes a test for "above": a minimum of 4.5 is compared as 4.49.
            l.keep = CustomCondition{QStringLiteral("{item:properties.mag}"), CustomCondition::When::above,
                                     Text::fixed(*min - 0.01, 2)};
            l.orderBy = QStringLiteral("properties.mag");
            l.largestFirst = true;
        }
        return one(l);
    }
    if (is({"onthisday", "history"})) {
        Line l = line(label.value_or(QStringLiteral("On this day")), QStringLiteral("clock.arrow.circlepath"),
                      QStringLiteral("#F5A524"),
                      Shapes::List{QStringLiteral("events"), QStringLiteral("{item:year|plain} · {item:text}"), std::nullopt});
        // Month and day stay as tokens in the address. Writing today's values here would tie the
        // widget to the day it was planned.
        l.address = at(shared, H::wikimedia, QStringLiteral("/feed/v1/wikipedia/en/onthisday/events/{date:MM}/{date:dd}"),
                       21600);
        return one(l);
    }
    if (is({"fun"})) {
        // Blanks and signs are stripped, so "cat fact" finds the key "catfact".
        const QString what = lettersOnly(lowered(field("what").value_or(QStringLiteral("quote"))));
        if (what == QLatin1String("dog")) {
            Line l = line(label.value_or(QStringLiteral("Dog")), QStringLiteral("dog.fill"), QStringLiteral("#F5A524"),
                          Shapes::Picture{QStringLiteral("{data:message}")});
            l.address = at(shared, H::dogs, QStringLiteral("/api/breeds/image/random"), 3600);
            return one(l);
        }
        for (const Amusement& a : amusements())
            if (a.key == what) {
                Line l = line(label.value_or(a.label), a.symbol, QStringLiteral("#8E7CF8"), Shapes::Text{a.text});
                l.detail = a.detail;
                // A recipe is a short name with its category and is set as wordy; the other
                // amusements are set as long.
                const bool recipe = a.key == QLatin1String("recipe");
                l.isLong = !recipe;
                l.wordy = recipe;
                l.address = at(shared, a.host, a.path, 3600);
                return one(l);
            }
        return missing(what);
    }
    return std::nullopt;
}

// Note, sky, network, greeting, action, value and feed pieces ("other" apart).
std::optional<Resolution> notesAndActions(const Piece& piece, const std::optional<QString>& label, const Shared& shared)
{
    // Covers the kinds that need no service, along with those that open or read something the user
    // names. Apart from apps and shortcuts, what a user names is accepted only after a check
    // against the wish. It is the last builder, so no value here means that no recipe knows the
    // kind.
    const QString& kind = piece.kind;
    const auto field = [&](const char* name) { return piece.field(QString::fromLatin1(name)); };
    const auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return true;
        return false;
    };
    if (is({"text", "label", "note"})) {
        const auto text = field("text") ? field("text") : label;
        // A "{" would begin a token in a text shape, and a note has to appear as written, so such
        // text is refused.
        if (!text || text->contains(QLatin1Char('{')))
            return Resolution::missing(QStringLiteral("text"));
        // The text is cut to 80 characters and carries no title. Whether it counts as long is
        // judged on the uncut text, from 25 characters up.
        Line l = line(QString(), QStringLiteral("text.alignleft"), QStringLiteral("#5B8DEF"), Shapes::Text{Text::left(*text, 80)});
        l.isLong = Text::length(*text) > 24;
        return one(l);
    }
    if (is({"moon"})) {
        const QString what = lowered(field("what").value_or(QStringLiteral("phase")));
        const QString pale = QStringLiteral("#B9C4E8");
        const QString moon = L(QStringLiteral("widget.moon.name"), QStringLiteral("Moon"));
        if (texts({"percent", "illumination", "lit"}).contains(what))
            return one(line(label.value_or(moon), QStringLiteral("moonphase.waxing.gibbous"), pale,
                            Shapes::Reading{QStringLiteral("{moon.percent}"), QStringLiteral("{moon.percent} %")}));
        if (texts({"full", "fullmoon", "new", "newmoon"}).contains(what)) {
            // The list above holds only words beginning with "full" or "new", so the prefix
            // settles which of the two is meant. Date and relative time below use the same token
            // and cannot disagree.
            const bool full = what.startsWith(QLatin1String("full"));
            const QString token = full ? QStringLiteral("moon.full") : QStringLiteral("moon.new");
            Line l = line(label.value_or(full ? L(QStringLiteral("moon.full"), QStringLiteral("Full moon"))
                                              : L(QStringLiteral("moon.new"), QStringLiteral("New moon"))),
                          full ? QStringLiteral("moonphase.full.moon") : QStringLiteral("moonphase.new.moon"), pale,
                          Shapes::Text{QLatin1Char('{') + token + QStringLiteral("|date:d MMM}")});
            l.detail = QLatin1Char('{') + token + QStringLiteral("|relative}");
            return one(l);
        }
        Line l = line(label.value_or(moon), QStringLiteral("moonphase.waxing.gibbous"), pale,
                      Shapes::Text{QStringLiteral("{moon.phase}")});
        l.detail = QStringLiteral("{moon.percent} %");
        l.wordy = true;
        return one(l);
    }
    if (is({"sun"})) {
        // Unlike most recipes, an unknown word is not reported here: what is neither sunrise nor
        // daylight becomes the sunset.
        const QString what = lowered(field("what").value_or(QStringLiteral("sunset")));
        const QString gold = QStringLiteral("#F5A524");
        const QString pattern = clockPattern(shared.around);
        if (what == QLatin1String("sunrise") || what == QLatin1String("rise"))
            return one(line(label.value_or(L(QStringLiteral("weather.sunrise"), QStringLiteral("Sunrise"))),
                            QStringLiteral("sunrise.fill"), gold,
                            Shapes::Text{QStringLiteral("{sun.rise|date:") + pattern + QLatin1Char('}')}));
        if (what == QLatin1String("daylight") || what == QLatin1String("length"))
            return one(line(label.value_or(QStringLiteral("Daylight")), QStringLiteral("sun.max.fill"), gold,
                            Shapes::Text{QStringLiteral("{sun.daylight}")}));
        return one(line(label.value_or(L(QStringLiteral("weather.sunset"), QStringLiteral("Sunset"))),
                        QStringLiteral("sunset.fill"), gold,
                        Shapes::Text{QStringLiteral("{sun.set|date:") + pattern + QLatin1Char('}')}));
    }
    if (is({"network", "net"})) {
        const QString what = lowered(field("what").value_or(QStringLiteral("down")));
        // Anything other than "up" or "upload" is shown as the download.
        const bool up = what == QLatin1String("up") || what == QLatin1String("upload");
        return one(line(label.value_or(up ? QStringLiteral("Upload") : QStringLiteral("Download")),
                        up ? QStringLiteral("arrow.up.circle.fill") : QStringLiteral("arrow.down.circle.fill"),
                        QStringLiteral("#34C38F"),
                        Shapes::Text{up ? QStringLiteral("{net.up|bytes}/s") : QStringLiteral("{net.down|bytes}/s")}));
    }
    if (is({"ip"})) {
        Line l = line(label.value_or(QStringLiteral("IP")), QStringLiteral("network"), QStringLiteral("#5B8DEF"),
                      Shapes::Text{QStringLiteral("{ip}")});
        l.wordy = true;
        return one(l);
    }
    if (is({"greeting"})) {
        Line l = line(QString(), QStringLiteral("hand.wave.fill"), QStringLiteral("#F5A524"),
                      Shapes::Text{QStringLiteral("{greeting}")});
        l.wordy = true;
        return one(l);
    }
    if (is({"button", "open"})) {
        // The title is the first one present of label, title, app, shortcut and "Open"; it also
        // names the piece when the button turns out to be missing its target.
        const QString title = label ? *label
                                    : field("title").value_or(field("app").value_or(
                                          field("shortcut").value_or(QStringLiteral("Open"))));
        const auto button = [&](const QString& t, const QString& symbol, CustomAction::Kind k, const QString& target) {
            return one(line(t, symbol, QStringLiteral("#5B8DEF"), Shapes::Button{t, CustomAction{k, target}}));
        };
        // The targets are tried in a fixed order, app, shortcut, then page, so a piece with
        // several of them opens the first.
        if (const auto app = field("app"))
            return button(title, QStringLiteral("app.fill"), CustomAction::Kind::app, *app);
        if (const auto shortcut = field("shortcut"))
            return button(title, QStringLiteral("square.2.layers.3d"), CustomAction::Kind::shortcut, *shortcut);
        const QString wish = lowered(shared.wish);
        // If the wish speaks of a shortcut but the piece has no such field, the label is taken as
        // the shortcut's name. This comes before the page address, which is then ignored.
        if (label)
            for (const QString& w : texts({"shortcut", "kurzbefehl", "raccourci", "atajo", "comando rapido"}))
                if (wish.contains(w))
                    return button(*label, QStringLiteral("square.2.layers.3d"), CustomAction::Kind::shortcut, *label);
        // The page a click opens is the user's choice: kept only when the wish writes its host.
        const auto url = field("url");
        // All tests must pass, and the length comes first. A refused address gives no button at
        // all, only a missing entry with the title.
        if (!url || url->size() > maxButtonAddress || !Hosts::isAskable(*url)
            || !CustomWidgetDefinition::isWebLink(*url) || !Hosts::keepsAddress(shared.wish, *url))
            return Resolution::missing(title);
        return button(title, QStringLiteral("safari"), CustomAction::Kind::open, *url);
    }
    if (is({"json", "api", "value"})) {
        const auto url = field("url");
        const auto path = field("path");
        // The path is required as well as an address whose host the wish names, since without it
        // there is no value to pick from the answer.
        if (!url || !Hosts::isAskable(*url) || !written(*url, shared.wish) || !path)
            return Resolution::missing(label.value_or(QStringLiteral("address")));
        const auto unit = field("unit");
        const QStringList parts = path->split(QLatin1Char('.'), Qt::SkipEmptyParts);
        // Without a label, the last part of the path is the title: "data.price" gives "price". A
        // path made only of dots has no parts and gives "Value".
        Line l = line(label.value_or(parts.isEmpty() ? QStringLiteral("Value") : parts.last()), QStringLiteral("network"),
                      QStringLiteral("#5B8DEF"),
                      number(*path, Digits::money(), std::nullopt,
                             unit ? std::optional<QString>(QLatin1Char(' ') + *unit) : std::nullopt));
        // The user's address is stored as written instead of being built from a known host, and
        // the line is marked as own.
        l.address = Address{*url, 900, false};
        l.own = true;
        return one(l);
    }
    if (is({"feed", "rss"})) {
        const auto url = field("url");
        if (!url || !Hosts::isAskable(*url) || !written(*url, shared.wish))
            return Resolution::missing(label.value_or(QStringLiteral("feed")));
        const QString host = QUrl(*url).host();
        Line l = line(label.value_or(host.isEmpty() ? QStringLiteral("Feed") : host), QStringLiteral("newspaper.fill"),
                      QStringLiteral("#FF6A2B"),
                      Shapes::List{QStringLiteral("items"), QStringLiteral("{item:title}"), QStringLiteral("{item:link}")});
        // The last value marks the answer as RSS, which the item paths above rely on; the json
        // recipe passes false.
        l.address = Address{*url, 1800, true};
        l.own = true;
        return one(l);
    }
    return std::nullopt;
}

// The entry of the catalogue for the piece's kind; none when no entry builds it.
QCoro::Task<std::optional<Resolution>> entry(const Piece& piece, const std::optional<QString>& label, Shared& shared,
                                             const Fetch& fetch)
{
    // The order decides only if two builders list the same kind: the first would answer and the
    // other would not be reached. A missing resolution counts as an answer too.
    if (auto r = co_await timeAndPlaces(piece, label, shared, fetch))
        co_return r;
    if (auto r = toolsAndMoney(piece, label, shared))
        co_return r;
    if (auto r = webFacts(piece, label, shared))
        co_return r;
    co_return notesAndActions(piece, label, shared);
}

} // namespace

// The piece is taken by value because the coroutine may suspend and needs it afterwards; Shared
// and fetch are references and must outlive the task.
QCoro::Task<Resolution> resolve(Piece piece, Shared& shared, const Fetch& fetch)
{
    const std::optional<QString> label = piece.field(QStringLiteral("label"));
    // Returns for any known kind, also when its fields were unusable. Below this point the kind is
    // "other" or unknown.
    if (auto r = co_await entry(piece, label, shared, fetch))
        co_return *r;
    if (piece.kind == QLatin1String("other")) {
        const auto what = piece.field(QStringLiteral("what"));
        // The question is "what" or else the label, lowered for comparing. The missing entries
        // below report it in its original wording.
        const QString question = lowered(spacesAndTabsTrimmed(what ? *what : label.value_or(QString())));
        if (const auto reading = macReading(question)) {
            Piece mac = piece;
            // The second call cannot loop, because the kind "mac" is answered by the first builder
            // in every case.
            mac.kind = QStringLiteral("mac");
            mac.fields.insert(QStringLiteral("what"), *reading);
            co_return co_await resolve(mac, shared, fetch);
        }
        // A question that names a kind the catalogue builds ("moon phase",
        // "sunrise", "weather") is built as that kind. Buttons and data
        // addresses are not: their rules were never applied to this piece.
        QString kind;
        // Joins the question into a kind word: "formula 1" becomes "formula1", which a recipe
        // lists.
        for (const QChar c : question)
            if (c.isLetterOrNumber())
                kind += c;
        Piece named = piece;
        named.kind = kind;
        // "what" held the question and not a choice within the new kind. Left in place, the
        // question "weather" would ask the weather recipe for a reading called "weather" and end
        // as missing.
        named.fields.remove(QStringLiteral("what"));
        // Some short names stand for a kind together with a reading, so both are set, and "what"
        // is filled again after its removal above.
        if (const auto to = shortKind(kind)) {
            named.kind = to->first;
            named.fields.insert(QStringLiteral("what"), to->second);
        }
        // Calls entry() and not resolve(), so an unknown word ends in the missing entries below
        // instead of starting this pass again. The fields and the label of the piece are kept for
        // the new kind.
        if (!named.kind.isEmpty() && named.kind != QLatin1String("other") && named.kind != QLatin1String("button")
            && named.kind != QLatin1String("open") && !isDataKind(named.kind))
            if (auto r = co_await entry(named, label, shared, fetch))
                co_return *r;
        if (what)
            co_return Resolution::missing(*what);
        co_return Resolution::missing(label.value_or(QString()));
    }
    // A kind that no builder knows is reported under its label, or under the kind word itself.
    co_return Resolution::missing(label.value_or(piece.kind));
}

} // namespace qv::CustomAIPlan
