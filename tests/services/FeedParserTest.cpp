/*
 * Checks that feed documents become titles, links, dates, summaries and pictures, and that
 * malformed or oversized ones have a defined outcome. FeedParser::parse returns an optional: no
 * value means the document is no feed or is refused, while a feed cut short by an error keeps the
 * items finished before it. Text passes through two stages, the XML reader and then
 * FeedParser::clean, and several expectations depend on which of them resolves an entity.
 * FeedParser::clean and FeedParser::date are also tested directly with tables of inputs.
 */
#include "services/news/FeedParser.h"
#include "support/FeedAttacks.h"
#include "support/ScopedZone.h"

#include <nlohmann/json.hpp>
#include <QStringEncoder>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused document
// is reported and then stands in as an empty feed, so callers check the number of items before
// they index into them. The text ends at its first NUL, which is why documents holding NUL bytes
// go to FeedParser::parse directly.
ParsedFeed parsed(const char* xml)
{
    const auto feed = FeedParser::parse(QByteArray(xml));
    EXPECT_TRUE(feed.has_value()) << xml;
    return feed.value_or(ParsedFeed{});
}

QStringList titles(const ParsedFeed& feed)
{
    QStringList out;
    for (const FeedItem& item : feed.items)
        out << item.title;
    return out;
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST(FeedParser, EachFormatYieldsItsTitleAndEntriesInOrder)
{
    // The second item's title is blank, so the item is dropped and two of three remain. In the
    // first description &nbsp; is allowed because CDATA hides it from the XML reader; cleaning
    // turns it into a space later.
    const ParsedFeed rss = parsed(R"(<?xml version="1.0"?><rss version="2.0"><channel><title>Daily &amp; Co</title>
        <item><title>Tom &amp; Jerry</title><link> https://n.example/1 </link><pubDate>Mon, 05 Jan 2026 10:00:00 +0100</pubDate>
          <description><![CDATA[<p>Cat&nbsp;and   mouse</p>]]></description><enclosure url="https://n.example/1.jpg" type="image/jpeg"/></item>
        <item><title>  </title></item>
        <item><title>Second</title></item></channel></rss>)");
    EXPECT_EQ(rss.title, QStringLiteral("Daily & Co"));
    ASSERT_EQ(titles(rss), (QStringList{QStringLiteral("Tom & Jerry"), QStringLiteral("Second")}));
    const FeedItem& first = rss.items[0];
    EXPECT_EQ(first.link, QStringLiteral("https://n.example/1"));
    // 10:00 at +0100 is 09:00 UTC.
    EXPECT_EQ(first.date, utc(2026, 1, 5, 9, 0, 0));
    EXPECT_EQ(first.summary, QStringLiteral("Cat and mouse"));
    EXPECT_EQ(first.image, QStringLiteral("https://n.example/1.jpg"));
    EXPECT_EQ(first.source, QStringLiteral("Daily & Co"));
    // The id joins link and title with a bar, so two entries that share an address but not a title
    // stay distinct.
    EXPECT_EQ(first.id(), QStringLiteral("https://n.example/1|Tom & Jerry"));

    // In RDF the items stand beside the channel, not inside it, and the date comes from dc:date
    // instead of pubDate.
    const ParsedFeed rdf = parsed(R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/"
        xmlns:dc="http://purl.org/dc/elements/1.1/"><channel><title>RDF</title></channel>
        <item><title>One</title><link>https://r.example/1</link><dc:date>2026-01-05T10:00:00Z</dc:date></item>
        <item><title>Two</title></item></rdf:RDF>)");
    EXPECT_EQ(rdf.title, QStringLiteral("RDF"));
    EXPECT_EQ(titles(rdf), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(rdf.items[0].date, utc(2026, 1, 5, 10, 0, 0));

    // In Atom the rel attribute decides what a link is. The enclosure comes first in entry A, yet
    // it must become the picture and leave the article's address to the link without rel. Entry B
    // has nothing but a related link, which is then used as its address.
    const ParsedFeed atom = parsed(R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>Atom</title>
        <entry><title>A</title><link rel="enclosure" type="image/png" href="https://a.example/p.png"/><link href="https://a.example/a"/>
          <updated>2026-01-05T10:00:00.250+02:00</updated></entry>
        <entry><title>B</title><link rel="related" href="https://a.example/b"/><summary>&lt;b&gt;Bold&lt;/b&gt;</summary></entry></feed>)");
    EXPECT_EQ(atom.title, QStringLiteral("Atom"));
    ASSERT_EQ(titles(atom), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(atom.items[0].link, QStringLiteral("https://a.example/a"));
    EXPECT_EQ(atom.items[0].image, QStringLiteral("https://a.example/p.png"));
    EXPECT_EQ(atom.items[0].date, utc(2026, 1, 5, 8, 0, 0, 250));
    EXPECT_EQ(atom.items[1].link, QStringLiteral("https://a.example/b"));
    EXPECT_EQ(atom.items[1].summary, QStringLiteral("Bold")); // escaped tags are real tags by the time they are cleaned
}

TEST(FeedParser, WhatIsNoFeedGivesNothingAndAnEmptyChannelGivesNoItems)
{
    EXPECT_FALSE(FeedParser::parse("<!DOCTYPE html><html><head><title>x</title></head><body></body></html>"));
    EXPECT_FALSE(FeedParser::parse(R"({"items": [{"title": "x"}]})"));
    // The length is given because the bytes end in NULs, where a plain C string would stop.
    EXPECT_FALSE(FeedParser::parse(QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)));
    EXPECT_FALSE(FeedParser::parse(""));
    const auto empty = FeedParser::parse("<rss><channel><title>Quiet</title></channel></rss>");
    // An empty channel is still a feed: the optional has a value and the list is empty. Callers
    // can tell a quiet feed from something that is no feed.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.isEmpty());
}

TEST(FeedParser, ATruncatedOrBrokenDocumentKeepsTheItemsBeforeTheError)
{
    // The text ends inside the third title. That item was never closed, so it is left out instead
    // of appearing as "Thr".
    const QByteArray whole = "<rss><channel><item><title>One</title></item><item><title>Two</title></item><item><title>Thr";
    EXPECT_EQ(titles(*FeedParser::parse(whole)), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // An undeclared entity in plain text is an XML error: the parse stops there.
    const QByteArray undeclared = "<rss><channel><item><title>One</title></item><item><title>a&nbsp;b</title></item></channel></rss>";
    EXPECT_EQ(titles(*FeedParser::parse(undeclared)), QStringList{QStringLiteral("One")});
}

namespace {

// The title contains &amp; on purpose: if a prolog changed what the entity means, the expected "ok
// & fine" would no longer come out.
QByteArray withProlog(const QByteArray& prolog)
{
    return "<?xml version=\"1.0\"?>" + prolog + "<rss><channel><item><title>ok &amp; fine</title></item></channel></rss>";
}

} // namespace

TEST(FeedParser, DocumentsDeclaringTheirOwnEntitiesAreNoFeed)
{
    const QByteArray bomb = test::entityBombFeed();
    // Far larger documents are parsed elsewhere in these tests, so the refusal cannot be put down
    // to size.
    ASSERT_LT(bomb.size(), 100 * 1000);
    EXPECT_FALSE(FeedParser::parse(bomb));

    struct Case {
        const char* name;
        QByteArray prolog;
        bool feed;
    };
    // A DTD alone is no reason to refuse; declaring an entity is, unless it is a predefined one
    // with its standard value. Several rows are aimed at a search that is too simple: the comment
    // contains a declaration that does not count, and the quoted "<x>" and the processing
    // instruction contain a > that does not end the DOCTYPE. The lt row shows that a predefined
    // name is not enough, because its value is 400 characters long.
    const Case cases[] = {
        {"no DTD", "", true},
        {"an external DTD only (RSS 0.91)", R"(<!DOCTYPE rss PUBLIC "-//Netscape Communications//DTD RSS 0.91//EN" "http://my.netscape.com/publish/formats/rss-0.91.dtd">)", true},
        {"element declarations only", "<!DOCTYPE rss [<!ELEMENT rss ANY><!ATTLIST rss version CDATA \"2.0\">]>", true},
        {"a predefined entity declared as XML declares it", "<!DOCTYPE rss [<!ENTITY amp \"&#38;#38;\"><!ENTITY lt \"&#38;#60;\">]>", true},
        {"an entity declaration inside a comment", "<!-- <!ENTITY a \"x\"> --><!DOCTYPE rss>", true},
        {"an entity of its own", "<!DOCTYPE rss [<!ENTITY a \"x\">]>", false},
        {"an entity after a quoted literal holding markup", "<!DOCTYPE rss SYSTEM \"<x>\" [<!ENTITY a \"x\">]>", false},
        {"an external entity", "<!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>", false},
        {"a parameter entity", "<!DOCTYPE rss [<!ENTITY % p \"<!ENTITY b 'q'>\"> %p;]>", false},
        {"a predefined name bound to a long text", "<!DOCTYPE rss [<!ENTITY lt \"" + QByteArray(400, 'x') + "\">]>", false},
        {"an entity after a processing instruction", "<?pi <x> ?><!DOCTYPE rss [<!ENTITY a \"x\">]>", false},
    };
    for (const Case& c : cases) {
        const auto feed = FeedParser::parse(withProlog(c.prolog));
        EXPECT_EQ(feed.has_value(), c.feed) << c.name;
        // Titles are compared only for a feed that was expected and received. A wrong outcome is
        // already reported by the line above, and an empty optional must not be dereferenced.
        if (feed && c.feed) {
            EXPECT_EQ(titles(*feed), QStringList{QStringLiteral("ok & fine")}) << c.name;
        }
    }

    // The same refusal in UTF-16, and "<!ENTITY" as text of an entry is no declaration.
    const QString bombText = QString::fromUtf8(withProlog("<!DOCTYPE rss [<!ENTITY a \"x\">]>"));
    // These two bytes are the byte order mark for little-endian UTF-16. QString hands out its
    // units in the machine's own byte order, so the mark fits on a little-endian machine. Each
    // unit takes two bytes, hence the size times two.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(bombText.utf16()), bombText.size() * 2);
    EXPECT_FALSE(FeedParser::parse(utf16));
    // Nor does another encoding hide the declaration: UTF-32, EBCDIC after
    // an ASCII declaration, UTF-7 with its markup written in base64.
    const QString entity = QStringLiteral("<!DOCTYPE rss [<!ENTITY a \"x\">]><rss><channel><item><title>t&a;</title></item></channel></rss>");
    const QString plain = QStringLiteral("<rss><channel><item><title>t</title></item></channel></rss>");
    EXPECT_FALSE(FeedParser::parse(QStringEncoder(QStringEncoder::Utf32LE, QStringEncoder::Flag::WriteBom).encode(entity)));
    const QByteArray ebcdic = "<?xml version=\"1.0\" encoding=\"IBM037\"?>";
    // The plain document comes first to show that this encoding can be read. Without that, the
    // refusal that follows might just mean the bytes were not understood.
    const auto ebcdicFeed = FeedParser::parse(ebcdic + QStringEncoder("IBM037").encode(plain));
    ASSERT_TRUE(ebcdicFeed); // read as such
    EXPECT_EQ(titles(*ebcdicFeed), QStringList{QStringLiteral("t")});
    EXPECT_FALSE(FeedParser::parse(ebcdic + QStringEncoder("IBM037").encode(entity)));
    // The sequence "<!ENTITY" does not occur in these bytes, so a search of the raw document would
    // find nothing.
    EXPECT_FALSE(FeedParser::parse("<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE rss +AFs-+ADw-!ENTITY a +ACI-x+ACI-+AD4-+AF0-+AD4-"
                                   "<rss><channel><item><title>t&a;</title></item></channel></rss>"));
    // Inside CDATA the declaration is mere text, so the document is accepted. Cleaning then
    // removes it like a tag, and the space left after "About" is trimmed.
    const auto article = FeedParser::parse("<rss><channel><item><title>About <![CDATA[<!ENTITY a \"x\">]]></title></item></channel></rss>");
    ASSERT_TRUE(article);
    EXPECT_EQ(titles(*article), QStringList{QStringLiteral("About")}); // markup in CDATA is still markup to cleaning
}

TEST(FeedParser, EveryFieldIsBounded)
{
    const QString huge(3000000, QLatin1Char('x'));
    // The prefix comes on top of addressChars, so the address is certain to be over the limit.
    const QString longAddress = QStringLiteral("https://n.example/") + QString(FeedParser::addressChars, QLatin1Char('p'));
    // The pubDate starts with a valid date, followed by 100 spaces and an x. If the field were cut
    // short and trimmed, a proper date would be left, so the test expects no date at all. The
    // second item shows that an oversized entry does not spoil the one after it.
    const QByteArray doc = "<rss xmlns:media=\"m\"><channel><title>" + QByteArray(1000, 'x') + "</title>"
                           "<item><title>" + huge.toUtf8() + "</title><link>" + longAddress.toUtf8() + "</link>"
                           "<pubDate>Mon, 05 Jan 2026 10:00:00 +0100" + QByteArray(100, ' ') + "x</pubDate>"
                           "<description>" + QByteArray(100000, 'y') + "</description>"
                           "<media:content url=\"" + longAddress.toUtf8() + ".jpg\"/></item>"
                           "<item><title>after</title><link>https://n.example/a</link><media:thumbnail url=\"https://n.example/a.jpg\"/></item>"
                           "</channel></rss>";
    ASSERT_LE(doc.size(), 3 * 1024 * 1024); // within what the store reads
    const auto feed = FeedParser::parse(doc);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->title, QString(FeedParser::titleGraphemes, QLatin1Char('x')));
    ASSERT_EQ(feed->items.size(), 2);
    const FeedItem& big = feed->items[0];
    EXPECT_EQ(big.title, QString(FeedParser::titleGraphemes, QLatin1Char('x'))); // cut, not dropped
    EXPECT_EQ(big.source, feed->title);
    EXPECT_FALSE(big.link);  // an address too long to be whole is no address
    EXPECT_FALSE(big.image);
    EXPECT_FALSE(big.date);
    EXPECT_EQ(big.summary, QString(FeedParser::summaryGraphemes, QLatin1Char('y')));
    EXPECT_EQ(feed->items[1].link, QStringLiteral("https://n.example/a"));
    EXPECT_EQ(feed->items[1].image, QStringLiteral("https://n.example/a.jpg"));

    // A cut never splits a letter from its marks nor a surrogate pair.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(600);
    EXPECT_EQ(FeedParser::parse(("<rss><channel><item><title>" + accented + "</title></item></channel></rss>").toUtf8())->items[0].title,
              QString(QStringLiteral("e\u0301")).repeated(FeedParser::titleGraphemes));
    const QString faces = QString(QStringLiteral("\U0001F600")).repeated(600);
    EXPECT_EQ(FeedParser::parse(("<rss><channel><item><title>" + faces + "</title></item></channel></rss>").toUtf8())->items[0].title,
              QString(QStringLiteral("\U0001F600")).repeated(FeedParser::titleGraphemes));
}

TEST(FeedParser, HostileDocumentsAreBounded)
{
    // Past the document's cap of text the reading stops; what finished before stays.
    QByteArray flood = "<rss><channel><title>Flood</title>";
    const QByteArray field(1000, 'z');
    const int copies = 10000; // 10,000 copies of a large field: 10 million characters
    for (int i = 0; i < copies; ++i)
        flood += "<item><title>t" + QByteArray::number(i) + "</title><description>" + field + "</description></item>";
    flood += "</channel></rss>";
    const auto flooded = FeedParser::parse(flood);
    ASSERT_TRUE(flooded);
    EXPECT_GT(flooded->items.size(), 1000);
    EXPECT_LT(flooded->items.size(), copies);
    // Each kept item used 1000 characters for its description, so items times 1000 cannot exceed
    // the document's cap. The last one still has a full-length summary: the item during which the
    // cap is reached is dropped, not kept in part.
    EXPECT_LE(flooded->items.size() * qsizetype(field.size()), FeedParser::documentChars);
    EXPECT_EQ(flooded->items.last().summary->size(), FeedParser::summaryGraphemes);

    // None of the 10,000 elements is closed. The parser has to come back from such nesting, and
    // since a channel was opened the result still counts as a feed.
    QByteArray deep = "<rss><channel>";
    for (int i = 0; i < 10000; ++i)
        deep += "<x>";
    EXPECT_TRUE(FeedParser::parse(deep));

    // The number of items has no limit of its own at this size. The titles t0 to t49999 add up to
    // 288,890 characters, well below the cap on text.
    QByteArray many = "<rss><channel>";
    for (int i = 0; i < 50000; ++i)
        many += "<item><title>t" + QByteArray::number(i) + "</title></item>";
    many += "</channel></rss>";
    EXPECT_EQ(FeedParser::parse(many)->items.size(), 50000);

    // Invalid UTF-8 becomes replacement characters; a NUL byte is an XML error, where reading stops.
    struct Case {
        const char* name;
        QByteArray doc;
        QStringList titles;
    };
    // In the CDATA row each of the two bad bytes becomes one replacement character. In the next,
    // \xc3 announces a second byte that "(" cannot be, so one replacement appears and the bracket
    // survives. An empty title list stands for a refused document. The NUL is added as a separate
    // QByteArray because a literal would be cut there.
    const Case cases[] = {
        {"invalid UTF-8 in CDATA", "<rss><channel><item><title>ok</title></item><item><title><![CDATA[a\xff\xfe b]]></title></item></channel></rss>",
         {QStringLiteral("ok"), QStringLiteral("a\uFFFD\uFFFD b")}},
        {"invalid UTF-8 in text", "<rss><channel><item><title>ok</title></item><item><title>a\xc3(b</title></item></channel></rss>",
         {QStringLiteral("ok"), QStringLiteral("a\uFFFD(b")}},
        {"a NUL byte", QByteArray("<rss><channel><item><title>ok</title></item><item><title>a") + QByteArray(1, '\0') + "b</title></item></channel></rss>",
         {QStringLiteral("ok")}},
        {"only NUL bytes", QByteArray(4096, '\0'), {}},
    };
    for (const Case& c : cases) {
        const auto feed = FeedParser::parse(c.doc);
        if (c.titles.isEmpty()) {
            EXPECT_FALSE(feed) << c.name;
            continue;
        }
        ASSERT_TRUE(feed) << c.name;
        EXPECT_EQ(titles(*feed), c.titles) << c.name;
    }
}

TEST(FeedParser, TheFirstPictureWins)
{
    // Items run through the sources of a picture: enclosure, media content marked as an image or
    // recognised by its extension, thumbnail, and finally an img tag in the markup. The extension
    // is matched in spite of capitals and a query string. The prefixes are bound to made-up
    // namespace addresses, so recognition cannot depend on the real ones.
    const ParsedFeed feed = parsed(R"(<rss xmlns:media="m" xmlns:content="c"><channel>
        <item><title>enclosure first</title><enclosure url="https://p/e.jpg" type="image/jpeg"/><media:content url="https://p/m.jpg" medium="image"/></item>
        <item><title>medium</title><media:content url="https://p/m.jpg" medium="image"/></item>
        <item><title>by extension</title><media:content url="https://p/X.PNG?w=300"/></item>
        <item><title>svg</title><media:content url="https://p/x.svg"/></item>
        <item><title>thumbnail</title><media:thumbnail url="https://p/t"/></item>
        <item><title>markup</title><description>no picture</description><content:encoded><![CDATA[<p><img class="a" src="https://p/i.webp"></p>]]></content:encoded></item>
        <item><title>only a picture</title><description><![CDATA[<img src="https://p/only.gif">]]></description></item>
        </channel></rss>)");
    // Has one entry per item, in the same order. The svg item expects none, as it has neither a
    // medium nor an extension that is accepted.
    const QList<std::optional<QString>> expected{
        QStringLiteral("https://p/e.jpg"), QStringLiteral("https://p/m.jpg"), QStringLiteral("https://p/X.PNG?w=300"), std::nullopt,
        QStringLiteral("https://p/t"),     QStringLiteral("https://p/i.webp"), QStringLiteral("https://p/only.gif"),
    };
    ASSERT_EQ(feed.items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(feed.items[i].image, expected[i]) << feed.items[i].title.toStdString();
    EXPECT_FALSE(feed.items.last().summary); // only an image tag: no summary
}

TEST(FeedParser, CleaningAndEntities)
{
    struct Case { const char* in; const char* out; };
    // Entity names are case-sensitive, so &AUML; stays as written, and so does the code of a lone
    // surrogate, which is no character. In "<<b>x</b" the first < opens a tag that runs to the >,
    // while the unfinished one at the end is kept. The last input is split into several literals
    // because a and b would otherwise be read as further hex digits of the escape before them.
    const Case cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"a &nbsp; b", "a b"},
        {"&Auml;rger &AUML;", "\xC3\x84rger &AUML;"},
        {"&#x1F600;!", "\xF0\x9F\x98\x80!"},
        {"&#xD800;", "&#xD800;"},
        {"&#65;&#x42;", "AB"},
        {"&abcdefghijk; x", "&abcdefghijk; x"},
        {"&unknown; &", "&unknown; &"},
        {"  <b>word</b>\n\tnext ", "word next"},
        {"&lt;b&gt;kept&lt;/b&gt;", "<b>kept</b>"}, // markup goes before entities are decoded
        {"a <> b < c", "a <> b < c"},                 // no tag without a character inside, none without its end
        {"<<b>x</b", "x</b"},
        {"\xC2\xA0" "a\x0B\x0C\r\n\xC2\xA0" "b\xC2\xA0", "a \xC2\xA0" "b"}, // a no-break space is no white space to fold, only to trim
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedParser::clean(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // CDATA keeps escaped tags literal; a thousand-character summary is cut to 400.
    const ParsedFeed feed = parsed(("<rss><channel><item><title><![CDATA[&lt;b&gt;Hi&lt;/b&gt;]]></title><description>"
                                    + std::string(1000, 'x') + "</description></item></channel></rss>").c_str());
    // When tags are removed these are still entities, so they are decoded afterwards and remain
    // visible. In the Atom summary above, the XML reader had already decoded them and they were
    // removed.
    EXPECT_EQ(feed.items[0].title, QStringLiteral("<b>Hi</b>"));
    EXPECT_EQ(feed.items[0].summary->size(), 400);
}

TEST(FeedParser, DatesTable)
{
    // A date without an offset is read as local time, so the zone must be fixed: 10:00 in New
    // York's summer is 14:00 UTC.
    qv::test::ScopedZone zone("America/New_York");
    struct Case { const char* text; std::optional<QDateTime> when; };
    // Seconds, the weekday and a leading zero of the day may be missing, but the time of day may
    // not. Impossible values such as 31 February, hour 24 or an offset of 25 hours give no date;
    // they are not rolled over into the next day or month.
    const Case cases[] = {
        {"Mon, 05 Jan 2026 10:00:00 +0100", utc(2026, 1, 5, 9, 0, 0)},
        {"Mon, 5 Jan 2026 10:00:00 -0500", utc(2026, 1, 5, 15, 0, 0)},
        {"Mon, 05 Jan 2026 10:00:00 GMT", utc(2026, 1, 5, 10, 0, 0)},
        {"Mon, 5 Jan 2026 10:00:00 EST", utc(2026, 1, 5, 15, 0, 0)},
        {"05 Jan 2026 10:00:00 +0000", utc(2026, 1, 5, 10, 0, 0)},
        {"Mon, 05 Jan 2026 10:00 +0000", utc(2026, 1, 5, 10, 0, 0)},
        {" 2026-01-05T10:00:00Z\n", utc(2026, 1, 5, 10, 0, 0)},
        {"2026-01-05T10:00:00+02:00", utc(2026, 1, 5, 8, 0, 0)},
        {"2026-01-05T10:00:00.123+02:00", utc(2026, 1, 5, 8, 0, 0, 123)},
        {"2026-07-05 10:00:00", utc(2026, 7, 5, 14, 0, 0)}, // New York summer time
        {"Tue, 05 Jan 2026 10:00:00 +0100", utc(2026, 1, 5, 9, 0, 0)}, // the weekday is not checked
        {"mon, 05 jan 2026 10:00:00 +0100", utc(2026, 1, 5, 9, 0, 0)},
        {"Mon, 5 Jan 2026 10:00:00 GMT", utc(2026, 1, 5, 10, 0, 0)},
        {"Mon, 31 Feb 2026 10:00:00 +0100", std::nullopt},
        {"Mon, 05 Jan 2026 24:00:00 +0100", std::nullopt},
        {"Mon, 05 Jan 2026 10:00:00 +2500", std::nullopt},
        {"Mon, 05 Jan 2026 10:00:00 +0100 and more text to make it far longer than any date", std::nullopt},
        {"Mon, 05 Jan", std::nullopt},
        {"2026-01-05", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedParser::date(QString::fromUtf8(c.text)), c.when) << c.text;
}

TEST(FeedParser, TheJsonFormLeavesMissingValuesOut)
{
    const ParsedFeed feed = parsed("<rss><channel><title>T</title><item><title>bare</title></item>"
                                   "<item><title>full</title><link>https://x/1</link><pubDate>Mon, 05 Jan 2026 10:00:00 +0100</pubDate>"
                                   "<description>s</description><enclosure url=\"https://x/1.png\"/></item></channel></rss>");
    // ordered_json keeps keys in the order they were inserted, which makes comparing the dumped
    // text reliable. The bare item has no null entries: its missing keys are simply absent, and
    // the source is there because it comes from the feed's title.
    const nlohmann::ordered_json json = feed.asJSONObject();
    EXPECT_EQ(json.dump(), R"({"title":"T","count":2,"items":[{"title":"bare","source":"T"},)"
                           R"({"title":"full","source":"T","link":"https://x/1","date":"2026-01-05T09:00:00Z","summary":"s","image":"https://x/1.png"}]})");
}
