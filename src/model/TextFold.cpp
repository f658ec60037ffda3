#include "TextFold.h"

namespace qv::TextFold {

QString fold(const QString& text)
{
    // Compatibility decomposition turns full-width forms into ordinary ones and
    // splits accents off their letters; the marks are then dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

} // namespace qv::TextFold
