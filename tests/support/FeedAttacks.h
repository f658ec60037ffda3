#pragma once

#include <QByteArray>

namespace qv::test {

// The feed attack: one DTD entity of 4,000 characters used 30,000 times in a
// title (94 KB on the wire, 120 million characters once expanded).
inline QByteArray entityBombFeed()
{
    QByteArray out = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>"
                     "<rss><channel><title>Bomb</title><item><title>";
    for (int i = 0; i < 30000; ++i)
        out += "&a;";
    return out + "</title></item></channel></rss>";
}

// A feed whose one item has a plain title of `length` characters ("x").
inline QByteArray longTitleFeed(qsizetype length)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Long</title><item><title>" + QByteArray(length, 'x')
        + "</title><link>https://n.example/long</link></item></channel></rss>";
}

} // namespace qv::test
