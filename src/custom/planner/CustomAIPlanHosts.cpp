/*
 * Builds service addresses from the host preferences and decides whether a web address may stay in
 * a plan, by looking for its host in the user's wish. keepsAddress checks the raw text first, then
 * the parsed QUrl, and hands the host to wishWritesHost for a whole-word search. The functions
 * keep no state between calls.
 */
#include "CustomAIPlanHosts.h"

#include "settings/Preferences.h"

#include <QUrl>

namespace qv::CustomAIPlan::Hosts {

QString address(const Surroundings& around, ServiceHosts::Host host, const QString& pathAndQuery)
{
    const Preferences& preferences = around.preferences ? *around.preferences : Preferences::standard();
    return ServiceHosts::address(host, pathAndQuery, preferences);
}

QString segment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool wishWritesHost(const QString& wish, const QString& host)
{
    if (host.size() < 3)
        return false;
    const QString w = wish.toLower();
    const QString h = host.toLower();
    const auto inner = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'); };
    // A failed match moves on by one character, so a later mention still counts: for the host
    // "ab.c", "xab.c" fails at its start, but a separate "ab.c" further on is accepted.
    for (qsizetype at = w.indexOf(h); at >= 0; at = w.indexOf(h, at + 1)) {
        const bool startOk = at == 0 || !inner(w.at(at - 1));
        const qsizetype end = at + h.size();
        // A dot ends the host only if no host character follows it: "ab.c." passes, "ab.c.d" does
        // not.
        const bool endOk = end >= w.size() || !inner(w.at(end))
            || (w.at(end) == QLatin1Char('.') && (end + 1 >= w.size() || !inner(w.at(end + 1))));
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool keepsAddress(const QString& wish, const QString& address)
{
    const QString text = address.trimmed();
    // The host must stand as written: "{" before the path is a token in it.
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return false;
    const qsizetype pathStart = text.indexOf(QLatin1Char('/'), schemeEnd + 3);
    const QString authority = text.mid(schemeEnd + 3, pathStart < 0 ? -1 : pathStart - schemeEnd - 3);
    if (authority.contains(QLatin1Char('{')) || authority.contains(QLatin1Char('}')) || authority.contains(QLatin1Char('@')))
        return false;
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return false;
    return wishWritesHost(wish, url.host());
}

} // namespace qv::CustomAIPlan::Hosts
