#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// Comma- or semicolon-separated text split into rows of fields, forgiving:
// the delimiter is guessed from the first line, quotes may hold delimiters,
// doubled quotes and line breaks, fields are trimmed, blank lines dropped.
namespace CustomCSV {

QList<QStringList> rows(const QString& text);

// Whether the character (a whole grapheme cluster) is a line break; a
// carriage return followed by a line feed is one.
bool isLineBreak(QStringView character);

} // namespace CustomCSV
} // namespace qv
