/*
 * Declares the tile's two settings and joins them into the schema for the crypto kind. Each is a
 * function-local static built on first use, so the references handed out stay valid for callers to
 * keep.
 */
#include "widgets/crypto/CryptoOptions.h"

#include "widgets/crypto/CryptoWidget.h"

namespace qv {

const WidgetOption& CryptoOptions::coin()
{
    static const WidgetOption o{.key = QStringLiteral("coin"), .fallback = QStringLiteral("bitcoin"), .labelKey = QStringLiteral("crypto.coin"),
                                .label = QStringLiteral("Coin"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& CryptoOptions::currency()
{
    static const WidgetOption o{
        QStringLiteral("currency"),
        QStringLiteral("usd"),
        {{QStringLiteral("usd"), QString(), QStringLiteral("USD $")}, {QStringLiteral("eur"), QString(), QStringLiteral("EUR \u20ac")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("crypto.currency"),
        QStringLiteral("Currency"),
    };
    return o;
}

const WidgetSchema& CryptoOptions::declared()
{
    // Calling coin() and currency() here builds them first, whatever was used before.
    static const WidgetSchema schema(CryptoWidget::kind, {coin(), currency()});
    return schema;
}

} // namespace qv
