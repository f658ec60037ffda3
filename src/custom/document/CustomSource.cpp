/*
 * Checks, cleans and identifies the data sources of a widget. An address goes through resolve,
 * which trims it, fills its placeholders, parses it strictly and then applies the rules for scheme
 * and host; issues and reachOf both read that one result. sanitized gives the form to keep, while
 * renderedHeaders builds the headers for one request and tests them again. A source with a file is
 * a file source throughout: its address and headers are ignored or cleared. json is kept as an
 * absent format, which the comparison and the cache key rely on.
 */
#include "CustomSource.h"

#include "CustomFileSource.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "services/network/WebAddress.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <algorithm>

namespace qv {

// These strings are also what customFormatFromRaw accepts and what cacheKey appends, so changing
// one changes all three.
QString rawValue(CustomFormat format)
{
    switch (format) {
    case CustomFormat::json:
        return QStringLiteral("json");
    case CustomFormat::rss:
        return QStringLiteral("rss");
    case CustomFormat::text:
        return QStringLiteral("text");
    case CustomFormat::csv:
        return QStringLiteral("csv");
    }
    return {};
}

std::optional<CustomFormat> customFormatFromRaw(const QString& raw)
{
    // Compares against rawValue so that both directions agree. The match is case-sensitive, and a
    // new format has to be added to this list or its string is not recognised.
    for (CustomFormat f : {CustomFormat::json, CustomFormat::rss, CustomFormat::text, CustomFormat::csv})
        if (raw == rawValue(f))
            return f;
    return std::nullopt;
}

QString title(CustomFormat format)
{
    switch (format) {
    case CustomFormat::json:
        return QStringLiteral("JSON");
    case CustomFormat::rss:
        return L(QStringLiteral("custom.format.rss"), QStringLiteral("News feed (RSS, Atom)"));
    case CustomFormat::text:
        return L(QStringLiteral("custom.format.text"), QStringLiteral("Plain text"));
    case CustomFormat::csv:
        return QStringLiteral("CSV");
    }
    return {};
}

const QByteArray& CustomSource::choiceCharacters()
{
    static const QByteArray set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~");
    return set;
}

CustomSource::CustomSource(QString url, qint64 refreshSeconds, std::optional<QMap<QString, QString>> headers,
                           std::optional<QString> name, std::optional<CustomFormat> format, std::optional<QString> file)
    : url(std::move(url)), file(std::move(file)), refreshSeconds(refreshSeconds), headers(std::move(headers)),
      name(std::move(name))
{
    if (format != CustomFormat::json)
        this->format = format;
    // Reads the member, because the parameter of the same name has already been moved from.
    if (this->file) {
        this->url.clear();
        this->headers.reset();
    }
}

CustomSource CustomSource::fromFile(const QString& path, std::optional<CustomFormat> format,
                                    std::optional<QString> name)
{
    return CustomSource(QString(), defaultRefresh, std::nullopt, std::move(name), format, path);
}

double CustomSource::interval() const
{
    // Clamped on reading too, since the field can be set directly: 5 gives 60 and 100000 gives
    // 86400.
    return double(std::clamp(refreshSeconds, minimumRefresh, maximumRefresh));
}

// Name and refresh interval are not part of the key, so sources that differ only there share one.
// A web key is the address, then "~csv" for a format other than json, then "#A=1&B=2" for headers.
QString CustomSource::cacheKey() const
{
    // A file key names its format in every case, json included; a web key leaves json out.
    if (file)
        return QStringLiteral("file:") + CustomFileSource::expanded(*file) + QLatin1Char('~')
            + rawValue(format.value_or(CustomFormat::json));
    QString key = url;
    if (format && *format != CustomFormat::json)
        key += QLatin1Char('~') + rawValue(*format);
    // The headers enter as stored, not as rendered, so a time token in a value doesn't change the
    // key from one moment to the next.
    if (headers && !headers->isEmpty()) {
        // QMap orders by UTF-16 units; the key wants code points.
        QList<std::pair<QString, QString>> fields;
        for (auto it = headers->cbegin(); it != headers->cend(); ++it)
            fields.append({it.key(), it.value()});
        // The two orders differ beyond the basic plane: U+1F600 starts with the unit D83D and
        // would sort before U+FF5E, but its code point is the larger.
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
            return a.first.toUcs4() < b.first.toUcs4();
        });
        QStringList parts;
        for (const auto& [n, v] : fields)
            parts.append(n + QLatin1Char('=') + v);
        key += QLatin1Char('#') + parts.join(QLatin1Char('&'));
    }
    return key;
}

