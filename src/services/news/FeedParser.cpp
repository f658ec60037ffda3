#include "services/news/FeedParser.h"

#include "settings/Graphemes.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <array>
#include <memory>

namespace qv {

QString FeedItem::id() const
{
    return link.value_or(QString()) + QLatin1Char('|') + title;
}

nlohmann::ordered_json ParsedFeed::asJSONObject() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FeedItem& item : items) {
        nlohmann::ordered_json o;
        o["title"] = item.title.toStdString();
        o["source"] = item.source.toStdString();
        if (item.link)
            o["link"] = item.link->toStdString();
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

struct RawItem {
    QString title;
    std::optional<QString> link;
    QString date;
    QString summary;
    std::optional<QString> image;
};

const QHash<QString, QChar>& named()
{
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
    static const QRegularExpression ext(QStringLiteral("\\.(jpe?g|png|webp|gif)(\\?|$)"));
    return ext.match(url.toLower()).hasMatch();
}

// The events of one document, gathered as they come.
class Delegate {
public:
    QString feedTitle;
    QList<RawItem> items;
    bool sawFeed = false;

    void start(const QXmlStreamReader& reader)
    {
        const QString name = reader.qualifiedName().toString().toLower();
        stack.push_back(name);
        text.clear();
        if (name == QLatin1String("rss") || name == QLatin1String("feed") || name == QLatin1String("rdf:rdf") || name == QLatin1String("channel")) {
            sawFeed = true;
        } else if (name == QLatin1String("item") || name == QLatin1String("entry")) {
            current = RawItem();
        } else if (name == QLatin1String("link")) {
            if (current && !reader.attributes().isEmpty())
                link(reader.attributes());
        } else if (name == QLatin1String("enclosure") || name == QLatin1String("media:content") || name == QLatin1String("media:thumbnail")) {
            if (current && !reader.attributes().isEmpty())
                picture(name, reader.attributes());
        }
    }

    void characters(const QXmlStreamReader& reader) { text += reader.text(); }

    void end()
    {
        const QString name = stack.isEmpty() ? QString() : stack.last();
        const QString parent = stack.size() >= 2 ? stack[stack.size() - 2] : QString();
        const bool inEntry = parent == QLatin1String("item") || parent == QLatin1String("entry");
        if (current) {
            if (name == QLatin1String("title")) {
                if (inEntry)
                    current->title = text;
            } else if (name == QLatin1String("link")) {
                if (inEntry && !current->link && !text.trimmed().isEmpty())
                    current->link = text;
            } else if (name == QLatin1String("pubdate") || name == QLatin1String("published") || name == QLatin1String("updated")
                       || name == QLatin1String("dc:date")) {
                if (current->date.isEmpty())
                    current->date = text;
            } else if (name == QLatin1String("description") || name == QLatin1String("summary") || name == QLatin1String("content:encoded")
                       || name == QLatin1String("content")) {
                if (current->summary.isEmpty())
                    current->summary = text;
                if (!current->image)
                    current->image = firstImage(text);
            } else if (name == QLatin1String("item") || name == QLatin1String("entry")) {
                items.push_back(std::move(*current));
                current.reset();
            }
        } else if (name == QLatin1String("title") && (parent == QLatin1String("channel") || parent == QLatin1String("feed"))) {
            if (feedTitle.isEmpty())
                feedTitle = text;
        }
        if (!stack.isEmpty())
            stack.pop_back();
        text.clear();
    }

private:
    void link(const QXmlStreamAttributes& attributes)
    {
        if (!attributes.hasAttribute(QLatin1String("href")))
            return;
        const QString href = attributes.value(QLatin1String("href")).toString();
        const QString rel = attributes.hasAttribute(QLatin1String("rel")) ? attributes.value(QLatin1String("rel")).toString() : QStringLiteral("alternate");
        if (rel == QLatin1String("alternate") || !current->link)
            current->link = href;
        if (rel == QLatin1String("enclosure") && attributes.value(QLatin1String("type")).startsWith(QLatin1String("image")) && !current->image)
            current->image = href;
    }

    void picture(const QString& name, const QXmlStreamAttributes& attributes)
    {
        if (!attributes.hasAttribute(QLatin1String("url")))
            return;
        const QString url = attributes.value(QLatin1String("url")).toString();
        QString kind;
        if (attributes.hasAttribute(QLatin1String("type")))
            kind = attributes.value(QLatin1String("type")).toString();
        else if (attributes.hasAttribute(QLatin1String("medium")))
            kind = attributes.value(QLatin1String("medium")).toString();
        const bool taken = kind.startsWith(QLatin1String("image")) || name == QLatin1String("media:thumbnail") || looksLikePicture(url);
        if (taken && !current->image)
            current->image = url;
    }

    std::optional<RawItem> current;
    QString text;
    QStringList stack;
};

// The fixed readers, one set per thread: an ICU formatter is not safe to
// share while it parses.
struct DateReaders {
    std::array<std::unique_ptr<icu::SimpleDateFormat>, 8> zoned;

    DateReaders()
    {
        static const char16_t* const patterns[] = {
            u"EEE, dd MMM yyyy HH:mm:ss Z", u"EEE, d MMM yyyy HH:mm:ss Z", u"EEE, dd MMM yyyy HH:mm:ss zzz",
            u"EEE, d MMM yyyy HH:mm:ss zzz", u"dd MMM yyyy HH:mm:ss Z",    u"EEE, dd MMM yyyy HH:mm Z",
            u"yyyy-MM-dd'T'HH:mm:ssZZZZZ",  u"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ",
        };
        const icu::Locale posix("en_US_POSIX");
        for (size_t i = 0; i < zoned.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(patterns[i]), posix, status);
            if (U_FAILURE(status))
                continue;
            f->setLenient(false);
            f->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
            zoned[i] = std::move(f);
        }
    }
};

