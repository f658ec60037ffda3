#pragma once

#include "platform/LocationProvider.h"

#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

namespace qv::platform {

// What the location module offers (Qt Positioning, which the program never
// links): one position source. Main thread.
class PositionSource {
public:
    virtual ~PositionSource() = default;
    virtual void requestUpdate() = 0;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
};

struct PositionEvents {
    std::function<void(double latitude, double longitude)> position;
    std::function<void(LocationProvider::Failure failure, int code)> failed;
};

class PositionModule {
public:
    virtual ~PositionModule() = default;
    // The system's default source, or Qt's NMEA source replaying the
    // recording `nmea` names; none when there is no such source.
    virtual std::unique_ptr<PositionSource> open(const QString& nmea, PositionEvents events) = 0;
};

} // namespace qv::platform

#define QvPositionModule_iid "org.quorvane.PositionModule/1"
Q_DECLARE_INTERFACE(qv::platform::PositionModule, QvPositionModule_iid)
