/*
 * Splits delimited text into rows of trimmed fields in one pass over grapheme clusters. rows picks
 * the delimiter, then gathers clusters into a field, fields into a row and rows into the result,
 * with a flag that tells whether the position is inside quotes. Delimiters and line breaks count
 * only outside quotes. isLineBreak expects one whole cluster, so a carriage return with its line
 * feed ends one row, not two.
 */
#include "CustomCSV.h"

#include "CustomValue.h"

#include <QTextBoundaryFinder>

namespace qv::CustomCSV {

bool isLineBreak(QStringView c)
{
    if (c == u"\r\n")
        return true;
    if (c.size() != 1)
        return false;
    const char16_t u = c[0].unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QList<QStringList> rows(const QString& input)
{
    QStringView text(input);
    // The delimiter comes from the first line, quotes not considered.
    qsizetype firstBreak = 0;
    while (firstBreak < text.size() && !isLineBreak(text.sliced(firstBreak, 1)))
        ++firstBreak;
    const QStringView first = text.left(firstBreak);
    // A tie goes to the comma: a first line of `a;b,c` has one of each and splits at the comma.
    const QChar delimiter = first.count(u';') > first.count(u',') ? u';' : u',';
    if (!text.isEmpty() && text[0] == QChar(0xFEFF))
        text = text.sliced(1);

    QList<QStringList> out;
    QString field;
    QStringList row;
    bool inQuotes = false;
    const auto endField = [&] {
        row.append(CustomValue::trimBlanks(field).toString());
        field.clear();
    };

    const QString owned = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, owned);
    qsizetype start = 0;
    bool skipNextQuote = false;
    while (start < owned.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end < 0)
            end = owned.size();
        const QStringView c = QStringView(owned).sliced(start, end - start);
        start = end;
        const bool quote = c == u"\"";
        if (skipNextQuote) {
            skipNextQuote = false;
            continue;
        }
        if (inQuotes) {
            if (!quote) {
                field += c;
            } else if (start < owned.size() && owned[start] == u'"'
                       && (start + 1 >= owned.size() || !owned[start + 1].isMark())) {
                // A doubled quote inside quotes stands for one quote, and its second half is
                // skipped on the next turn. A quote with a combining mark behind it forms a
                // different cluster and does not count as that second half.
                field += u'"';
                skipNextQuote = true;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (quote) {
            inQuotes = true;
        } else if (c.size() == 1 && c[0] == delimiter) {
            endField();
        } else if (isLineBreak(c)) {
            endField();
            if (!(row.size() == 1 && row[0].isEmpty()))
                out.append(row);
            row.clear();
        } else {
            field += c;
        }
    }
    if (field.isEmpty() && row.isEmpty())
        return out;
    endField();
    out.append(row);
    return out;
}

} // namespace qv::CustomCSV
