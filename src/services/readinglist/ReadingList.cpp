/*
 * Turns typed, dropped and stored text into normalised web links and keeps them as a queue in a
 * widget instance's settings. Text from outside and stored JSON alike pass through
 * ReadingLink::make, so equal pages compare equal by address. links() reads the queue through a
 * cache per thread, while append() and finish() read it, change a copy and write the whole list
 * back with save(). A drop takes two steps: droppedItems() lists what it offers, then
 * droppedLinks() makes links of that.
 */
#include "services/readinglist/ReadingList.h"

#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace qv {

namespace readinglist {

bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// A percent-encoded line break or zero byte is as bad as a raw one.
bool decodesToControl(const QString& text)
{
    // Without a percent sign nothing is encoded, and the raw characters are checked by the caller.
    if (!text.contains(QLatin1Char('%')))
        return false;
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = toUtf16(bytes);
    // "%0A" decodes to a line feed and is refused further down; "%FF" is not valid UTF-8 and is
    // left alone here.
    if (toUtf16.hasError())
        return false; // not text: left to the address rules
    for (QChar c : decoded)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The authority as typed: from after "://" to the first "/", "?" or "#".
QString typedAuthority(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1String("://"));
    if (start < 0)
        return {};
    qsizetype end = text.size();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = text.indexOf(stop, start + 3);
        if (at >= 0)
            end = std::min(end, at);
    }
    return text.mid(start + 3, end - start - 3);
}

std::optional<QString> cleanTitle(const std::optional<QString>& title, const QString& madeFrom)
{
    if (!title)
        return std::nullopt;
    // Runs of white space, line breaks included, shrink to one space, and those at the ends
    // vanish.
    const QString joined = title->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // A title that merely repeats the text the link was made from is dropped, so title() falls
    // back to the path or host.
    if (joined.isEmpty() || joined == madeFrom)
        return std::nullopt;
    return Graphemes::prefix(joined, ReadingList::maxTitle);
}

struct Decoded {
    QList<ReadingLink> links;
    bool readable = true;
};

Decoded decode(const QString& text)
{
    Decoded out;
    const QByteArray bytes = text.toUtf8();
    // Parsing runs with exceptions off: broken JSON gives a discarded value, which is no array and
    // so ends as unreadable.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!json.is_array()) {
        out.readable = false;
        return out;
    }
    QSet<QString> seen;
    for (const auto& element : json) {
        // One damaged element costs only itself.
        if (!element.is_object())
            continue;
        const auto address = element.find("address");
        if (address == element.end() || !address->is_string())
            continue;
        std::optional<QString> title;
        if (const auto t = element.find("suggestedTitle"); t != element.end() && t->is_string())
            title = QString::fromStdString(t->get<std::string>());
        // Stored addresses go through the same rules as typed ones, so an edited or older value is
        // normalised before the duplicate check compares it.
        const auto link = ReadingLink::make(QString::fromStdString(address->get<std::string>()), title);
        if (!link || seen.contains(link->address))
            continue;
        seen.insert(link->address);
        out.links.append(*link);
    }
    return out;
}

// Drawn on every repaint of every reading list: the last text read is kept
// with what it gave, so the same stored text is decoded once.
const Decoded& decodedCached(const QString& text)
{
    // One cache per thread, so no lock is needed. The returned reference shows new contents once
    // the same thread decodes another text; callers copy what they keep.
    thread_local QString lastText;
    thread_local Decoded last;
    // Tells the first call from a later one: an empty stored text would otherwise match the empty
    // lastText and never be decoded.
    thread_local bool filled = false;
    if (!filled || text != lastText) {
        last = decode(text);
        lastText = text;
        filled = true;
    }
    return last;
}

void save(const QList<ReadingLink>& links, WidgetInstance& instance)
{
    // Starts from the settings already there, so the instance's other keys survive the write.
    WidgetSettings settings = instance.settings.value_or(WidgetSettings());
    // An emptied queue removes its key, and an absent key reads as an empty list that can be added
    // to.
    if (links.isEmpty())
        settings.remove(ReadingList::key);
    else
        settings.insert(ReadingList::key, ReadingList::encode(links));
    instance.settings = std::move(settings);
}

} // namespace readinglist

