#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QString>
#include <optional>

class QMimeData;

namespace qv {

// One saved web page: its normalised address (its identity) and a cleaned title.
struct ReadingLink {
    QString address;
    std::optional<QString> suggestedTitle;

    // A link made from typed, pasted or dropped text; none unless the text is
    // one http or https address (a bare name with a dot gains "https://").
    static std::optional<ReadingLink> make(const QString& text, const std::optional<QString>& title = std::nullopt);

    // What a tile shows for the link: its title, else the last path segment
    // with dashes and underscores as spaces, else the host, else the address.
    QString title() const;
    // The host in its encoded form, else the whole address.
    QString host() const;

    friend bool operator==(const ReadingLink&, const ReadingLink&) = default;
};

// The reading queue of one instance, kept as compact JSON under
// "readingLinks"; the first link is the one to read next.
namespace ReadingList {

inline const QString key = QStringLiteral("readingLinks");
constexpr int maxLinks = 250;
constexpr int maxTitle = 240;            // user-perceived characters
constexpr int maxAddressBytes = 8192;    // UTF-8, after trimming
constexpr qsizetype maxDropText = 1 << 20; // UTF-16 units of a dropped text read
constexpr int maxDropLines = 10'000;

enum class Result {
    added,
    duplicate,  // every link was listed already
    full,       // the queue would pass 250
    invalid,    // no link given
    unreadable, // the stored value is no list: it is kept as it is
};
// The one-line message of a result; none for `added`.
std::optional<QString> message(Result result);

// The queue, cleaned: a damaged element is dropped alone, repeated addresses
// count once. Empty for no instance, no key or a value that is no JSON array.
QList<ReadingLink> links(const WidgetInstance* instance);
// Whether the stored value can be added to: absent, or a JSON array.
bool isReadable(const WidgetInstance* instance);
// Appends the new links of the batch, all or none.
Result append(const QList<ReadingLink>& batch, WidgetInstance& instance);
// Removes the link with that address; the instance stays untouched when none has it.
void finish(const ReadingLink& link, WidgetInstance& instance);
// The stored form of a queue.
QString encode(const QList<ReadingLink>& links);

// One dropped item as the drop offers it.
struct DroppedItem {
    std::optional<QString> name; // the page title a browser offers
    bool isFile = false;
    std::optional<QString> url;
    std::optional<QString> text;
};
// The items of a drop: links with titles (text/x-moz-url), else the listed
// addresses (text/uri-list, files marked), else the plain text.
QList<DroppedItem> droppedItems(const QMimeData& data);
// The links of the items in drop order: one for an address, one per valid
// line of a text (read up to maxDropText and maxDropLines), none for files.
QList<ReadingLink> droppedLinks(const QList<DroppedItem>& items);

} // namespace ReadingList
} // namespace qv
