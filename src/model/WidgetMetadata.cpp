/*
 * Gathers a kind's translated keyword texts into one flat list, keeping a word as often as the
 * languages repeat it.
 */
#include "WidgetMetadata.h"

#include "settings/Localization.h"

namespace qv {

QStringList WidgetMetadata::splitKeywords(const QString& text)
{
    return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QStringList WidgetMetadata::searchKeywords() const
{
    QStringList words;
    for (const QString& text : Localization::translations(keywordsKey(kind)))
        words += splitKeywords(text);
    return words;
}

} // namespace qv
