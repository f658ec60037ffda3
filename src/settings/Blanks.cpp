/*
 * Trims text by narrowing a view from both ends, so text of blanks alone comes out empty; only the
 * QString form copies the result.
 */
#include "settings/Blanks.h"

namespace qv::Blanks {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString trimmed(const QString& text)
{
    return trimmed(QStringView(text)).toString();
}

} // namespace qv::Blanks
