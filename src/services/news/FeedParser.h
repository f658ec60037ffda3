#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// One entry of a news feed, its texts plain and on one line.
struct FeedItem {
    QString title;                 // never empty
    std::optional<QString> link;   // trimmed, never empty
    std::optional<QDateTime> date;
    std::optional<QString> summary; // at most 400 user-perceived characters
    std::optional<QString> image;  // a picture address as the document wrote it
    QString source;                // the feed's title, possibly empty

    // The link (empty without one), "|", the title.
    QString id() const;
    bool operator==(const FeedItem&) const = default;
};

struct ParsedFeed {
    QString title;
    QList<FeedItem> items; // document order

    // {"title", "count", "items": [{"title", "source", "link"?, "date"?, "summary"?, "image"?}]}
    nlohmann::ordered_json asJSONObject() const;
    bool operator==(const ParsedFeed&) const = default;
};

// RSS 2.0, RSS 1.0 (RDF) and Atom documents into plain items. Pure: any
// thread, any number at once. Bounded before anything is laid out: a
// document whose DTD declares an entity other than the five of XML is no
// feed (one 94 KB title could otherwise expand to gigabytes), the text a
// document delivers is capped as a whole and per element, and every field
// has its cap below. At the reader's first error, or at the document cap,
// the items finished before it are kept.
namespace FeedParser {

// User-perceived characters of an item's and the feed's title.
inline constexpr int titleGraphemes = 512;
inline constexpr int summaryGraphemes = 400;
// A link or picture address longer than this is dropped, not cut: a cut
// address names another page.
inline constexpr int addressChars = 2048;
// A date text longer than this is no date.
inline constexpr int dateChars = 64;
// Character data kept of one element before cleaning (markup included).
inline constexpr int elementChars = 64 * 1024;
// Character data read from one document; past it the reading stops.
inline constexpr qsizetype documentChars = 4 * 1024 * 1024;

// None when the bytes are no feed (HTML, JSON, binary, XML without a feed
// root, a DTD declaring entities of its own).
std::optional<ParsedFeed> parse(const QByteArray& bytes);
// Whether the bytes are XML whose DTD declares entities of its own: such a
// document is read as nothing at all, not even as its text.
bool declaresEntities(const QByteArray& bytes);
// RFC 3339, RFC 822 with numeric or named zones, and a few common variants;
// a zone-less "yyyy-MM-dd HH:mm:ss" is read in the local time zone.
std::optional<QDateTime> date(const QString& text);
// Tags to spaces, entities decoded, white space folded, trimmed.
QString clean(const QString& text);
// Numeric and 27 common named references (nbsp as a plain space); others stay as written.
QString decodeEntities(const QString& text);

} // namespace FeedParser
} // namespace qv
