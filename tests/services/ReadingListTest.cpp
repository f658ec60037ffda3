/*
 * Checks a reading list that lives as a JSON string in a widget's settings. ReadingLink::make() is
 * the gate: typed text, stored elements and dropped data become links only in its normal form, and
 * that form is what duplicates are compared by. append() and finish() change the stored string,
 * links() and isReadable() read it, and droppedItems() followed by droppedLinks() turns a drop
 * into a batch for append().
 */
#include "services/readinglist/ReadingList.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Stores the text as it is, so a test can set up values that append() would not write itself. The
// id is random, so instances are compared with a copy of themselves and not with a second one made
// here.
WidgetInstance withQueue(const QString& stored)
{
    WidgetInstance i;
    i.id = QUuid::createUuid();
    i.kind = QStringLiteral("readinglist");
    i.settings = WidgetSettings{{ReadingList::key, stored}};
    return i;
}

// Dereferences the result of make() unchecked, so each address passed in has to be a valid one.
QList<ReadingLink> linksOf(std::initializer_list<const char*> addresses)
{
    QList<ReadingLink> out;
    for (const char* a : addresses)
        out << *ReadingLink::make(QString::fromLatin1(a));
    return out;
}

} // namespace

TEST(ReadingLink, OnlyOneHttpAddressBecomesALinkInItsNormalForm)
{
    struct Case {
        QString text;
        std::optional<QString> address;
    };
    // The prefix is 20 characters long, which makes the address exactly 8192, the longest one
    // accepted.
    const QString longPath = QStringLiteral("https://example.org/") + QString(8192 - 20, QLatin1Char('a'));
    // The scheme and host are lowercased while the path keeps its case. A port is dropped only
    // where it is the default of its own scheme, so 443 stays with http. User information is
    // refused even when it is empty, and so are escaped control characters such as %0A and %00.
    const Case cases[] = {
        {QStringLiteral("example.org"), QStringLiteral("https://example.org/")},
        {QStringLiteral("  example.org/Path?q=1#Top \n"), QStringLiteral("https://example.org/Path?q=1#Top")},
        {QStringLiteral("localhost"), std::nullopt},                     // a bare word is not a site
        {QStringLiteral("http://localhost:8080/x"), QStringLiteral("http://localhost:8080/x")},
        {QStringLiteral("HTTPS://EXAMPLE.Org/CaseKept"), QStringLiteral("https://example.org/CaseKept")},
        {QStringLiteral("https://example.org:443/a"), QStringLiteral("https://example.org/a")},
        {QStringLiteral("http://example.org:80/a"), QStringLiteral("http://example.org/a")},
        {QStringLiteral("http://example.org:443/a"), QStringLiteral("http://example.org:443/a")},
        {QStringLiteral("https://user:pw@example.org/"), std::nullopt},
        {QStringLiteral("https://@example.org/"), std::nullopt},
        {QStringLiteral("javascript:alert(1)"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QStringLiteral("data:text/html,<b>x</b>"), std::nullopt},
        {QStringLiteral("ftp://example.org/file"), std::nullopt},
        {QStringLiteral("mailto:someone@example.org"), std::nullopt},
        {QStringLiteral("https://example.org/a b"), std::nullopt},
        {QStringLiteral("read this: example.org"), std::nullopt},
        {QStringLiteral("https://example.org/%0Aheader"), std::nullopt},
        {QStringLiteral("https://example.org/%00"), std::nullopt},
        {QStringLiteral("https://example.org/%zz"), std::nullopt},       // not an escape RFC 3986 allows
        {QStringLiteral("https://example.org/%C3%A9t%C3%A9"), QStringLiteral("https://example.org/%C3%A9t%C3%A9")},
        {QStringLiteral("example.org/?next=http://other.example"), std::nullopt}, // "://" in the query: no scheme added
        {QStringLiteral("https://example.org/?next=http://other.example"),
         QStringLiteral("https://example.org/?next=http://other.example")},
        {QStringLiteral("bücher.example/seite"), QStringLiteral("https://xn--bcher-kva.example/seite")},
        {longPath, longPath},
        {longPath + QStringLiteral("a"), std::nullopt},                  // 8193 bytes
        {QString(), std::nullopt},
        {QStringLiteral(" \t\n"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto link = ReadingLink::make(c.text);
        EXPECT_EQ(link ? std::optional<QString>(link->address) : std::nullopt, c.address) << c.text.left(80).toStdString();
    }
}

TEST(ReadingLink, TitlesAreCleanedAndDisplayTitlesFallBackToThePath)
{
    const QString text = QStringLiteral("example.org/a");
    // Runs of white space become one space and the ends are trimmed. A title that is then empty,
    // or that only repeats the typed text, counts as none, and a long one is cut at 240
    // characters.
    EXPECT_EQ(ReadingLink::make(text, QStringLiteral("  Slow\tbread\n baking  "))->suggestedTitle, QStringLiteral("Slow bread baking"));
    EXPECT_EQ(ReadingLink::make(text, QStringLiteral(" \n\t "))->suggestedTitle, std::nullopt);
    EXPECT_EQ(ReadingLink::make(text, text)->suggestedTitle, std::nullopt);
    EXPECT_EQ(ReadingLink::make(text, QString(300, QLatin1Char('t')))->suggestedTitle, QString(240, QLatin1Char('t')));
    // Markup in a title is kept letter for letter, neither stripped nor escaped.
    EXPECT_EQ(ReadingLink::make(text, QStringLiteral("<b>x</b>"))->title(), QStringLiteral("<b>x</b>"));

    struct Case {
        const char* address;
        QString title;
        QString host;
    };
    // Without a suggested title, the last path segment that is not empty is used, with percent
    // escapes decoded and - and _ turned into spaces. With no path the host stands in, in its
    // ASCII form.
    const Case cases[] = {
        {"https://example.org/notes/slow-bread_baking", QStringLiteral("slow bread baking"), QStringLiteral("example.org")},
        {"https://example.org/notes/slow-bread/", QStringLiteral("slow bread"), QStringLiteral("example.org")},
        {"https://example.org/", QStringLiteral("example.org"), QStringLiteral("example.org")},
        {"https://example.org/caf%C3%A9", QString::fromUtf8("café"), QStringLiteral("example.org")},
        {"bücher.example", QStringLiteral("xn--bcher-kva.example"), QStringLiteral("xn--bcher-kva.example")},
    };
    for (const Case& c : cases) {
        const ReadingLink link = *ReadingLink::make(QString::fromUtf8(c.address));
        EXPECT_EQ(link.title(), c.title) << c.address;
        EXPECT_EQ(link.host(), c.host) << c.address;
    }
}

TEST(ReadingList, TheQueueIsStoredAsCompactJsonAndAnEmptyOneRemovesTheKey)
{
    WidgetInstance i;
    // The instance starts without the key; the first append creates it.
    EXPECT_EQ(ReadingList::append({*ReadingLink::make(QStringLiteral("example.org/a"), QStringLiteral("A"))}, i), ReadingList::Result::added);
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/b"}), i), ReadingList::Result::added);
    // A link without a title has no suggestedTitle member at all, not an empty or null one.
    EXPECT_EQ(i.setting(ReadingList::key),
              QStringLiteral(R"([{"address":"https://example.org/a","suggestedTitle":"A"},{"address":"https://example.org/b"}])"));
    // Links are matched by address alone, so a different title still finishes the stored link.
    ReadingList::finish(*ReadingLink::make(QStringLiteral("https://example.org/a"), QStringLiteral("another title")), i);
    EXPECT_EQ(i.setting(ReadingList::key), QStringLiteral(R"([{"address":"https://example.org/b"}])"));
    ReadingList::finish(linksOf({"example.org/b"}).first(), i);
    // The settings object itself stays; only the key goes.
    ASSERT_TRUE(i.settings);
    EXPECT_FALSE(i.settings->contains(ReadingList::key));
}

TEST(ReadingList, ABatchIsAddedWholeOrNotAtAll)
{
    // 249 links leave room for exactly one more. Two new ones would make 251, so the batch is
    // refused and not even the first is taken.
    QList<ReadingLink> many;
    for (int n = 0; n < 249; ++n)
        many << *ReadingLink::make(QStringLiteral("https://example.org/%1").arg(n));
    WidgetInstance i;
    ASSERT_EQ(ReadingList::append(many, i), ReadingList::Result::added);
    const WidgetInstance before = i;
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/new1", "example.org/new2"}), i), ReadingList::Result::full);
    EXPECT_EQ(i, before);
    EXPECT_EQ(ReadingList::message(ReadingList::Result::full), QStringLiteral("List full · up to 250 links"));
    // Both addresses are in the list already, so nothing is left to add and the answer is
    // duplicate; an empty batch is invalid instead.
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/0", "example.org/1"}), i), ReadingList::Result::duplicate);
    EXPECT_EQ(ReadingList::append({}, i), ReadingList::Result::invalid);
    EXPECT_EQ(i, before);
    // The same new address twice in one batch counts once.
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/new1", "example.org/new1", "example.org/0"}), i), ReadingList::Result::added);
    EXPECT_EQ(ReadingList::links(&i).size(), 250);
    EXPECT_EQ(ReadingList::links(&i).last().address, QStringLiteral("https://example.org/new1"));
}

TEST(ReadingList, FinishingAnUnknownLinkLeavesTheInstanceAsItWas)
{
    // Written in another member order, with an extra member: read, not rewritten.
    WidgetInstance i = withQueue(QStringLiteral(R"([ {"note": 1, "address": "https://example.org/a"} ])"));
    // Any rewrite would show here, since the compact form has other spacing and would lose the
    // note member.
    const WidgetInstance before = i;
    ReadingList::finish(linksOf({"example.org/zzz"}).first(), i);
    EXPECT_EQ(i, before);
}

TEST(ReadingList, ADamagedElementCostsOnlyItselfAndAValueThatIsNoListIsNeverWrittenOver)
{
    const WidgetInstance damaged = withQueue(QString::fromUtf8(
        R"j([{"address":"https://example.org/a"},{"title":"no address"},7,{"address":"javascript:alert(1)"},)j"
        R"j({"address":"example.org/a"},{"address":"https://example.org/b","suggestedTitle":5}])j"));
    // Of the six elements, the one without an address, the number and the javascript address are
    // skipped. The fifth has the same normal form as the first and is dropped as a duplicate. The
    // last keeps its link and loses only the title that is not a string.
    EXPECT_EQ(ReadingList::links(&damaged), linksOf({"example.org/a", "example.org/b"}));
    // Reading leaves the damaged string alone; the next successful append writes the list anew,
    // without the elements that were skipped.
    WidgetInstance cleaned = damaged;
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/c"}), cleaned), ReadingList::Result::added);
    EXPECT_EQ(cleaned.setting(ReadingList::key),
              QStringLiteral(R"([{"address":"https://example.org/a"},{"address":"https://example.org/b"},{"address":"https://example.org/c"}])"));

    // Broken JSON and JSON objects are both no list. append() refuses them and leaves the string
    // untouched, so data it cannot read is not lost.
    for (const QString& stored : {QStringLiteral("not json"), QStringLiteral("{}"), QStringLiteral(R"({"address":"https://example.org/"})")}) {
        WidgetInstance i = withQueue(stored);
        EXPECT_TRUE(ReadingList::links(&i).isEmpty());
        EXPECT_FALSE(ReadingList::isReadable(&i));
        EXPECT_EQ(ReadingList::append(linksOf({"example.org/c"}), i), ReadingList::Result::unreadable) << stored.toStdString();
        EXPECT_EQ(i.setting(ReadingList::key), stored);
    }
    // An array without a single link in it is still a list: it reads as empty, and append() may
    // replace its contents.
    WidgetInstance numbers = withQueue(QStringLiteral("[1,2]"));
    EXPECT_TRUE(ReadingList::isReadable(&numbers));
    EXPECT_EQ(ReadingList::append(linksOf({"example.org/c"}), numbers), ReadingList::Result::added);
    EXPECT_EQ(ReadingList::links(&numbers), linksOf({"example.org/c"}));
}

TEST(ReadingList, DropsGiveOneLinkPerAddressAndNoneForFiles)
{
    QMimeData uris;
    uris.setUrls({QUrl(QStringLiteral("https://example.org/a")), QUrl(QStringLiteral("file:///etc/passwd")),
                  QUrl(QStringLiteral("http://example.org/b"))});
    // The file address is left out without spoiling the rest of the drop, and the order is kept.
    EXPECT_EQ(ReadingList::droppedLinks(ReadingList::droppedItems(uris)), linksOf({"example.org/a", "http://example.org/b"}));

    // A browser's link: its address and the page's title, in UTF-16.
    QMimeData moz;
    const QString pair = QStringLiteral("https://example.org/page\nThe <b>page</b>");
    // The size is given in bytes, two for each UTF-16 unit.
    moz.setData(QStringLiteral("text/x-moz-url"), QByteArray(reinterpret_cast<const char*>(pair.utf16()), pair.size() * 2));
    const QList<ReadingLink> titled = ReadingList::droppedLinks(ReadingList::droppedItems(moz));
    ASSERT_EQ(titled.size(), 1);
    EXPECT_EQ(titled.first().suggestedTitle, QStringLiteral("The <b>page</b>"));

    QMimeData text;
    text.setText(QStringLiteral("see example.org/one\r\nexample.org/two\u2028javascript:alert(1)\u0085example.net\r\rfile:///etc/passwd"));
    // Lines end at CR LF, CR, U+2028 and U+0085 alike, and each line has to be an address as a
    // whole. The first one has a word before its address and gives no link.
    EXPECT_EQ(ReadingList::droppedLinks(ReadingList::droppedItems(text)), linksOf({"example.org/two", "example.net"}));

    QMimeData file;
    file.setUrls({QUrl(QStringLiteral("file:///home/someone/notes.txt"))});
    file.setText(QStringLiteral("example.org/from-the-file-name"));
    // The text is not used as a fallback when the drop carries file addresses, or a file name
    // could end up as a link.
    EXPECT_TRUE(ReadingList::droppedLinks(ReadingList::droppedItems(file)).isEmpty());
}

TEST(ReadingList, AHugeDroppedTextIsReadOnlyUpToItsCaps)
{
    // 20 MB of addresses: read up to 1 Mi characters and 10,000 lines, in bounded time.
    QString huge;
    huge.reserve(20 << 20);
    // Stops at 20 Mi characters, about twenty times what is read.
    for (int n = 0; huge.size() < (20 << 20); ++n)
        huge += QStringLiteral("https://example.org/page-%1\n").arg(n);
    ReadingList::DroppedItem item;
    item.text = huge;
    QElapsedTimer timer;
    timer.start();
    const QList<ReadingLink> links = ReadingList::droppedLinks({item});
    // The line cap is reached first: 10,000 lines of at most 30 characters are under 300,000
    // characters, well below 1 Mi.
    EXPECT_EQ(links.size(), ReadingList::maxDropLines);
    EXPECT_LT(timer.elapsed(), 5000);
    WidgetInstance i;
    // The drop caps are far above the 250 links of a list, so such a batch is refused whole by
    // append().
    EXPECT_EQ(ReadingList::append(links, i), ReadingList::Result::full);

    // One line longer than the cap: nothing is read of it.
    item.text = QStringLiteral("example.org/") + QString(ReadingList::maxDropText, QLatin1Char('x'));
    // The line is 12 characters over the cap. It is dropped and not cut, since a shortened address
    // would be a different link.
    EXPECT_TRUE(ReadingList::droppedLinks({item}).isEmpty());
    // This is what a drop without any link leads to: an empty batch, reported as invalid.
    EXPECT_EQ(ReadingList::append({}, i), ReadingList::Result::invalid);
}
