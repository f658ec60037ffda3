#include "services/news/FeedParser.h"
#include "support/ScopedZone.h"

#include <nlohmann/json.hpp>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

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
    const ParsedFeed rss = parsed(R"(<?xml version="1.0"?><rss version="2.0"><channel><title>Daily &amp; Co</title>
        <item><title>Tom &amp; Jerry</title><link> https://n.example/1 </link><pubDate>Mon, 05 Jan 2026 10:00:00 +0100</pubDate>
          <description><![CDATA[<p>Cat&nbsp;and   mouse</p>]]></description><enclosure url="https://n.example/1.jpg" type="image/jpeg"/></item>
        <item><title>  </title></item>
        <item><title>Second</title></item></channel></rss>)");
    EXPECT_EQ(rss.title, QStringLiteral("Daily & Co"));
    ASSERT_EQ(titles(rss), (QStringList{QStringLiteral("Tom & Jerry"), QStringLiteral("Second")}));
    const FeedItem& first = rss.items[0];
    EXPECT_EQ(first.link, QStringLiteral("https://n.example/1"));
    EXPECT_EQ(first.date, utc(2026, 1, 5, 9, 0, 0));
    EXPECT_EQ(first.summary, QStringLiteral("Cat and mouse"));
    EXPECT_EQ(first.image, QStringLiteral("https://n.example/1.jpg"));
    EXPECT_EQ(first.source, QStringLiteral("Daily & Co"));
    EXPECT_EQ(first.id(), QStringLiteral("https://n.example/1|Tom & Jerry"));

    const ParsedFeed rdf = parsed(R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/"
        xmlns:dc="http://purl.org/dc/elements/1.1/"><channel><title>RDF</title></channel>
        <item><title>One</title><link>https://r.example/1</link><dc:date>2026-01-05T10:00:00Z</dc:date></item>
        <item><title>Two</title></item></rdf:RDF>)");
    EXPECT_EQ(rdf.title, QStringLiteral("RDF"));
    EXPECT_EQ(titles(rdf), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(rdf.items[0].date, utc(2026, 1, 5, 10, 0, 0));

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
    EXPECT_FALSE(FeedParser::parse(QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)));
    EXPECT_FALSE(FeedParser::parse(""));
    const auto empty = FeedParser::parse("<rss><channel><title>Quiet</title></channel></rss>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.isEmpty());
}

TEST(FeedParser, ATruncatedOrBrokenDocumentKeepsTheItemsBeforeTheError)
{
    const QByteArray whole = "<rss><channel><item><title>One</title></item><item><title>Two</title></item><item><title>Thr";
    EXPECT_EQ(titles(*FeedParser::parse(whole)), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // An undeclared entity in plain text is an XML error: the parse stops there.
    const QByteArray undeclared = "<rss><channel><item><title>One</title></item><item><title>a&nbsp;b</title></item></channel></rss>";
    EXPECT_EQ(titles(*FeedParser::parse(undeclared)), QStringList{QStringLiteral("One")});
}

TEST(FeedParser, HostileDocumentsAreBounded)
{
    // An internal-entity bomb stops at the reader's expansion limit, an external entity is never read.
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c)
        bomb += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
    bomb += "]><rss><channel><item><title>ok</title></item><item><title>&k;</title></item></channel></rss>";
    const auto bombed = FeedParser::parse(bomb);
    ASSERT_TRUE(bombed);
    EXPECT_EQ(titles(*bombed), QStringList{QStringLiteral("ok")});

    const auto external = FeedParser::parse("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                            "<rss><channel><item><title>t&x;</title></item></channel></rss>");
    ASSERT_TRUE(external);
    for (const FeedItem& item : external->items)
        EXPECT_FALSE(item.title.contains(QLatin1String("root:")));

    QByteArray deep = "<rss><channel>";
    for (int i = 0; i < 10000; ++i)
        deep += "<x>";
    EXPECT_TRUE(FeedParser::parse(deep));

    QByteArray many = "<rss><channel>";
    for (int i = 0; i < 50000; ++i)
        many += "<item><title>t" + QByteArray::number(i) + "</title></item>";
    many += "</channel></rss>";
    EXPECT_EQ(FeedParser::parse(many)->items.size(), 50000);

    const QByteArray badUtf8 = "<rss><channel><item><title>ok</title></item><item><title><![CDATA[a\xff\xfe b]]></title></item></channel></rss>";
    const auto repaired = FeedParser::parse(badUtf8);
    ASSERT_TRUE(repaired);
    ASSERT_EQ(repaired->items.size(), 2);
    EXPECT_TRUE(repaired->items[1].title.startsWith(QStringLiteral("a\uFFFD"))) << repaired->items[1].title.toStdString();
}

TEST(FeedParser, TheFirstPictureWins)
{
    const ParsedFeed feed = parsed(R"(<rss xmlns:media="m" xmlns:content="c"><channel>
        <item><title>enclosure first</title><enclosure url="https://p/e.jpg" type="image/jpeg"/><media:content url="https://p/m.jpg" medium="image"/></item>
        <item><title>medium</title><media:content url="https://p/m.jpg" medium="image"/></item>
        <item><title>by extension</title><media:content url="https://p/X.PNG?w=300"/></item>
        <item><title>svg</title><media:content url="https://p/x.svg"/></item>
        <item><title>thumbnail</title><media:thumbnail url="https://p/t"/></item>
        <item><title>markup</title><description>no picture</description><content:encoded><![CDATA[<p><img class="a" src="https://p/i.webp"></p>]]></content:encoded></item>
        <item><title>only a picture</title><description><![CDATA[<img src="https://p/only.gif">]]></description></item>
        </channel></rss>)");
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedParser::clean(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // CDATA keeps escaped tags literal; a thousand-character summary is cut to 400.
    const ParsedFeed feed = parsed(("<rss><channel><item><title><![CDATA[&lt;b&gt;Hi&lt;/b&gt;]]></title><description>"
                                    + std::string(1000, 'x') + "</description></item></channel></rss>").c_str());
    EXPECT_EQ(feed.items[0].title, QStringLiteral("<b>Hi</b>"));
    EXPECT_EQ(feed.items[0].summary->size(), 400);
}

TEST(FeedParser, DatesTable)
{
    qv::test::ScopedZone zone("America/New_York");
    struct Case { const char* text; std::optional<QDateTime> when; };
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
    const nlohmann::ordered_json json = feed.asJSONObject();
    EXPECT_EQ(json.dump(), R"({"title":"T","count":2,"items":[{"title":"bare","source":"T"},)"
                           R"({"title":"full","source":"T","link":"https://x/1","date":"2026-01-05T09:00:00Z","summary":"s","image":"https://x/1.png"}]})");
}
