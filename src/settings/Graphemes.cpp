#include "Graphemes.h"

#include <QTextBoundaryFinder>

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

} // namespace qv::Graphemes
