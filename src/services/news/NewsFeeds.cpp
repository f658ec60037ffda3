/*
 * Turns a tile's settings and parsed feeds into a list of news, and answers the questions of
 * drawing it: a feed's name, an item's age, which picture or link is allowed, when to redraw.
 * Settings text is split into addresses or filter words; parsed feeds are merged into one list
 * without repeated titles, newest first, which the filter words can thin out. Apart from constant
 * tables the functions keep no state, and the current time comes in as an argument.
 */
#include "services/news/NewsFeeds.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

namespace qv::NewsWidget {

// Order and spelling matter here: defaultFeeds takes the first two entries of a language, and
// sourceName finds an entry by its exact address.
const QList<Preset>& presets()
{
    static const QList<Preset> list{
        {QStringLiteral("Tagesschau"), QStringLiteral("https://www.tagesschau.de/xml/rss2/"), QStringLiteral("de")},
        {QStringLiteral("Spiegel"), QStringLiteral("https://www.spiegel.de/schlagzeilen/index.rss"), QStringLiteral("de")},
        {QStringLiteral("heise"), QStringLiteral("https://www.heise.de/rss/heise-atom.xml"), QStringLiteral("de")},
        {QStringLiteral("BBC News"), QStringLiteral("https://feeds.bbci.co.uk/news/rss.xml"), QStringLiteral("en")},
        {QStringLiteral("The Verge"), QStringLiteral("https://www.theverge.com/rss/index.xml"), QStringLiteral("en")},
        {QStringLiteral("Hacker News"), QStringLiteral("https://hnrss.org/frontpage"), QStringLiteral("en")},
        {QStringLiteral("MacRumors"), QStringLiteral("https://feeds.macrumors.com/MacRumors-All"), QStringLiteral("en")},
        {QStringLiteral("9to5Mac"), QStringLiteral("https://9to5mac.com/feed/"), QStringLiteral("en")},
        {QStringLiteral("Apple Newsroom"), QStringLiteral("https://www.apple.com/newsroom/rss-feed.rss"), QStringLiteral("en")},
        {QStringLiteral("Le Monde"), QStringLiteral("https://www.lemonde.fr/rss/une.xml"), QStringLiteral("fr")},
        {QStringLiteral("El País"), QStringLiteral("https://feeds.elpais.com/mrss-s/pages/ep/site/elpais.com/portada"), QStringLiteral("es")},
        {QStringLiteral("ANSA"), QStringLiteral("https://www.ansa.it/sito/ansait_rss.xml"), QStringLiteral("it")},
        {QStringLiteral("NHK"), QStringLiteral("https://www3.nhk.or.jp/rss/news/cat0.xml"), QStringLiteral("ja")},
        {QStringLiteral("BBC 中文"), QStringLiteral("https://feeds.bbci.co.uk/zhongwen/simp/rss.xml"), QStringLiteral("zh-Hans")},
        {QStringLiteral("BBC 中文 (繁)"), QStringLiteral("https://feeds.bbci.co.uk/zhongwen/trad/rss.xml"), QStringLiteral("zh-Hant")},
        {QStringLiteral("TRT Haber"), QStringLiteral("https://www.trthaber.com/sondakika.rss"), QStringLiteral("tr")},
        {QStringLiteral("BBC Türkçe"), QStringLiteral("https://feeds.bbci.co.uk/turkce/rss.xml"), QStringLiteral("tr")},
        {QStringLiteral("NTV"), QStringLiteral("https://www.ntv.com.tr/gundem.rss"), QStringLiteral("tr")},
        {QStringLiteral("TVN24"), QStringLiteral("https://tvn24.pl/najnowsze.xml"), QStringLiteral("pl")},
        {QStringLiteral("Polsat News"), QStringLiteral("https://www.polsatnews.pl/rss/wszystkie.xml"), QStringLiteral("pl")},
        {QStringLiteral("RMF24"), QStringLiteral("https://www.rmf24.pl/feed"), QStringLiteral("pl")},
        {QStringLiteral("연합뉴스"), QStringLiteral("https://www.yna.co.kr/rss/news.xml"), QStringLiteral("ko")},
        {QStringLiteral("BBC 코리아"), QStringLiteral("https://feeds.bbci.co.uk/korean/rss.xml"), QStringLiteral("ko")},
    };
    return list;
}

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space other than line breaks, from both ends.
QString trimSpaces(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].isSpace() && !isLineBreak(text[start]))
        ++start;
    while (end > start && text[end - 1].isSpace() && !isLineBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Splits at line breaks (CRLF is one break, which empty pieces make moot) and, when asked, commas.
QStringList pieces(const QString& text, bool commas)
{
    // Empty pieces are left out, but one of blanks alone comes through, so callers trim and test
    // again. With commas on, "a,,b" gives "a" and "b"; with commas off it stays one piece.
    QStringList out;
    QString piece;
    for (const QChar c : text) {
        if (isLineBreak(c) || (commas && c == QLatin1Char(','))) {
            if (!piece.isEmpty())
                out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        out << piece;
    return out;
}

} // namespace

QStringList defaultFeeds(const QString& language)
{
    auto of = [](const QString& code) {
        QStringList urls;
        for (const Preset& p : presets())
            if (p.language == code)
                urls << p.url;
        return urls;
    };
    // Codes are compared exactly: "de" gives the first two German presets, "es" its single one,
    // and a language without presets, such as "pt", the first two English ones.
    QStringList urls = of(language);
    if (urls.isEmpty())
        urls = of(QStringLiteral("en"));
    return urls.mid(0, 2);
}

QStringList feeds(const std::optional<QMap<QString, QString>>& settings)
{
    // A missing key means the defaults, while a stored empty text means no feeds at all.
    if (!settings || !settings->contains(QStringLiteral("feeds")))
        return defaultFeeds(Localization::language());
    QStringList out;
    for (const QString& raw : pieces(settings->value(QStringLiteral("feeds")), false)) {
        const QString address = trimSpaces(raw);
        // Duplicates are dropped before the cap is tested, so they use up no place. The comparison
        // is exact: two spellings of one address both count.
        if (address.isEmpty() || out.contains(address))
            continue;
        out << address;
        if (out.size() == maxFeeds)
            break;
    }
    return out;
}

QString sourceName(const QString& url, const QString& title)
{
    for (const Preset& p : presets())
        if (p.url == url)
            return p.name;
    QString name = title;
    // Each separator cuts at its first occurrence in what the earlier cuts left: "World: News -
    // Site" becomes "World: News", then "World".
    for (const QString& separator : {QStringLiteral(" - "), QStringLiteral(" – "), QStringLiteral(" — "), QStringLiteral(" | "), QStringLiteral(": ")}) {
        const qsizetype at = name.indexOf(separator);
        if (at >= 0)
            name.truncate(at);
    }
    name = trimSpaces(name);
    // Reached with an empty title or one that begins with a separator; an address without a host
    // is shown as it stands.
    if (name.isEmpty()) {
        const QUrl parsed(url);
        name = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host().remove(QStringLiteral("www.")) : url;
    }
    // Names of up to 26 code units stay whole; one of 27 becomes 25 and the ellipsis, so a cut
    // name is never longer than an uncut one can be.
    if (name.size() >= 27)
        name = name.left(25) + QStringLiteral("…");
    return name;
}

QList<FeedItem> merged(const QList<ParsedFeed>& feeds, const QDateTime& now)
{
    struct Placed {
        FeedItem item;
        int position;
    };
    std::vector<Placed> kept;
    QSet<QString> titles;
    for (const ParsedFeed& feed : feeds) {
        const int n = std::min<int>(int(feed.items.size()), itemsPerFeed);
        for (int i = 0; i < n; ++i) {
            // Titles are compared across feeds without regard to case and the first one seen
            // stays, so an earlier feed wins even with an older date. A skipped duplicate still
            // uses up one of its feed's itemsPerFeed places.
            const QString lower = feed.items[i].title.toLower();
            if (titles.contains(lower))
                continue;
            titles.insert(lower);
            kept.push_back({feed.items[i], i});
        }
    }
    // Dates ahead of now count as now, so a future date can't outrank a current one; such items
    // tie, and the stable sort keeps them in feed order. Undated items follow all dated ones by
    // their place in their own feed: the first items of the feeds, then the second ones.
    std::stable_sort(kept.begin(), kept.end(), [&now](const Placed& a, const Placed& b) {
        if (a.item.date && b.item.date)
            return std::min(*a.item.date, now) > std::min(*b.item.date, now);
        if (a.item.date || b.item.date)
            return bool(a.item.date);
        return a.position < b.position;
    });
    QList<FeedItem> out;
    out.reserve(qsizetype(kept.size()));
    for (Placed& p : kept)
        out.push_back(std::move(p.item));
    return out;
}

QStringList words(const std::optional<QString>& text)
{
    QStringList out;
    for (const QString& raw : pieces(text.value_or(QString()), true)) {
        // Lowercased because filtered folds only the item's text, not the words. An empty word
        // must not get through, as it would match every item.
        const QString word = trimSpaces(raw).toLower();
        if (!word.isEmpty())
            out << word;
    }
    return out;
}

QList<FeedItem> filtered(const QList<FeedItem>& items, const QStringList& only, const QStringList& hide)
{
    if (only.isEmpty() && hide.isEmpty())
        return items;
    QList<FeedItem> out;
    for (const FeedItem& item : items) {
        // The space keeps the title's end and the summary's start from forming a false match.
        // Words match as substrings, so "art" also finds "party".
        const QString text = (item.title + QLatin1Char(' ') + item.summary.value_or(QString())).toLower();
        const auto in = [&text](const QString& w) { return text.contains(w); };
        // Hiding goes first and wins: an item that matches both lists is left out.
        if (std::any_of(hide.begin(), hide.end(), in))
            continue;
        if (only.isEmpty() || std::any_of(only.begin(), only.end(), in))
            out.push_back(item);
    }
    return out;
}

QString age(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date)
        return QString();
    // Positive for the past. A date up to clockSlackSeconds ahead still reads as "now"; one
    // further ahead is written as a date, with the year only when it isn't the current one. The
    // divisions below round down: 3599 s gives 59 min and 86399 s gives 23 h.
    const qint64 d = date->secsTo(now);
    if (d < -clockSlackSeconds) {
        const QString skeleton = date->toLocalTime().date().year() == now.toLocalTime().date().year() ? QStringLiteral("MMMd") : QStringLiteral("yMMMd");
        return Formatters::date(Formatters::skeletonPattern(skeleton))->format(*date);
    }
    if (d < 60)
        return L(QStringLiteral("news.age.now"), QStringLiteral("now"));
    if (d < 3600)
        return L(QStringLiteral("news.age.minutes"), QStringLiteral("%d min"), d / 60);
    if (d < 86400)
        return L(QStringLiteral("news.age.hours"), QStringLiteral("%d h"), d / 3600);
    return Formatters::date(QStringLiteral("EEE"))->format(*date);
}

QList<FeedItem> demoItems(const QDateTime& now)
{
    struct Row {
        const char* title;
        const char* english;
        const char* source;
        const char* sourceEnglish;
        const char* image;
    };
    static const Row rows[] = {
        {"news.demo.1", "City council approves twelve new bike lanes", "news.demo.source.1", "Daily Courier", "demo:bicycle"},
        {"news.demo.2", "Night trains return on three routes this spring", "news.demo.source.2", "Rail Weekly", "demo:tram.fill"},
        {"news.demo.3", "Local bakery wins regional bread award", "news.demo.source.1", "Daily Courier", nullptr},
        {"news.demo.4", "New study: short walks help you focus", "news.demo.source.3", "Science Today", "demo:figure.walk"},
        {"news.demo.5", "Library extends opening hours on weekends", "news.demo.source.1", "Daily Courier", nullptr},
        {"news.demo.6", "Clear skies expected for the meteor shower", "news.demo.source.3", "Science Today", "demo:sparkles"},
    };
    QList<FeedItem> out;
    int i = 0;
    for (const Row& r : rows) {
        FeedItem item;
        item.title = L(QString::fromLatin1(r.title), QString::fromUtf8(r.english));
        item.source = L(QString::fromLatin1(r.source), QString::fromUtf8(r.sourceEnglish));
        // The items lie 4, 27, 50, 73, 96 and 119 minutes back, newest first, so age shows both
        // minutes and hours.
        item.date = now.addSecs(-60LL * (4 + 23 * i));
        if (r.image)
            item.image = QString::fromLatin1(r.image);
        out.push_back(std::move(item));
        ++i;
    }
    return out;
}

bool pictureAllowed(const QString& image, const QString& feedAddress)
{
    // Pictures over https may come from any host, those over http only from the feed's own. The
    // demo: addresses have no host, so they get false here.
    const QUrl url(image.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && url.host().compare(QUrl(feedAddress.trimmed()).host(), Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> openable(const std::optional<QString>& link)
{
    if (!link)
        return std::nullopt;
    const QString text = link->trimmed();
    // White space inside the address is refused here, before QUrl's tolerant parsing could
    // percent-encode it.
    for (const QChar c : text)
        if (c.isSpace())
            return std::nullopt;
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

bool redraws(const QDateTime& now, const QDateTime& shown, std::optional<int> tickerStep)
{
    // Periods are counted from the epoch, not from the last drawing: shown at 118 s, a tile is
    // redrawn at 120 s, since 118 / 60 is 1 and 120 / 60 is 2. Testing for a positive step first
    // prevents a division by zero.
    const qint64 a = now.toMSecsSinceEpoch() / 1000; // toward zero
    const qint64 b = shown.toMSecsSinceEpoch() / 1000;
    if (tickerStep && *tickerStep > 0 && a / *tickerStep != b / *tickerStep)
        return true;
    return a / 60 != b / 60;
}

} // namespace qv::NewsWidget
