/*
 * Keeps the fixed table of coins and builds a repeatable demo week from it. The id of a table row
 * seeds a generator, so the same coin and point count give the same series without any stored
 * state.
 */
#include "widgets/crypto/CryptoWidget.h"

#include <algorithm>
#include <cmath>

namespace qv {

const QVector<CryptoWidget::Coin>& CryptoWidget::coins()
{
    static const QVector<Coin> table{
        {"bitcoin", "BTC", "Bitcoin", 64200.42, 2.34},   {"ethereum", "ETH", "Ethereum", 2890.72, -1.28},
        {"solana", "SOL", "Solana", 148.63, 3.51},       {"binancecoin", "BNB", "BNB", 574.26, 0.87},
        {"ripple", "XRP", "XRP", 0.6245, -0.74},         {"cardano", "ADA", "Cardano", 0.4162, 0},
        {"dogecoin", "DOGE", "Dogecoin", 0.1234, 1.62},  {"polkadot", "DOT", "Polkadot", 5.87, -2.14},
    };
    return table;
}

const CryptoWidget::Coin& CryptoWidget::coin(const QString& id)
{
    const QString key = id.trimmed().toLower();
    for (const Coin& c : coins())
        if (c.id == key)
            return c;
    return coins().first();
}

QString CryptoWidget::currency(const QString& value)
{
    return value.toLower() == QLatin1String("eur") ? QStringLiteral("eur") : QStringLiteral("usd");
}

qint64 CryptoWidget::weekSeed(const QString& id)
{
    quint64 h = 7; // wrapping signed arithmetic, done unsigned
    // Goes by code points, not UTF-16 units. The id "a" gives 7 * 31 + 97 = 314.
    for (char32_t u : id.toUcs4())
        h = h * 31u + quint64(u);
    return qint64(h);
}

QVector<double> CryptoWidget::exampleWeek(const Coin& coin, int points)
{
    const int n = std::max(points, 1);
    const qint64 h = weekSeed(coin.id);
    // Negating in unsigned arithmetic also holds for the lowest qint64, whose positive counterpart
    // would overflow.
    quint64 s = h < 0 ? quint64(0) - quint64(h) : quint64(h);
    s |= 1;
    QVector<double> v(n, 0.0);
    for (int k = 1; k < n; ++k) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const double r = double((s >> 33) % 10000);
        v[k] = (std::sin(double(k) / 9) * 0.0022 + std::cos(double(k) / 3.7) * 0.0012) + ((r / 10000 - 0.5) * 0.006 + v[k - 1]);
    }
    const int last = n - 1;
    const int dayStart = std::max(n, 9) - 9;
    const double c = coin.exampleChange / 100;
    QVector<double> out(n);
    for (int i = 0; i < n; ++i) {
        // The ramp shapes the last eight steps into the example change. With n = 24, dayStart is
        // 15 and last is 23, so point 19 still has half of c taken off and point 23 nothing.
        const double ramp = i <= dayStart ? c : c * double(last - i) / double(last - dayStart);
        out[i] = coin.exampleUSD * (((v[i] - v[last]) - ramp) + 1);
    }
    return out;
}

} // namespace qv
