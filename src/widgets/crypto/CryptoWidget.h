#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QVector>

namespace qv {

// The "crypto" kind: one coin's price in US dollars or euros, its 24-hour
// change and, in the banner, the week as a line.
struct CryptoWidget {
    CryptoWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    struct Coin {
        QString id;
        QString symbol;
        QString name;
        double exampleUSD = 0;
        double exampleChange = 0;
    };
    static const QVector<Coin>& coins();
    // The row of a trimmed, lower-cased id; bitcoin for anything else.
    static const Coin& coin(const QString& id);
    // "eur" for a value that lower-cased is exactly "eur", else "usd".
    static QString currency(const QString& value);
    // The demo series of `points` (at least 1) values, ending at the example price.
    static QVector<double> exampleWeek(const Coin& coin, int points);
    // The seed of a coin id's generator.
    static qint64 weekSeed(const QString& id);
};

} // namespace qv
