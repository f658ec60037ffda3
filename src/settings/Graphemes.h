#pragma once

#include <QString>

namespace qv::Graphemes {

// Characters as a reader counts them: user-perceived characters (a letter
// with its combining marks is one), not UTF-16 code units.
qsizetype count(const QString& text);
// The first `n` user-perceived characters of `text`.
QString prefix(const QString& text, qsizetype n);
// The last `n` user-perceived characters of `text`.
QString suffix(const QString& text, qsizetype n);

// The first `n` user-perceived characters of `text`, and whether it held
// more. Only as much of the text is read as it takes to tell (a window that
// grows), so cutting a huge text costs about `n` characters, not its length.
struct Cut {
    QString text;
    bool cut = false;
};
Cut atMost(const QString& text, qsizetype n);

} // namespace qv::Graphemes