std::optional<ReadingLink> ReadingLink::make(const QString& text, const std::optional<QString>& title)
{
    using namespace readinglist;
    const QString trimmed = text.trimmed();
    // The limit counts UTF-8 bytes, not characters: an "é" uses two of them.
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > ReadingList::maxAddressBytes)
        return std::nullopt;
    // The ends are trimmed by now, so a blank found here lies inside the text, as in "two words",
    // and the text is no single address.
    for (QChar c : trimmed)
        if (isBlankOrControl(c))
            return std::nullopt;
    if (decodesToControl(trimmed))
        return std::nullopt;
    const bool schemeAdded = !trimmed.contains(QLatin1String("://"));
    const QString candidate = schemeAdded ? QStringLiteral("https://") + trimmed : trimmed;
    QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || (schemeAdded && !host.contains(QLatin1Char('.'))))
        return std::nullopt;
    if (!url.userInfo().isEmpty() || typedAuthority(candidate).contains(QLatin1Char('@')))
        return std::nullopt;
    url.setScheme(scheme);
    url.setHost(host);
    if ((scheme == QLatin1String("https") && url.port() == 443) || (scheme == QLatin1String("http") && url.port() == 80))
        url.setPort(-1);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    // Checked again, since the setters above may have changed the address.
    if (!url.isValid())
        return std::nullopt;
    ReadingLink link;
    link.address = url.toString(QUrl::FullyEncoded);
    if (link.address.isEmpty())
        return std::nullopt;
    link.suggestedTitle = cleanTitle(title, text);
    return link;
}

QString ReadingLink::title() const
{
    if (suggestedTitle)
        return *suggestedTitle;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        QString path = url.path(QUrl::FullyEncoded);
        // Without this, "/a/my-post/" would give an empty last segment instead of "my-post".
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        // The path is split while still encoded, so an encoded slash does not divide a segment:
        // "/x/a%2Fb" shows "a/b", not "b".
        const QString last = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        if (!last.isEmpty() && last != QLatin1String("/")) {
            QString shown = last;
            shown.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
            return shown;
        }
        if (!url.host().isEmpty())
            return url.host(QUrl::FullyEncoded);
    }
    return address;
}

QString ReadingLink::host() const
{
    const QUrl url(address, QUrl::StrictMode);
    const QString h = url.isValid() ? url.host(QUrl::FullyEncoded) : QString();
    return h.isEmpty() ? address : h;
}