bool CustomSource::isValidName(QStringView name) { return CustomTokens::isValidName(name); }

// "X-Key" passes as a name; "X Key", "X:Key" and an empty name do not. An empty value is accepted.
bool CustomSource::isSafeHeader(const QString& name, const QString& value)
{
    if (name.isEmpty())
        return false;
    static const QString tchar = QStringLiteral("!#$%&'*+-.^_`|~");
    for (QChar c : name) {
        const ushort u = c.unicode();
        // Written out as ASCII ranges, because Qt's letter and digit tests would also admit other
        // scripts.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || tchar.contains(c);
        if (!ok)
            return false;
    }
    for (QChar c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

QMap<QString, QString> CustomSource::renderedHeaders(const QDateTime& now) const
{
    QMap<QString, QString> out;
    if (!headers || file)
        return out;
    const CustomValueBag bag = CustomValueBag::empty(now);
    for (auto it = headers->cbegin(); it != headers->cend(); ++it) {
        // Only a value with a brace is rendered. The test below runs on the result, since
        // rendering can bring in characters that the stored text did not have.
        const QString value = it.value().contains(QLatin1Char('{')) ? CustomTokens::render(it.value(), bag) : it.value();
        if (isSafeHeader(it.key(), value))
            out.insert(it.key(), value);
    }
    return out;
}

CustomSource CustomSource::sanitized() const
{
    CustomSource out = *this;
    out.url = url.trimmed();
    if (out.headers) {
        // A header that could split a request, or is no field name, is dropped.
        for (auto it = out.headers->begin(); it != out.headers->end();) {
            if (isSafeHeader(it.key(), it.value()))
                ++it;
            else
                it = out.headers->erase(it);
        }
        // operator== tells an empty map from an absent one, so an emptied map becomes absent.
        if (out.headers->isEmpty())
            out.headers.reset();
    }
    if (out.file) {
        out.file = out.file->trimmed();
        out.url.clear();
        out.headers.reset();
        // A file is not read as a feed, so rss turns into text here.
        if (out.format == CustomFormat::rss)
            out.format = CustomFormat::text;
    }
    if (out.format == CustomFormat::json)
        out.format.reset();
    out.refreshSeconds = std::clamp(refreshSeconds, minimumRefresh, maximumRefresh);
    return out;
}

// Gives at most one issue. A file source is judged by its path alone and its address is never
// resolved.
QList<CustomWidgetIssue> CustomSource::issues() const
{
    if (file) {
        const QString path = file->trimmed();
        if (path.isEmpty())
            return {CustomWidgetIssue::plain(CustomWidgetIssue::Case::missingFile)};
        if (!CustomFileSource::isPlausible(path))
            return {CustomWidgetIssue::badFile(path)};
        return {};
    }
    const auto resolved = resolve(url);
    if (const auto* issue = std::get_if<CustomWidgetIssue>(&resolved))
        return {*issue};
    return {};
}

std::variant<QUrl, CustomWidgetIssue> CustomSource::resolve(const QString& address)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return CustomWidgetIssue::plain(CustomWidgetIssue::Case::missingURL);
    // Choices are replaced before rendering because the bag used below holds none. "{choice:city}"
    // becomes "x", which lets the rest of the address be checked; "{choice:City}" does not fit the
    // pattern and goes on to the renderer.
    if (text.contains(QLatin1String("{choice:"))) {
        static const QRegularExpression placeholder(QStringLiteral("\\{choice:[a-z0-9_]{1,16}\\}"));
        text.replace(placeholder, QStringLiteral("x"));
    }
    if (text.contains(QLatin1Char('{')))
        text = CustomTokens::render(text, CustomValueBag::empty(QDateTime::currentDateTime()));
    // Strict mode refuses a malformed address where the tolerant one would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    // Without a scheme and a host there is nothing to apply the rules below to. The issue carries
    // the text after rendering, not the one that was typed.
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty() || url.host().isEmpty())
        return CustomWidgetIssue::badURL(text);
    const QString scheme = url.scheme().toLower();
    // Link-local hosts (metadata services) are never asked, by any scheme.
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && WebAddress::reachOfHost(url.host()) == WebAddress::Reach::linkLocal)
        return CustomWidgetIssue::linkLocal(url.host());
    // https may lead to any host that got past the link-local test; http only to a local one.
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http")) {
        // The host as the parser normalised it: the one that will be contacted.
        if (isLocalHost(url.host()))
            return url;
        return CustomWidgetIssue::insecureURL(url.host());
    }
    return CustomWidgetIssue::badScheme(scheme);
}