std::optional<QDateTime> readZoned(const QString& text)
{
    thread_local DateReaders readers;
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    for (const auto& f : readers.zoned) {
        if (!f)
            continue;
        icu::ParsePosition position(0);
        const UDate when = f->parse(u, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != u.length())
            continue;
        return QDateTime::fromMSecsSinceEpoch(qint64(when), QTimeZone::utc());
    }
    return std::nullopt;
}

} // namespace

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
            out += c;
            continue;
        }
        const qsizetype window = std::min<qsizetype>(12, n - i);
        const qsizetype semi = QStringView(text).mid(i, window).indexOf(QLatin1Char(';'));
        if (semi < 0) {
            out += c;
            continue;
        }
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
            i += semi;
        } else {
            out += c;
        }
    }
    return out;
}

QString clean(const QString& text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString s = text;
    if (s.contains(QLatin1Char('<')))
        s.replace(tags, QStringLiteral(" "));
    if (s.contains(QLatin1Char('&')))
        s = decodeEntities(s);
    s.replace(spaces, QStringLiteral(" "));
    return s.trimmed();
}

std::optional<QDateTime> date(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression internet(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (internet.match(text).hasMatch()) {
        const QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d.toUTC();
    }
    if (auto d = readZoned(text))
        return d;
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
    const auto match = declared.match(QString::fromLatin1(bytes.left(256)));
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).toLower();
    return name != QLatin1String("utf-8") && name != QLatin1String("utf8");
}

std::optional<ParsedFeed> parse(const QByteArray& bytes)
{
    Delegate delegate;
    QXmlStreamReader reader;
    if (!QUtf8StringView(bytes).isValidUtf8() && !bytes.startsWith("\xff\xfe") && !bytes.startsWith("\xfe\xff") && !declaresOtherEncoding(bytes))
        reader.addData(QString::fromUtf8(bytes));
    else
        reader.addData(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            delegate.start(reader);
            break;
        case QXmlStreamReader::EndElement:
            delegate.end();
            break;
        case QXmlStreamReader::Characters:
            delegate.characters(reader);
            break;
        default:
            break;
        }
    }
    if (!delegate.sawFeed)
        return std::nullopt;
    ParsedFeed feed;
    feed.title = clean(delegate.feedTitle);
    feed.items.reserve(delegate.items.size());
    for (const RawItem& raw : delegate.items) {
        FeedItem item;
        item.title = clean(raw.title);
        if (item.title.isEmpty())
            continue;
        const QString summary = clean(raw.summary);
        if (!summary.isEmpty())
            item.summary = Graphemes::atMost(summary, summaryGraphemes).text;
        const QString link = raw.link.value_or(QString()).trimmed();
        if (!link.isEmpty())
            item.link = link;
        item.date = date(raw.date);
        item.image = raw.image;
        item.source = feed.title;
        feed.items.push_back(std::move(item));
    }
    return feed;
}

} // namespace FeedParser
} // namespace qv
