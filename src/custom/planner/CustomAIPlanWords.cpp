/*
 * Holds two checks on words that come from outside: whether an address is concrete enough to be
 * asked, and what to name a widget after its wish. `Hosts::isAskable` turns away placeholders
 * before it looks at scheme and host. `wishName` shortens the wish step by step and falls back to
 * a localized name when nothing is left.
 */
#include "CustomAIPlanCompose.h"
#include "CustomAIPlanHosts.h"
#include "CustomAIPlanText.h"
#include "settings/Localization.h"

#include <QStringList>
#include <QUrl>

namespace qv::CustomAIPlan {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool Hosts::isAskable(const QString& address)
{
    const QString text = trimmedSpacesAndTabs(address);
    if (text.isEmpty())
        return false;
    for (const QString& mark : {QStringLiteral("\u2026"), QStringLiteral("..."), QStringLiteral("<"), QStringLiteral(" ")})
        if (text.contains(mark))
            return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // The dot requirement turns away bare machine names such as "localhost".
    if (host.isEmpty() || !host.contains(QLatin1Char('.')))
        return false;
    if (host.endsWith(QLatin1String("example.com")) || host.endsWith(QLatin1String(".example"))
        || host.contains(QLatin1String("example.")))
        return false;
    return true;
}

QString wishName(const QString& from)
{
    namespace T = Text;
    QStringList words;
    QString word;
    T::forEachCodePoint(from, [&](char32_t c, qsizetype start, qsizetype size) {
        if (c != T::invalidCodePoint && (T::isSpace(c) || T::isLineBreak(c))) {
            // Words after the fourth are read but dropped: "weather in Paris and London today"
            // becomes "Weather in Paris and".
            if (!word.isEmpty() && words.size() < 4)
                words.append(word);
            word.clear();
        } else {
            word += from.mid(start, size);
        }
    });
    if (!word.isEmpty() && words.size() < 4)
        words.append(word);

    // Stripped after joining, so only the ends of the name lose punctuation and a comma between
    // two words stays.
    static const QString strip = QStringLiteral(".,:;!?");
    QString text = words.join(QLatin1Char(' '));
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip.contains(text.at(start)))
        ++start;
    while (end > start && strip.contains(text.at(end - 1)))
        --end;
    text = text.mid(start, end - start);
    // The cut can fall right after a word and leave a space at the end, hence the second trim.
    if (T::length(text) > 26)
        text = trimmedSpacesAndTabs(T::left(text, 26));
    if (text.isEmpty())
        return L(QStringLiteral("custom.tpl.blank.name"), QStringLiteral("My widget"));
    // Upper-case the first code point only; the rest stays as written.
    const qsizetype firstSize = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    // Joined from two parts because upper-casing can change the length: "ß" becomes "SS".
    return T::upper(text.left(firstSize)) + text.mid(firstSize);
}

} // namespace qv::CustomAIPlan
