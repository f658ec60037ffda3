#include "CustomAIPrompt.h"

namespace qv::CustomAIPrompt {

std::optional<QString> extractJSON(const QString& text)
{
    QStringView work(text);
    const QLatin1String fence("```");
    if (const qsizetype open = work.indexOf(fence); open >= 0) {
        work = work.sliced(open + 3);
        if (const qsizetype eol = work.indexOf(QLatin1Char('\n')); eol >= 0)
            work = work.sliced(eol + 1);
        if (const qsizetype close = work.indexOf(fence); close >= 0)
            work = work.left(close);
    }
    const qsizetype first = work.indexOf(QLatin1Char('{'));
    const qsizetype last = work.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last < 0 || first > last)
        return std::nullopt;
    return work.sliced(first, last - first + 1).toString();
}

} // namespace qv::CustomAIPrompt

namespace qv::CustomAIPrompt {

QString cookbook() { return {}; }
QStringList cookbookEntries() { return {}; }
std::optional<QString> cookbookEntry(const QString&) { return std::nullopt; }
QString en() { return {}; }
QString de() { return {}; }
QString placeholder() { return QStringLiteral("[PUT YOUR WISH HERE]"); }
QString filled(const QString&) { return {}; }
QString promptText(bool) { return {}; }

} // namespace qv::CustomAIPrompt
