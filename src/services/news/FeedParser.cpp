/*
 * Turns the bytes of an RSS, Atom or RDF document into a bounded list of entries. Documents that
 * declare entities of their own are refused, first by a scan of the raw markup and then by what
 * the XML reader reports. The reader's events go to a Delegate, which gathers the raw text of the
 * open element and, at the end tag of an entry, has it cleaned, cut to length and its date read.
 * The entries get their source only after the loop, once the feed's title is known. Apart from
 * constant tables and patterns, the only state kept between calls is a set of date formatters per
 * thread.
 */
#include "services/news/FeedParser.h"

#include "settings/Graphemes.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace qv {

// Link and title together tell entries apart, so two entries with the same link but different
// titles stay distinct. Without a link the id is "|" and the title.
QString FeedItem::id() const
{
    return link.value_or(QString()) + QLatin1Char('|') + title;
}

// Keys appear in the order they are set here. A missing link, date, summary or image leaves its
// key out instead of writing null, so a reader of the JSON must test for the key.
nlohmann::ordered_json ParsedFeed::asJSONObject() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FeedItem& item : items) {
        nlohmann::ordered_json o;
        o["title"] = item.title.toStdString();
        o["source"] = item.source.toStdString();
        if (item.link)
            o["link"] = item.link->toStdString();
        // Written in UTC because the "Z" is a fixed letter in the pattern, not something derived
        // from the date. Fractions of a second are dropped.
        if (item.date)
            o["date"] = item.date->toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toStdString();
        if (item.summary)
            o["summary"] = item.summary->toStdString();
        if (item.image)
            o["image"] = item.image->toStdString();
        list.push_back(std::move(o));
    }
    nlohmann::ordered_json out;
    out["title"] = title.toStdString();
    out["count"] = items.size();
    out["items"] = std::move(list);
    return out;
}