namespace ReadingList {

std::optional<QString> message(Result result)
{
    switch (result) {
    case Result::added:
        return std::nullopt;
    case Result::duplicate:
        return L(QStringLiteral("reading.duplicate"), QStringLiteral("Already in your list"));
    case Result::full:
        return L(QStringLiteral("reading.full"), QStringLiteral("List full · up to %d links"), maxLinks);
    case Result::invalid:
        return L(QStringLiteral("reading.invalid"), QStringLiteral("Enter a web address"));
    case Result::unreadable:
        return L(QStringLiteral("reading.unreadable"), QStringLiteral("The saved links can't be read; nothing was added"));
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

QList<ReadingLink> links(const WidgetInstance* instance)
{
    const std::optional<QString> stored = instance ? instance->setting(key) : std::nullopt;
    if (!stored)
        return {};
    return readinglist::decodedCached(*stored).links;
}

bool isReadable(const WidgetInstance* instance)
{
    const std::optional<QString> stored = instance ? instance->setting(key) : std::nullopt;
    // Nothing stored counts as readable, so the first link can be added to a new instance.
    return !stored || readinglist::decodedCached(*stored).readable;
}

Result append(const QList<ReadingLink>& batch, WidgetInstance& instance)
{
    if (batch.isEmpty())
        return Result::invalid;
    // A value that is no list is the user's own text: never written over.
    if (!isReadable(&instance))
        return Result::unreadable;
    QList<ReadingLink> queue = links(&instance);
    QSet<QString> known;
    for (const ReadingLink& l : queue)
        known.insert(l.address);
    QList<ReadingLink> kept;
    for (const ReadingLink& l : batch) {
        if (known.contains(l.address))
            continue;
        // Each accepted address joins the known ones at once, so a link that stands twice in the
        // batch is added once.
        known.insert(l.address);
        kept.append(l);
    }
    if (kept.isEmpty())
        return Result::duplicate;
    // Duplicates are gone before the count. With 249 links stored, two new ones give full and
    // neither is stored; with 250 stored, a known link gives duplicate, not full.
    if (queue.size() + kept.size() > maxLinks)
        return Result::full;
    queue.append(kept);
    readinglist::save(queue, instance);
    return Result::added;
}

void finish(const ReadingLink& link, WidgetInstance& instance)
{
    QList<ReadingLink> queue = links(&instance);
    // Returning when nothing was removed also protects an unreadable value: it lists as empty, and
    // saving that empty queue would delete the user's text.
    if (queue.removeIf([&](const ReadingLink& l) { return l.address == link.address; }) == 0)
        return;
    readinglist::save(queue, instance);
}

QString encode(const QList<ReadingLink>& links)
{
    // The ordered type keeps keys in the order of insertion, so the same queue gives the same
    // text, address before title.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const ReadingLink& l : links) {
        nlohmann::ordered_json o;
        o["address"] = l.address.toStdString();
        if (l.suggestedTitle)
            o["suggestedTitle"] = l.suggestedTitle->toStdString();
        array.push_back(std::move(o));
    }
    return QString::fromStdString(array.dump());
}

QList<DroppedItem> droppedItems(const QMimeData& data)
{
    QList<DroppedItem> items;
    const QString moz = QStringLiteral("text/x-moz-url");
    if (data.hasFormat(moz)) {
        // Lines of address and title, in UTF-16.
        const QByteArray raw = data.data(moz).left(maxDropText * 2);
        // Two bytes make one UTF-16 unit; the division drops an odd last byte.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
        text.remove(QChar(0));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); i += 2) {
            const QString address = lines.at(i).trimmed();
            if (address.isEmpty())
                continue;
            DroppedItem item;
            item.url = address;
            if (i + 1 < lines.size() && !lines.at(i + 1).trimmed().isEmpty())
                item.name = lines.at(i + 1).trimmed();
            item.isFile = QUrl(address).isLocalFile();
            items.append(item);
            if (items.size() > maxDropLines)
                break;
        }
        // If this format held no address, the plainer formats below get their turn.
        if (!items.isEmpty())
            return items;
    }
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            DroppedItem item;
            item.isFile = url.isLocalFile() || url.scheme() == QLatin1String("file");
            item.url = url.toString(QUrl::FullyEncoded);
            items.append(item);
            if (items.size() > maxDropLines)
                break;
        }
        return items;
    }
    if (data.hasText()) {
        DroppedItem item;
        item.text = data.text();
        items.append(item);
    }
    return items;
}

QList<ReadingLink> droppedLinks(const QList<DroppedItem>& items)
{
    QList<ReadingLink> out;
    // Counted over all items together, so many small texts share one cap; empty lines are not
    // counted.
    int lines = 0;
    for (const DroppedItem& item : items) {
        if (item.isFile)
            continue;
        if (item.url) {
            // An address that makes no link does not end the item: its text, if it has one, is
            // tried next.
            if (const auto link = ReadingLink::make(*item.url, item.name)) {
                out.append(*link);
                continue;
            }
        }
        if (!item.text)
            continue;
        // Read up to the caps: a huge drop can give no more than a full list anyway.
        QStringView text(*item.text);
        if (text.size() > maxDropText) {
            text = text.first(maxDropText);
            // The line cut in two is not read.
            const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
            // A cut inside "example.org" could leave "example.o", which would pass as an address.
            // So reading ends at the last line break, and a single overlong line gives nothing.
            text = lastBreak >= 0 ? text.first(lastBreak) : QStringView();
        }
        static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
        for (const QStringView line : text.split(breaks, Qt::SkipEmptyParts)) {
            if (++lines > maxDropLines)
                return out;
            if (const auto link = ReadingLink::make(line.toString()))
                out.append(*link);
        }
    }
    return out;
}

} // namespace ReadingList
} // namespace qv
