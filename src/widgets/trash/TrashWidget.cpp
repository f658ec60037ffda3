/*
 * Turns the item count and size of the Trash into localized texts, a gauge fraction from 0 to 1
 * and, by way of a band, a colour, without keeping any state.
 */
#include "widgets/trash/TrashWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv {

QString TrashWidget::countText(qint64 items)
{
    if (items == 1)
        return L(QStringLiteral("trash.one"), QStringLiteral("1 item"));
    if (items == 0)
        return L(QStringLiteral("trash.empty"), QStringLiteral("Trash is empty"));
    return L(QStringLiteral("trash.many"), QStringLiteral("%d items"), items);
}

std::optional<QString> TrashWidget::sizeText(std::optional<qint64> bytes)
{
    if (!bytes || *bytes < 1)
        return std::nullopt;
    return Formatters::fileSize(*bytes);
}

double TrashWidget::gaugeFraction(qint64 items, std::optional<qint64> bytes)
{
    if (items <= 0)
        return 0;
    // An unknown size and a size of zero both fall back to the count. The sample's 1287000000
    // bytes give 0.2574, which band makes green; 14 items of unknown size give 14 / 60, about
    // 0.23.
    const double r = bytes && *bytes >= 1 ? double(*bytes) / 5e9 : double(items) / 60;
    return r >= 1 ? 1 : std::max(r, 0.06);
}

TrashWidget::Band TrashWidget::band(double fraction)
{
    return fraction < 0.35 ? Band::green : fraction < 0.7 ? Band::orange : Band::red;
}

QColor TrashWidget::bandColor(Band band)
{
    switch (band) {
    case Band::green: return QColor::fromRgbF(0.3f, 0.8f, 0.5f);
    case Band::orange: return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    case Band::red: return QColor::fromRgbF(0.95f, 0.35f, 0.32f);
    }
    return QColor::fromRgbF(0.3f, 0.8f, 0.5f);
}

} // namespace qv