namespace FeedParser {

namespace {

// An entry's texts as the document gave them, before cleaning. The optional fields and the
// emptiness of date and summary also serve as "not yet set" marks, by which the Delegate lets the
// first find win.
struct RawItem {
    QString title;
    std::optional<QString> link;
    QString date;
    QString summary;
    std::optional<QString> image;
};

const QHash<QString, QChar>& named()
{
    // Keys are case-sensitive, since "auml" and "Auml" are different letters. "nbsp" maps to a
    // plain space so that clean() can fold it with its neighbours; U+00A0 itself would not count
    // as blank there.
    static const QHash<QString, QChar> table{
        {QStringLiteral("amp"), QChar(0x26)},     {QStringLiteral("lt"), QChar(0x3C)},      {QStringLiteral("gt"), QChar(0x3E)},
        {QStringLiteral("quot"), QChar(0x22)},    {QStringLiteral("apos"), QChar(0x27)},    {QStringLiteral("nbsp"), QChar(0x20)},
        {QStringLiteral("ndash"), QChar(0x2013)}, {QStringLiteral("mdash"), QChar(0x2014)}, {QStringLiteral("hellip"), QChar(0x2026)},
        {QStringLiteral("lsquo"), QChar(0x2018)}, {QStringLiteral("rsquo"), QChar(0x2019)}, {QStringLiteral("ldquo"), QChar(0x201C)},
        {QStringLiteral("rdquo"), QChar(0x201D)}, {QStringLiteral("laquo"), QChar(0xAB)},   {QStringLiteral("raquo"), QChar(0xBB)},
        {QStringLiteral("euro"), QChar(0x20AC)},  {QStringLiteral("auml"), QChar(0xE4)},    {QStringLiteral("ouml"), QChar(0xF6)},
        {QStringLiteral("uuml"), QChar(0xFC)},    {QStringLiteral("Auml"), QChar(0xC4)},    {QStringLiteral("Ouml"), QChar(0xD6)},
        {QStringLiteral("Uuml"), QChar(0xDC)},    {QStringLiteral("szlig"), QChar(0xDF)},   {QStringLiteral("eacute"), QChar(0xE9)},
        {QStringLiteral("egrave"), QChar(0xE8)},  {QStringLiteral("agrave"), QChar(0xE0)},  {QStringLiteral("ccedil"), QChar(0xE7)},
    };
    return table;
}

// Reads the number of a character reference: "41" in base 16 is 65, "A". Empty digits, an
// overflow, values above 0x10FFFF and the surrogate range give none, and the caller then keeps the
// reference as written. Values above 0xFFFF come back as two code units.
std::optional<QString> scalar(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    const char32_t c = value;
    return QString::fromUcs4(&c, 1);
}

// Must be given the raw element text, because clean() removes the very tags searched here. Only
// lower-case "<img" with a double-quoted src is recognised; the plain search in front spares most
// texts the pattern.
std::optional<QString> firstImage(const QString& text)
{
    if (!text.contains(QLatin1String("<img")))
        return std::nullopt;
    static const QRegularExpression img(QStringLiteral("<img[^>]+src=\"([^\"]+)\""));
    const auto match = img.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString found = match.captured(0);
    const qsizetype at = found.indexOf(QLatin1String("src=\""));
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + 5;
    const qsizetype end = found.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return std::nullopt;
    return found.mid(start, end - start);
}

bool looksLikePicture(const QString& url)
{
    // The extension must end the address or stand before its query: "a/photo.JPG?w=200" matches
    // once lowered, "a/photo.jpg/view" does not.
    static const QRegularExpression ext(QStringLiteral("\\.(jpe?g|png|webp|gif)(\\?|$)"));
    return ext.match(url.toLower()).hasMatch();
}

// An entry's fields cleaned and bounded; none when its title cleans to nothing.
std::optional<FeedItem> finished(const RawItem& raw);

// The element names the reading looks at, compared as lower-cased.
enum class Name : quint8 {
    other, rss, feed, rdf, channel, item, entry, link, enclosure, mediaContent, mediaThumbnail, title,
    pubDate, published, updated, dcDate, description, summary, contentEncoded, content,
};

Name nameOf(QStringView qualified)
{
    static const std::pair<const char*, Name> names[] = {
        {"rss", Name::rss},
        {"feed", Name::feed},
        {"rdf:rdf", Name::rdf},
        {"channel", Name::channel},
        {"item", Name::item},
        {"entry", Name::entry},
        {"link", Name::link},
        {"enclosure", Name::enclosure},
        {"media:content", Name::mediaContent},
        {"media:thumbnail", Name::mediaThumbnail},
        {"title", Name::title},
        {"pubdate", Name::pubDate},
        {"published", Name::published},
        {"updated", Name::updated},
        {"dc:date", Name::dcDate},
        {"description", Name::description},
        {"summary", Name::summary},
        {"content:encoded", Name::contentEncoded},
        {"content", Name::content},
    };
    // The longest names in the table, "media:thumbnail" and "content:encoded", have 15 characters.
    // The same bound keeps the loop below inside the 16-byte buffer, so a longer name added to the
    // table needs both numbers raised.
    if (qualified.size() > 15)
        return Name::other;
    // ASCII lowered in place; any other name through the full lower-casing.
    char ascii[16];
    bool plain = true;
    // Stops at the first non-ASCII character. The buffer is then only partly filled, which does no
    // harm because its view is given length 0 and the lowered QString is compared instead.
    for (qsizetype i = 0; i < qualified.size() && plain; ++i) {
        const char16_t c = qualified[i].unicode();
        plain = c < 0x80;
        ascii[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    const QString lower = plain ? QString() : qualified.toString().toLower();
    const QLatin1StringView asciiView(ascii, plain ? qualified.size() : 0);
    for (const auto& [text, name] : names)
        if (plain ? asciiView == QLatin1StringView(text) : lower == QLatin1StringView(text))
            return name;
    return Name::other;
}

// The events of one document, gathered as they come.
class Delegate {
public:
    QString feedTitle;
    QList<FeedItem> items; // source still unset
    bool sawFeed = false;
    bool overBudget = false; // the document delivered more text than it may

    void start(const QXmlStreamReader& reader)
    {
        const Name name = nameOf(reader.qualifiedName());
        // Unknown elements are pushed as well, so that each end tag pops its own start and the
        // parent seen in end() is the real one.
        stack.push_back(name);
        // Text is gathered for one element at a time and cleared at every start and end tag. In
        // "<title>a<b>c</b>d</title>" the title is therefore "d", the text after its last child.
        text.clear();
        switch (name) {
        case Name::rss:
        case Name::feed:
        case Name::rdf:
        case Name::channel:
            sawFeed = true;
            break;
        case Name::item:
        case Name::entry:
            // From here to the end tag the Delegate is inside an entry. Fields left over from an
            // entry that was still open are discarded.
            current = RawItem();
            break;
        case Name::link:
            // The attribute form, as Atom writes it. A link given as element text, as in RSS, is
            // taken in end().
            if (current && !reader.attributes().isEmpty())
                link(reader.attributes());
            break;
        case Name::enclosure:
        case Name::mediaContent:
        case Name::mediaThumbnail:
            if (current && !reader.attributes().isEmpty())
                picture(name, reader.attributes());
            break;
        default:
            break;
        }
    }

    // Applies two limits of different effect. The budget covers the whole document and ends the
    // reading once exceeded; the limit per element only drops the rest of that element's text.
    // Dropped text still counts against the budget, as it is charged first.
    void characters(QStringView data)
    {
        budget -= data.size();
        if (budget < 0) {
            overBudget = true;
            return;
        }
        const qsizetype room = elementChars - text.size();
        if (room <= 0)
            return;
        if (data.size() <= room) {
            text += data;
            return;
        }
        text += data.left(room);
        // The cut may fall inside a surrogate pair; the lone first half is removed so that the
        // text stays valid UTF-16.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }

    void end()
    {
        const Name name = stack.isEmpty() ? Name::other : stack.last();
        // The element being closed is still on the stack, so its parent is the one below it. In
        // channel > image > title the parent is "other", so the picture's title is not taken for
        // the feed's.
        const Name parent = stack.size() >= 2 ? stack[stack.size() - 2] : Name::other;
        const bool inEntry = parent == Name::item || parent == Name::entry;
        if (current) {
            switch (name) {
            case Name::title:
                if (inEntry)
                    current->title = text;
                break;
            case Name::link:
                // Text fills the link only when none is there yet, so an earlier href or an
                // earlier link text is kept.
                if (inEntry && !current->link && !text.trimmed().isEmpty())
                    current->link = text;
                break;
            case Name::pubDate:
            case Name::published:
            case Name::updated:
            case Name::dcDate:
                // The first of the date elements in document order wins, whichever kind it is: an
                // "updated" before a "published" gives the date.
                if (current->date.isEmpty())
                    current->date = text;
                break;
            case Name::description:
            case Name::summary:
            case Name::contentEncoded:
            case Name::content:
                if (current->summary.isEmpty())
                    current->summary = text;
                // Tried on each of these elements until a picture is found, also when the summary
                // is already set: a "content:encoded" after a plain "description" can still supply
                // the image.
                if (!current->image)
                    current->image = firstImage(text);
                break;
            case Name::item:
            case Name::entry:
                // Cleaned now, so that the raw texts of finished entries are not all held at once.
                if (auto item = finished(*current))
                    items.push_back(*std::move(item));
                // With no entry open, a title is again considered as the feed's own, so a channel
                // title that follows the entries is still found.
                current.reset();
                break;
            default:
                break;
            }
        } else if (name == Name::title && (parent == Name::channel || parent == Name::feed)) {
            if (feedTitle.isEmpty())
                feedTitle = text;
        }
        if (!stack.isEmpty())
            stack.pop_back();
        text.clear();
    }

private:
    // Called only while an entry is open, as it dereferences the current entry without a test; the
    // same holds for picture().
    void link(const QXmlStreamAttributes& attributes)
    {
        if (!attributes.hasAttribute(QLatin1String("href")))
            return;
        const QString href = attributes.value(QLatin1String("href")).toString();
        // A link without rel counts as "alternate", as Atom defines it.
        const QString rel = attributes.hasAttribute(QLatin1String("rel")) ? attributes.value(QLatin1String("rel")).toString() : QStringLiteral("alternate");
        // An alternate link replaces whatever was there; other kinds only fill a gap. "self" then
        // "alternate" ends with the alternate, and so does the reverse order. An enclosure that
        // comes first is the link until an alternate follows.
        if (rel == QLatin1String("alternate") || !current->link)
            current->link = href;
        if (rel == QLatin1String("enclosure") && attributes.value(QLatin1String("type")).startsWith(QLatin1String("image")) && !current->image)
            current->image = href;
    }

    void picture(Name name, const QXmlStreamAttributes& attributes)
    {
        if (!attributes.hasAttribute(QLatin1String("url")))
            return;
        const QString url = attributes.value(QLatin1String("url")).toString();
        QString kind;
        if (attributes.hasAttribute(QLatin1String("type")))
            kind = attributes.value(QLatin1String("type")).toString();
        else if (attributes.hasAttribute(QLatin1String("medium")))
            kind = attributes.value(QLatin1String("medium")).toString();
        // One sign of a picture is enough: a declared kind such as "image/png" or medium "image",
        // the thumbnail element, or a picture extension in the address. An enclosure of type
        // "audio/mpeg" ending in ".mp3" has none of them and is passed over.
        const bool taken = kind.startsWith(QLatin1String("image")) || name == Name::mediaThumbnail || looksLikePicture(url);
        if (taken && !current->image)
            current->image = url;
    }

    // Set only between the start and end tags of an entry.
    std::optional<RawItem> current;
    QString text;
    // The open elements, outermost first.
    QList<Name> stack;
    qsizetype budget = documentChars;
};

// The fixed readers, one set per thread: an ICU formatter is not safe to
// share while it parses.
struct DateReaders {
    // Tried in this order by readZoned(). A slot stays null when its formatter could not be made.
    // The size must equal the number of patterns in the constructor, whose loop runs over the
    // slots.
    std::array<std::unique_ptr<icu::SimpleDateFormat>, 8> zoned;

    DateReaders()
    {
        static const char16_t* const patterns[] = {
            u"EEE, dd MMM yyyy HH:mm:ss Z", u"EEE, d MMM yyyy HH:mm:ss Z", u"EEE, dd MMM yyyy HH:mm:ss zzz",
            u"EEE, d MMM yyyy HH:mm:ss zzz", u"dd MMM yyyy HH:mm:ss Z",    u"EEE, dd MMM yyyy HH:mm Z",
            u"yyyy-MM-dd'T'HH:mm:ssZZZZZ",  u"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ",
        };
        // A fixed locale, so that English day and month names are read whatever language the
        // user's system has.
        const icu::Locale posix("en_US_POSIX");
        for (size_t i = 0; i < zoned.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(patterns[i]), posix, status);
            if (U_FAILURE(status))
                continue;
            // Without this a day such as 32 January would roll over into February instead of being
            // rejected.
            f->setLenient(false);
            // The formatter takes ownership of the zone.
            f->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
            zoned[i] = std::move(f);
        }
    }
};

// The most common feed date, "Mon, 05 Jan 2026 10:00:00 +0100" (or "GMT",
// or a one-digit day), read by hand: the first readers give the same for
// it, at a tenth of the cost. Anything else, also out-of-range fields,
// is left to them.
std::optional<QDateTime> readCommon(QStringView t)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The position shared by the two helpers below. digits() moves past what it reads and returns
    // -1 when a digit is missing; literal() moves only when the whole word matches.
    qsizetype i = 0;
    const auto digits = [&](int count) -> int {
        int v = 0;
        for (int k = 0; k < count; ++k, ++i) {
            // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
            // nonsense; the upper bound keeps only ASCII ones.
            if (i >= t.size() || !t[i].isDigit() || t[i].unicode() > '9')
                return -1;
            v = v * 10 + (t[i].unicode() - '0');
        }
        return v;
    };
    const auto literal = [&](const char* word) {
        const qsizetype n = qsizetype(std::strlen(word));
        if (t.mid(i, n) != QLatin1String(word, n))
            return false;
        i += n;
        return true;
    };
    // The bounds are the shortest and longest forms: "Mon, 5 Jan 2026 10:00:00 GMT" has 28
    // characters, "Mon, 05 Jan 2026 10:00:00 +0100" has 31.
    if (t.size() < 28 || t.size() > 31 || !std::any_of(std::begin(days), std::end(days), [&](const char* d) { return t.startsWith(QLatin1String(d)); }))
        return std::nullopt;
    i = 3;
    if (!literal(", "))
        return std::nullopt;
    const bool oneDigit = i + 1 < t.size() && t[i + 1] == QLatin1Char(' ');
    const int day = digits(oneDigit ? 1 : 2);
    if (day < 0 || !literal(" "))
        return std::nullopt;
    int month = 0;
    // literal() leaves the position alone on a mismatch, so the names can be tried in turn. The
    // match itself steps past the name, and month is then the index from 0, with 12 for no match.
    while (month < 12 && !literal(months[month]))
        ++month;
    if (month == 12 || !literal(" "))
        return std::nullopt;
    // A -1 from the year or the time fields is not tested on the spot: either the next literal
    // fails, or the range test after the zone rejects it.
    const int year = digits(4);
    if (!literal(" "))
        return std::nullopt;
    const int hour = digits(2);
    if (!literal(":"))
        return std::nullopt;
    const int minute = digits(2);
    if (!literal(":"))
        return std::nullopt;
    const int second = digits(2);
    if (!literal(" "))
        return std::nullopt;
    int offset = 0;
    if (!literal("GMT")) {
        if (i >= t.size() || (t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-')))
            return std::nullopt;
        const int sign = t[i++] == QLatin1Char('-') ? -1 : 1;
        const int oh = digits(2), om = digits(2);
        if (oh < 0 || om < 0 || oh > 23 || om > 59)
            return std::nullopt;
        offset = sign * (oh * 3600 + om * 60);
    }
    if (i != t.size() || year < 1000 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const QDate date(year, month + 1, day);
    if (!date.isValid() || day < 1)
        return std::nullopt;
    // The fields are the sender's local time, so the offset is subtracted: 10:00:00 +0100 has
    // offset 3600 and becomes 09:00:00 UTC.
    return QDateTime(date, QTime(hour, minute, second), QTimeZone::utc()).addSecs(-offset);
}

std::optional<QDateTime> readZoned(const QString& text)
{
    if (auto d = readCommon(text))
        return d;
    // Built on a thread's first date that readCommon() leaves over, then reused by that thread.
    thread_local DateReaders readers;
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    for (const auto& f : readers.zoned) {
        if (!f)
            continue;
        icu::ParsePosition position(0);
        const UDate when = f->parse(u, position);
        // A pattern counts only if it consumes the whole text. A match of just the beginning would
        // silently ignore what follows, so the next pattern is tried instead.
        if (position.getErrorIndex() >= 0 || position.getIndex() != u.length())
            continue;
        return QDateTime::fromMSecsSinceEpoch(qint64(when), QTimeZone::utc());
    }
    return std::nullopt;
}

} // namespace

// Decodes in a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;",
// not "<". What it cannot resolve stays as written.
QString decodeEntities(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            // The run up to the next "&" at once.
            qsizetype next = text.indexOf(QLatin1Char('&'), i);
            if (next < 0)
                next = n;
            out += QStringView(text).mid(i, next - i);
            // One before the next "&", as the loop's own step then lands on it.
            i = next - 1;
            continue;
        }
        // The ";" must lie within 12 characters counted from the "&", so a stray ampersand does
        // not cause a search through the rest of the text.
        const qsizetype window = std::min<qsizetype>(12, n - i);
        const qsizetype semi = QStringView(text).mid(i, window).indexOf(QLatin1Char(';'));
        if (semi < 0) {
            out += c;
            continue;
        }
        // For "&amp;" the semicolon is at 4, so the name is the 3 characters after the "&". In
        // "&;" the name is empty and resolves to nothing.
        const QStringView name = QStringView(text).mid(i + 1, semi - 1);
        std::optional<QString> result;
        if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X")))
            result = scalar(name.mid(2), 16);
        else if (name.startsWith(QLatin1Char('#')))
            result = scalar(name.mid(1), 10);
        else if (const auto it = named().constFind(name.toString()); it != named().constEnd())
            result = QString(*it);
        if (result) {
            out += *result;
            // Moves to the ";", and the loop steps past it. Without a result only the "&" is
            // copied and the name follows as ordinary text.
            i += semi;
        } else {
            out += c;
        }
    }
    return out;
}

// Tags are removed before entities are decoded, and the order matters: "a &lt;b&gt; c" keeps its
// visible "<b>", which would be stripped as a tag the other way round.
QString clean(const QString& text)
{
    // One pass each instead of regular expressions: tags ("<" then at least
    // one character up to the next ">") to a space, then white-space runs
    // (tab, line feed, VT, FF, CR, space) to one space.
    QString s;
    if (text.contains(QLatin1Char('<'))) {
        s.reserve(text.size());
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype open = text.indexOf(QLatin1Char('<'), i);
            if (open < 0)
                break;
            const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
            if (close < 0)
                break; // no tag can end after this
            s += QStringView(text).mid(i, open - i);
            // "<>" is no tag: its "<" is copied and the search goes on right behind it.
            if (close > open + 1) {
                s += QLatin1Char(' ');
                i = close + 1;
            } else {
                s += QLatin1Char('<');
                i = open + 1;
            }
        }
        // Copies what follows the last tag, including a "<" that is never closed.
        s += QStringView(text).mid(i);
    } else {
        s = text;
    }
    if (s.contains(QLatin1Char('&')))
        s = decodeEntities(s);
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); };
    // The text's own length is enough room: each run of blanks shrinks to at most one space and
    // other characters are copied one for one.
    QString out(s.size(), Qt::Uninitialized);
    QChar* to = out.data();
    bool blank = false;
    for (const QChar c : std::as_const(s)) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        // The space is written only once another character follows, so a run at the end leaves
        // nothing. A run at the start leaves one space, which the final trim removes.
        if (blank)
            *to++ = QLatin1Char(' ');
        blank = false;
        *to++ = c;
    }
    out.truncate(to - out.constData());
    return out.trimmed();
}

