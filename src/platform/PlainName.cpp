/*
 * Flattens foreign text to one short line, replacing separators before collapsing spaces and
 * cutting last.
 */
#include "platform/PlainName.h"

namespace qv::platform {

QString plainName(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    text = text.simplified();
    if (text.size() > 64) {
        text.truncate(64);
        // The low half was cut off at 64, so 63 units remain.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

} // namespace qv::platform
