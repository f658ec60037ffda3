#pragma once

#include <QString>

namespace qv::Graphemes {

// Characters as a reader counts them: user-perceived characters (a letter
// with its combining marks is one), not UTF-16 code units.
qsizetype count(const QString& text);
// The first `n` user-perceived characters of `text`.
QString prefix(const QString& text, qsizetype n);

} // namespace qv::Graphemes
