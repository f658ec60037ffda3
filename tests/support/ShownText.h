#pragma once

#include <QString>
#include <QStringList>

namespace qv::test {

// A shown name without the isolate marks that keep it to its own
// direction: the text a reader sees.
inline QString seen(QString text)
{
    for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069'})
        text.remove(QChar(mark));
    return text;
}

inline QStringList seen(QStringList lines)
{
    for (QString& line : lines)
        line = seen(line);
    return lines;
}

} // namespace qv::test
