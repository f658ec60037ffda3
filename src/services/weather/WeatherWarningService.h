#pragma once

#include "services/weather/RainRadarProvider.h"
#include "services/weather/WeatherWarning.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// Official warnings per place ("%.2f,%.2f") for Germany and the US: at most
// one fetch every 600 s per place (120 s after a failure), one in flight per
// place; kept in memory only.
class WeatherWarningService : public QObject {
    Q_OBJECT
public:
    using Warnings = QList<WeatherWarning>;
    using Fetch = std::function<QCoro::Task<std::optional<Warnings>>(RainRadarProvider, double, double)>;

    static WeatherWarningService& shared();
    explicit WeatherWarningService(Fetch fetch = {}, QObject* parent = nullptr);

    void ensure(double latitude, double longitude, const QDateTime& now);
    // The place's warnings not ended at `now`, most severe first, then earliest.
    Warnings current(double latitude, double longitude, const QDateTime& now) const;
    const QHash<QString, Warnings>& warnings() const { return m_warnings; }

    static QString key(double latitude, double longitude);
    static std::optional<RainRadarProvider> provider(double latitude, double longitude);
    static QUrl url(RainRadarProvider provider, double latitude, double longitude);
    static QCoro::Task<std::optional<Warnings>> fetch(RainRadarProvider provider, double latitude, double longitude);
    static std::optional<Warnings> parseDWD(const QByteArray& body);
    static std::optional<Warnings> parseDWD(const QByteArray& body, bool german);
    static std::optional<Warnings> parseNWS(const QByteArray& body);
    // An ISO 8601 date-time with a time and a zone, fractional seconds allowed.
    static std::optional<QDateTime> date(const QString& text);
    static WeatherWarning::Severity severity(const QString& word);
    static QString germanTitle(const QString& event, const std::optional<QString>& group, bool german);

signals:
    void warningsChanged();

private:
    QCoro::Task<> run(RainRadarProvider provider, double latitude, double longitude, QString key, QDateTime now);

    Fetch m_fetch;
    QHash<QString, Warnings> m_warnings;
    QHash<QString, QDateTime> m_lastAsked;
    QSet<QString> m_loading;
};

} // namespace qv