// Tries the strict internet form first, then the zoned feed forms, then a form without zone. The
// result is in UTC, or none when the text is empty, longer than dateChars or not understood.
std::optional<QDateTime> date(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.size() > dateChars)
        return std::nullopt;
    static const QRegularExpression internet(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (internet.match(text).hasMatch()) {
        const QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        // A text of the right shape but with impossible fields, such as month 13, falls through to
        // the other readers.
        if (d.isValid())
            return d.toUTC();
    }
    if (auto d = readZoned(text))
        return d;
    // This form names no zone, so it is read as this computer's local time: "2026-01-05 10:00:00"
    // becomes 09:00 UTC on a machine one hour ahead of UTC.
    static const QRegularExpression local(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (local.match(text).hasMatch()) {
        QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (d.isValid())
            return d.toUTC();
    }
    return std::nullopt;
}

// A UTF-8 document with a stray invalid byte (often inside CDATA) would
// end the reader before its first element; read it with the bad bytes as
// replacement characters instead. Documents declaring another encoding are
// left to the reader.
static bool declaresOtherEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives every byte a character, so invalid bytes cannot spoil the look at the
    // declaration. Only the first 256 bytes are searched; a document without a declared encoding
    // there counts as UTF-8.
    const auto match = declared.match(QString::fromLatin1(bytes.left(256)));
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).toLower();
    return name != QLatin1String("utf-8") && name != QLatin1String("utf8");
}

