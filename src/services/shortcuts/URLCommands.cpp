/*
 * Reads a link into a set or refresh command, or into the reason it is not one. The text is first
 * split into scheme, host, path and query; then the query is decoded into a map, and parse()
 * checks word, names and lengths against it. Nothing is carried out here and no state is kept
 * between calls, so the result depends on the link alone.
 */
#include "URLCommands.h"

#include "services/custom/CustomVariables.h"
#include "settings/Graphemes.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace qv {

namespace {

// Strips only the characters listed in blanks, and only from the ends. A text made up of them
// entirely comes back empty, because both loops stop where start meets end.
QString trimmedOf(const QString& text, const char* blanks)
{
    const QString set = QString::fromLatin1(blanks);
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && set.contains(text.at(start)))
        ++start;
    while (end > start && set.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Undoes percent escapes; none when an escape is malformed or the bytes are
// not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    // Bytes are gathered first and decoded together, since one character may span several escapes:
    // %C3%A9 is two bytes but the single letter é.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            bytes += QString(c).toUtf8();
            continue;
        }
        // Checked beforehand because fromHex skips invalid digits instead of reporting them. An
        // escape cut off by the end of the text, such as "%4", fails here too.
        static const QRegularExpression twoHexDigits(QStringLiteral("^[0-9A-Fa-f]{2}$"));
        const QString pair = text.mid(i + 1, 2);
        if (!twoHexDigits.match(pair).hasMatch())
            return std::nullopt;
        bytes += QByteArray::fromHex(pair.toLatin1());
        i += 2;
    }
    // Stateless makes an unfinished sequence at the end an error instead of holding it back for a
    // further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

// The parts of a link, split without resolving it.
struct Parts {
    QString scheme, host, path, query;
};

std::optional<Parts> split(const QString& link)
{
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch m = schemePattern.match(link);
    if (!m.hasMatch())
        return std::nullopt;
    // Spaces and control characters have no place in a link.
    for (QChar c : link)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    Parts parts;
    parts.scheme = m.captured(1).toLower();
    QString rest = link.mid(m.capturedLength());
    // The fragment goes first, because a "?" after "#" belongs to the fragment and must not start
    // a query.
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.truncate(hash);
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        parts.query = rest.mid(q + 1);
        rest.truncate(q);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        rest.remove(0, 2);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        QString authority = slash >= 0 ? rest.left(slash) : rest;
        parts.path = slash >= 0 ? rest.mid(slash) : QString();
        // User details and port are dropped, so "me@set:80" leaves the host "set".
        if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0)
            authority.remove(0, at + 1);
        if (const qsizetype colon = authority.indexOf(QLatin1Char(':')); colon >= 0)
            authority.truncate(colon);
        parts.host = authority;
    } else {
        // Without "//" there is no host: "quorvane:set?name=a" gives the path "set".
        parts.path = rest;
    }
    return parts;
}

} // namespace

QString URLCommandError::description() const
{
    switch (kind) {
    case Kind::unknownCommand:
        return QStringLiteral("unknown command of %1 characters").arg(Graphemes::count(text));
    case Kind::badName: return QStringLiteral("bad name of %1 characters").arg(Graphemes::count(text));
    case Kind::notOurScheme: return QStringLiteral("not a quorvane link");
    case Kind::missingName: return QStringLiteral("missing name");
    case Kind::missingValue: return QStringLiteral("missing value");
    case Kind::nameTooLong: return QStringLiteral("name too long");
    case Kind::valueTooLong: return QStringLiteral("value too long");
    case Kind::widgetNameTooLong: return QStringLiteral("widget name too long");
    case Kind::nulCharacter: return QStringLiteral("a NUL character in a value");
    }
    return {};
}

QMap<QString, QString> URLCommands::queryValues(const QString& query)
{
    QMap<QString, QString> out;
    // Splitting an empty text would still yield one empty item, and with it an entry under an
    // empty key.
    if (query.isEmpty())
        return out;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        // Only the first "=" separates, so "value=a=b" holds "a=b". An item without one counts as
        // present with an empty value. Keys are lower-cased but their escapes are not undone.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = (eq >= 0 ? item.left(eq) : item).toLower();
        if (out.contains(key))
            continue;
        QString value = eq >= 0 ? item.mid(eq + 1) : QString();
        // Must come before the escapes are undone, so that an escaped plus survives: "a+b%2Bc"
        // becomes "a b+c".
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        out.insert(key, percentDecoded(value).value_or(value));
    }
    return out;
}

// Checks run in a fixed order and the first failure is the one reported: scheme, NUL, then the
// word and its own arguments.
std::variant<URLCommand, URLCommandError> URLCommands::parse(const QString& link)
{
    using E = URLCommandError::Kind;
    auto error = [](E kind, const QString& text = {}) { return URLCommandError{kind, text}; };

    const std::optional<Parts> parts = split(link);
    if (!parts || parts->scheme != scheme)
        return error(E::notOurScheme);
    const QString word = trimmedOf(parts->host.isEmpty() ? parts->path : parts->host, "/").toLower();
    const QMap<QString, QString> query = queryValues(parts->query);
    // Text past a NUL would be lost on its way to a store: the link is refused whole.
    for (const QString& value : query)
        if (value.contains(QChar(u'\0')))
            return error(E::nulCharacter);

    if (word == QLatin1String("set")) {
        const auto name = query.constFind(QStringLiteral("name"));
        if (name == query.constEnd())
            return error(E::missingName);
        const QString trimmed = CustomVariables::trimmedName(*name);
        if (trimmed.isEmpty())
            return error(E::missingName);
        // Length is tested before validity, so 64 characters go on to the next check and 65 give
        // nameTooLong, whatever they are.
        if (Graphemes::count(trimmed) > maxNameCharacters)
            return error(E::nameTooLong);
        if (!CustomVariables::isValidName(trimmed))
            return error(E::badName, trimmed);
        // The value is passed on untrimmed, blanks included. "value=" sets an empty text, while a
        // link without the key is an error.
        const auto value = query.constFind(QStringLiteral("value"));
        if (value == query.constEnd())
            return error(E::missingValue);
        if (Graphemes::count(*value) > maxValueCharacters)
            return error(E::valueTooLong);
        return URLCommand::set(trimmed, *value);
    }
    if (word == QLatin1String("refresh") || word == QLatin1String("reload")) {
        const auto widget = query.constFind(QStringLiteral("widget"));
        if (widget == query.constEnd())
            return URLCommand::refresh(std::nullopt);
        const QString trimmed = trimmedOf(*widget, " \t\r\n");
        if (Graphemes::count(trimmed) > maxWidgetCharacters)
            return error(E::widgetNameTooLong);
        // A blank widget name means the same as no name: every custom widget is reloaded.
        if (trimmed.isEmpty())
            return URLCommand::refresh(std::nullopt);
        return URLCommand::refresh(trimmed);
    }
    // The word comes from the link and can be any length, so just its beginning is kept in the
    // error.
    return error(E::unknownCommand, Graphemes::prefix(word, maxWordCharacters));
}

} // namespace qv
