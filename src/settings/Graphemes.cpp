#include "Graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace qv::Graphemes {

qsizetype count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype at = 0;
    while (seen < n && (at = finder.toNextBoundary()) != -1)
        ++seen;
    return seen < n ? text : text.left(at);
}

QString suffix(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype seen = 0;
    qsizetype at = text.size();
    while (seen < n && (at = finder.toPreviousBoundary()) != -1)
        ++seen;
    return seen < n ? text : text.mid(at);
}

Cut atMost(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {QString(), !text.isEmpty()};
    // Most clusters are one or two code units; a window of four a cluster
    // usually settles it at the first try.
    qsizetype window = std::min(text.size(), std::max<qsizetype>(64, n * 4));
    for (;;) {
        const bool whole = window >= text.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
        qsizetype seen = 0;
        qsizetype at = 0;
        while (seen < n && (at = finder.toNextBoundary()) != -1)
            ++seen;
        // A boundary before the window's end is the text's own: the window's
        // cut only decides the boundary at its end.
        if (seen == n && at < window)
            return {text.left(at), true};
        if (whole)
            return {text, false};
        window = std::min(text.size(), window * 2);
    }
}

} // namespace qv::Graphemes