namespace {

bool predefinedEntity(QStringView name)
{
    return name == QLatin1String("amp") || name == QLatin1String("lt") || name == QLatin1String("gt") || name == QLatin1String("quot")
        || name == QLatin1String("apos");
}

// Whether what precedes the root element declares an entity other than
// the five of XML, read before the reader sees it: the reader expands
// parameter entities while it reads the DTD, before it reports it. `Ch`
// is char for ASCII-compatible encodings, char16_t for UTF-16.
template <typename Ch>
bool prologDeclaresEntities(const Ch* s, qsizetype n)
{
    // Stops at the end of the data, so a word cut off there is no match.
    const auto starts = [&](qsizetype i, const char* word) {
        for (qsizetype k = 0; word[k]; ++k)
            if (i + k >= n || s[i + k] != Ch(word[k]))
                return false;
        return true;
    };
    const auto find = [&](qsizetype i, const char* word) {
        for (; i < n; ++i)
            if (starts(i, word))
                return i;
        return qsizetype(-1);
    };
    const auto space = [](Ch c) { return c == Ch(' ') || c == Ch('\t') || c == Ch('\n') || c == Ch('\r'); };
    bool inDeclaration = false; // between "<!" and its ">", where quotes hold literals
    qsizetype i = 0;
    // Steps from one markup to the next until the root element. With "<!DOCTYPE rss [<!ENTITY x
    // 'y'>]>" the DOCTYPE opens a declaration, "[" closes it, and the ENTITY inside is then seen
    // as markup of its own.
    while (i < n) {
        const Ch c = s[i];
        if (inDeclaration) {
            if (c == Ch('"') || c == Ch('\'')) {
                qsizetype k = i + 1;
                // Skips the quoted literal whole, since a ">" or "[" inside it does not end the
                // declaration. An unclosed quote runs to the end of the data and so ends the scan.
                while (k < n && s[k] != c)
                    ++k;
                i = k + 1;
                continue;
            }
            if (c == Ch('>') || c == Ch('['))
                inDeclaration = false; // "[" opens the DTD's own declarations
            ++i;
            continue;
        }
        if (c != Ch('<')) {
            ++i;
            continue;
        }
        // Processing instructions and comments are skipped as a whole, so "<!ENTITY" written
        // inside a comment is not taken for a declaration.
        if (starts(i, "<?")) {
            const qsizetype end = find(i + 2, "?>");
            if (end < 0)
                return false;
            i = end + 2;
        } else if (starts(i, "<!--")) {
            const qsizetype end = find(i + 4, "-->");
            if (end < 0)
                return false;
            i = end + 3;
        } else if (starts(i, "<!ENTITY")) {
            qsizetype k = i + 8;
            while (k < n && space(s[k]))
                ++k;
            // A parameter entity is refused whatever its name.
            if (k < n && s[k] == Ch('%'))
                return true;
            QString name;
            // Collecting stops at 8 characters. The allowed names have at most 4, so a shortened
            // name cannot be mistaken for one of them.
            while (k < n && !space(s[k]) && s[k] != Ch('"') && s[k] != Ch('\'') && s[k] != Ch('>') && name.size() < 8)
                name += QChar(char16_t(s[k++]));
            if (!predefinedEntity(name))
                return true;
            inDeclaration = true;
            i = k;
        } else if (starts(i, "<![")) {
            return false; // a CDATA block: content has begun
        } else if (starts(i, "<!")) {
            inDeclaration = true;
            i += 2;
        } else {
            return false; // the root element
        }
    }
    return false;
}

bool prologDeclaresEntities(const QString& text)
{
    return prologDeclaresEntities(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// The bytes as ASCII-compatible, unless a byte-order mark or the first
// character's zero bytes tell a UTF-16 or UTF-32 document.
bool prologDeclaresEntities(const QByteArray& bytes)
{
    // The length is passed along because the heads contain zero bytes, at which a plain C string
    // would end.
    const auto starts = [&](const char* head, qsizetype n) { return bytes.startsWith(QByteArrayView(head, n)); };
    std::optional<QStringDecoder::Encoding> wide;
    // The 4-byte heads must be tested first: the UTF-32LE mark begins with the UTF-16LE mark, and
    // "<" with three zeros begins with "<" and one.
    if (starts("\xff\xfe\0\0", 4) || starts("<\0\0\0", 4))
        wide = QStringDecoder::Utf32LE;
    else if (starts("\0\0\xfe\xff", 4) || starts("\0\0\0<", 4))
        wide = QStringDecoder::Utf32BE;
    else if (starts("\xff\xfe", 2) || starts("<\0", 2))
        wide = QStringDecoder::Utf16LE;
    else if (starts("\xfe\xff", 2) || starts("\0<", 2))
        wide = QStringDecoder::Utf16BE;
    if (wide) {
        QStringDecoder decoder(*wide);
        return prologDeclaresEntities(QString(decoder.decode(bytes)));
    }
    if (!bytes.contains("<!ENTITY"))
        return false; // the usual case, told at memchr speed
    return prologDeclaresEntities(bytes.constData(), bytes.size());
}

// A document in an encoding of its own declaration (EBCDIC, UTF-7, ...)
// hides its markup from a look at the bytes: looked at again as the
// reader will decode it.
bool declaredEncodingDeclaresEntities(const QByteArray& bytes, QStringView encoding)
{
    const QString name = encoding.toString().toLower();
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8") || name == QLatin1String("us-ascii"))
        return false; // what the look at the bytes saw
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        return false; // the reader refuses it too
    // The reader decodes what follows the declaration so; the declaration
    // itself it read as ASCII.
    const qsizetype declared = bytes.indexOf("?>");
    return prologDeclaresEntities(QString(decoder.decode(QByteArrayView(bytes).sliced(declared < 0 ? 0 : declared + 2))));
}

// The reader's own account of the DTD: only the five of XML, declared
// as XML declares them (a one-character replacement, written as a reference).
bool dtdAcceptable(const QXmlStreamReader& reader)
{
    // An identifier that points outside the document or a longer replacement text is refused even
    // under one of the five names.
    for (const QXmlStreamEntityDeclaration& e : reader.entityDeclarations())
        if (!predefinedEntity(e.name()) || e.value().size() > 8 || !e.systemId().isEmpty() || !e.publicId().isEmpty()
            || !e.notationName().isEmpty())
            return false;
    return true;
}

// Limits a text to a number of characters as a reader counts them, not code units. With a limit of
// 3, "cafe" plus U+0301 is cut to "caf" on the fast path; with a limit of 4 the mark is the
// character after the cut, so the grapheme count decides.
QString cut(const QString& text, int graphemes)
{
    // No more code units than characters: nothing to look at.
    if (text.size() <= graphemes)
        return text;
    // Each ASCII character is a character of its own, but for CR LF (which
    // cleaning has folded away); the one after the cut must be ASCII too,
    // or it could be a mark that belongs to the last one kept.
    const ushort* u = text.utf16();
    bool ascii = true;
    // Index graphemes is included, and exists because the text is longer than that here.
    for (qsizetype k = 0; k <= graphemes && ascii; ++k)
        ascii = u[k] < 0x80 && u[k] != '\r';
    return ascii ? text.left(graphemes) : Graphemes::atMost(text, graphemes).text;
}

std::optional<QString> address(const std::optional<QString>& raw, bool trim)
{
    if (!raw)
        return std::nullopt;
    const QString text = trim ? raw->trimmed() : *raw;
    // An address that is too long is dropped, not shortened, as a shortened one would lead
    // somewhere else.
    if (text.isEmpty() || text.size() > addressChars)
        return std::nullopt;
    return text;
}

// Only the title is required: without one the entry is dropped even if it has a link and a
// summary. The other fields are simply left unset when they are empty, too long or unreadable.
std::optional<FeedItem> finished(const RawItem& raw)
{
    FeedItem item;
    // Cleaned before it is cut, so that tags and surplus blanks do not use up the allowed length.
    item.title = cut(clean(raw.title), titleGraphemes);
    if (item.title.isEmpty())
        return std::nullopt;
    const QString summary = clean(raw.summary);
    if (!summary.isEmpty())
        item.summary = cut(summary, summaryGraphemes);
    item.link = address(raw.link, true);
    item.date = date(raw.date);
    item.image = address(raw.image, false);
    return item;
}

} // namespace

// Answers the entity question alone, without gathering a feed. True means that parse() would
// refuse the document for its declarations.
bool declaresEntities(const QByteArray& bytes)
{
    if (prologDeclaresEntities(bytes))
        return true;
    // Entities the reader itself finds, in whatever encoding the bytes tell.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return !dtdAcceptable(reader);
        // Entities can only be declared before the root element, so nothing after it needs
        // reading. Malformed input is answered with false as well.
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}

// Gives none for a document that declares entities of its own or contains no feed element.
// Malformed XML is no reason by itself: the reader stops at the error and the entries finished
// before it are returned.
std::optional<ParsedFeed> parse(const QByteArray& bytes)
{
    // Comes before any byte reaches the reader, which would already expand parameter entities
    // while reading the DTD.
    if (prologDeclaresEntities(bytes))
        return std::nullopt;
    Delegate delegate;
    QXmlStreamReader reader;
    if (!QUtf8StringView(bytes).isValidUtf8() && !bytes.startsWith("\xff\xfe") && !bytes.startsWith("\xfe\xff") && !declaresOtherEncoding(bytes))
        reader.addData(QString::fromUtf8(bytes));
    else
        reader.addData(bytes);
    // Names then arrive with their prefix as written, such as "media:content", which is what
    // nameOf() compares, and a prefix the document never declared is not an error.
    reader.setNamespaceProcessing(false);
    // Running over budget ends the loop but keeps the entries completed so far.
    while (!reader.atEnd() && !delegate.overBudget) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The first event already tells the declared encoding, so the document is checked in
            // that decoding before its DTD is reached.
            if (declaredEncodingDeclaresEntities(bytes, reader.documentEncoding()))
                return std::nullopt;
            break;
        case QXmlStreamReader::DTD:
            if (!dtdAcceptable(reader))
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
            delegate.start(reader);
            break;
        case QXmlStreamReader::EndElement:
            delegate.end();
            break;
        case QXmlStreamReader::Characters:
            delegate.characters(reader.text());
            break;
        default:
            break;
        }
    }
    // Tells a feed without entries, which is returned with an empty list, from other XML such as a
    // web page, which is not.
    if (!delegate.sawFeed)
        return std::nullopt;
    ParsedFeed feed;
    feed.title = cut(clean(delegate.feedTitle), titleGraphemes);
    feed.items = std::move(delegate.items);
    // Done last because a channel's title may stand after its entries.
    for (FeedItem& item : feed.items)
        item.source = feed.title;
    return feed;
}

} // namespace FeedParser
} // namespace qv
