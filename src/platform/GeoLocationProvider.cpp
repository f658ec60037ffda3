/*
 * Forwards location requests to a position source opened through the location module. The
 * constructor settles once whether there is a source; without one, the three request methods do
 * nothing and report no failure.
 */
#include "platform/GeoLocationProvider.h"

#include "platform/Modules.h"
#include "platform/PositionModule.h"

#include <QFile>
#include <QLoggingCategory>

namespace qv::platform {

namespace {
Q_LOGGING_CATEGORY(lcLocation, "quorvane.location")
} // namespace

GeoLocationProvider::GeoLocationProvider(QObject* parent)
    : LocationProvider(parent)
{
    const QString recording = qEnvironmentVariable(NmeaVariable);
    // The file is opened here just to test it; the temporary QFile closes it again at once. An
    // unreadable recording does not fall back to the system's source.
    if (!recording.isEmpty() && !QFile(recording).open(QIODevice::ReadOnly)) {
        qCWarning(lcLocation, "The recorded location file cannot be read; no location source is used.");
        return;
    }
    // Qt Positioning is mapped only once a tile asks where the device is.
    PositionModule* module = Modules::load<PositionModule>({"location", "libqt6positioning6"});
    if (!module)
        return;
    m_source = module->open(recording, {[this](double latitude, double longitude) { emit positionUpdated(latitude, longitude); },
                                        [this](Failure failure, int code) { emit failed(failure, code); }});
}

// Defined here because the header only declares PositionSource, and unique_ptr needs the whole
// type to delete it.
GeoLocationProvider::~GeoLocationProvider() = default;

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
