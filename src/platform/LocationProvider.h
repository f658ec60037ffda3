#pragma once

#include <QObject>

namespace qv::platform {

// Where the device location comes from: one fix on request, or updates until
// the first fix. Answers arrive as signals on the main thread.
class LocationProvider : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        denied,          // the system refused the location
        locationUnknown, // no fix in time
        other,           // the source closed or failed otherwise
        noFix,           // an answer without a usable coordinate
    };

    using QObject::QObject;
    // False when the system has no position source at all.
    virtual bool hasSource() const = 0;
    virtual void requestUpdate() = 0;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;

signals:
    void positionUpdated(double latitude, double longitude);
    // `code` is the source's own error number, or -1 when it gave none.
    void failed(qv::platform::LocationProvider::Failure failure, int code);
};

} // namespace qv::platform
