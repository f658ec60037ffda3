#include "platform/GeoLocationProvider.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QLoggingCategory>
#include <QNmeaPositionInfoSource>

namespace qv::platform {

namespace {
Q_LOGGING_CATEGORY(lcLocation, "quorvane.location")

LocationProvider::Failure geoFailureOf(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return LocationProvider::Failure::denied;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return LocationProvider::Failure::locationUnknown;
    default:
        return LocationProvider::Failure::other;
    }
}
} // namespace

GeoLocationProvider::GeoLocationProvider(QObject* parent)
    : LocationProvider(parent)
{
    const QString recording = qEnvironmentVariable(NmeaVariable);
    if (!recording.isEmpty()) {
        auto* file = new QFile(recording, this);
        if (file->open(QIODevice::ReadOnly)) {
            auto* nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
            nmea->setDevice(file);
            m_source = nmea;
        } else {
            qCWarning(lcLocation, "The recorded location file cannot be read; no location source is used.");
        }
    } else {
        // The desktop id lets GeoClue's agent name the application that asks.
        m_source = QGeoPositionInfoSource::createDefaultSource({{QStringLiteral("desktopId"), QStringLiteral("quorvane")}}, this);
        if (m_source) // about a kilometre is all the weather needs
            m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    }
    if (!m_source)
        return;
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        const QGeoCoordinate at = info.coordinate();
        if (!info.isValid() || !at.isValid())
            emit failed(Failure::noFix, -1);
        else
            emit positionUpdated(at.latitude(), at.longitude());
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        emit failed(geoFailureOf(error), int(error));
    });
}

void GeoLocationProvider::requestUpdate()
{
    if (m_source)
        m_source->requestUpdate();
}

void GeoLocationProvider::startUpdates()
{
    if (m_source)
        m_source->startUpdates();
}

void GeoLocationProvider::stopUpdates()
{
    if (m_source)
        m_source->stopUpdates();
}

} // namespace qv::platform
