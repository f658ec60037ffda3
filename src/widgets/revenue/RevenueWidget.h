#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/revenue/RevenueModel.h"
#include "services/revenue/RevenueStore.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// What one Revenue instance asks for, read from its settings; every unusable
// value falls back to its default.
struct RevenueChoice {
    RevenueProvider provider = RevenueProvider::stripe;
    RevenuePeriod period = RevenuePeriod::days30;
    QList<RevenueMetric> metrics;
    std::optional<QString> currency;
    QMap<RevenueMetric, QUrl> links;

    explicit RevenueChoice(const std::optional<WidgetSettings>& settings = std::nullopt);

    // A plain https address of at most 2,000 characters, without user or password.
    static std::optional<QUrl> link(const std::optional<QString>& text);
    static QString linkKey(RevenueMetric metric);
    // The most characters a stored link may have before it is not even read.
    static constexpr int storedLinkCap = 4096;
};

// One shown figure of a report.
struct RevenueFigure {
    RevenueMetric metric = RevenueMetric::sales;
    QString label;
    QString title;
    QString value;
    QString shortText;
    std::optional<QString> note;
    QString symbol;
    std::optional<QUrl> link;
    friend bool operator==(const RevenueFigure&, const RevenueFigure&) = default;
};

// The "revenue" kind: the user's own sales figures from one payment
// provider for a period, each figure opening its page.
struct RevenueWidget {
    RevenueWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static QColor amber();
    // The most figures a size shows: small and tall 2, wide 3, others 5.
    static int limit(WidgetSize size);
    // The extras the first `limit` metrics need.
    static RevenueWants wants(const QList<RevenueMetric>& metrics, int limit);

    static QList<RevenueFigure> figures(const RevenueReport& report, const RevenueChoice& choice, int limit);
    static QString money(const Decimal& amount, const QString& currency, bool tight);
    static QString title(RevenueMetric metric, RevenuePeriod period);
    struct Words {
        QString full;
        QString shortText;
    };
    static Words words(const RevenueError& error, RevenueProvider provider);
    static QString endpointName(RevenueEndpoint endpoint);
    // The provider's dashboard page for a figure.
    static QUrl page(RevenueProvider provider, RevenueMetric metric);

    static RevenueReport example(RevenuePeriod period, const QString& currency);
    static RevenueStore::Status seeded(const QString& state, RevenuePeriod period);
};

} // namespace qv
