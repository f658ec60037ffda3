#pragma once

#include "platform/LocationProvider.h"

class QGeoPositionInfoSource;

namespace qv::platform {

// The system's default position source (GeoClue on the desktop), or, when
// QVX_LOCATION_NMEA names a file, Qt's NMEA source replaying that recording.
class GeoLocationProvider : public LocationProvider {
    Q_OBJECT
public:
    explicit GeoLocationProvider(QObject* parent = nullptr);

    bool hasSource() const override { return m_source != nullptr; }
    void requestUpdate() override;
    void startUpdates() override;
    void stopUpdates() override;

    static constexpr const char* NmeaVariable = "QVX_LOCATION_NMEA";

private:
    QGeoPositionInfoSource* m_source = nullptr;
};

} // namespace qv::platform
