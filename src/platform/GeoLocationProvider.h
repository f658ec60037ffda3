#pragma once

#include "platform/LocationProvider.h"

#include <memory>

namespace qv::platform {

class PositionSource;

// The system's default position source (GeoClue on the desktop), or, when
// QVX_LOCATION_NMEA names a file, Qt's NMEA source replaying that recording;
// both through the location module (Qt Positioning), loaded by the first.
class GeoLocationProvider : public LocationProvider {
    Q_OBJECT
public:
    explicit GeoLocationProvider(QObject* parent = nullptr);
    ~GeoLocationProvider() override;

    bool hasSource() const override { return m_source != nullptr; }
    void requestUpdate() override;
    void startUpdates() override;
    void stopUpdates() override;

    static constexpr const char* NmeaVariable = "QVX_LOCATION_NMEA";

private:
    std::unique_ptr<PositionSource> m_source;
};

} // namespace qv::platform