namespace {

// Only canonical dotted decimal: four parts 0 to 255, no sign, no leading zero.
std::optional<std::array<int, 4>> dottedQuad(const QString& host)
{
    // split keeps empty parts, so "1..2.3" also has four of them and is refused by the isEmpty
    // test below.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p.startsWith(QLatin1Char('0'))))
            return std::nullopt;
        int v = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            v = v * 10 + (c.unicode() - '0');
        }
        if (v > 255)
            return std::nullopt;
        out[size_t(i)] = v;
    }
    return out;
}

} // namespace

// A short form such as "127.1" is no dotted quad and has no local ending, so it is not local here.
bool CustomSource::isLocalHost(const QString& host)
{
    const QString h = host.toLower();
    // IPv4 only in canonical dotted decimal; IPv6 and names by the program's
    // one rule. Link-local hosts are no home of a source.
    if (const auto q = dottedQuad(h))
        return WebAddress::isLocalHost(QStringLiteral("%1.%2.%3.%4").arg((*q)[0]).arg((*q)[1]).arg((*q)[2]).arg((*q)[3]));
    // This only sorts out names that can't be local. "mylocalhost" gets past it too, and
    // WebAddress::isLocalHost makes the decision.
    if (!h.contains(QLatin1Char(':')) && !h.startsWith(QLatin1Char('['))
        && !h.endsWith(QLatin1String("localhost")) && !h.endsWith(QLatin1String(".local")))
        return false;
    return WebAddress::isLocalHost(h);
}

std::optional<WebAddress::Reach> CustomSource::reachOf(const QString& address)
{
    const auto resolved = resolve(address);
    if (const auto* url = std::get_if<QUrl>(&resolved))
        return WebAddress::reachOfHost(url->host());
    // resolve refuses link-local hosts, but the caller still learns where the address leads; any
    // other refusal gives none.
    if (const auto* issue = std::get_if<CustomWidgetIssue>(&resolved); issue && issue->kind == CustomWidgetIssue::Case::linkLocal)
        return WebAddress::Reach::linkLocal;
    return std::nullopt;
}

// Texts are equal when their composed forms are, so "é" as one character equals "e" with a
// combining accent. The format is compared as stored: an absent one and an explicit json differ,
// which is why json is kept as absent.
bool CustomSource::operator==(const CustomSource& other) const
{
    const auto same = [](const QString& a, const QString& b) {
        return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
    };
    const auto sameOpt = [&](const std::optional<QString>& a, const std::optional<QString>& b) {
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    };
    if (!same(url, other.url) || !sameOpt(file, other.file) || refreshSeconds != other.refreshSeconds
        || format != other.format || !sameOpt(name, other.name) || headers.has_value() != other.headers.has_value())
        return false;
    if (!headers)
        return true;
    // Must come before the walk, because the loop checks only the first iterator against its end.
    if (headers->size() != other.headers->size())
        return false;
    for (auto it = headers->cbegin(), jt = other.headers->cbegin(); it != headers->cend(); ++it, ++jt)
        if (!same(it.key(), jt.key()) || !same(it.value(), jt.value()))
            return false;
    return true;
}

// Only the first colon counts: "web:a:b" gives the source "web" and the path "a:b". When the part
// before it is no valid name, as in "Web:a" or ":a", the whole text is the path.
CustomPath::Split CustomPath::split(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0 && CustomSource::isValidName(QStringView(text).left(colon)))
        return {text.left(colon), text.mid(colon + 1)};
    return {std::nullopt, text};
}

} // namespace qv
